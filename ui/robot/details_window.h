// The robot details window: one robot's values in the left pane and, on request, its DNA
// listing, memory dump or mutation log in the right pane. It always shows the selected robot.
#pragma once

#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace ostrel {

class Program;

class DetailsWindow : public QWidget {
    Q_OBJECT
  public:
    // Widths of the collapsed window, of the open pane and of the console's DNA view, in pixels.
    static constexpr int kCollapsedWidth = 217; // 3255 twips
    static constexpr int kEnlargedWidth = 843;  // 12645 twips
    static constexpr int kDnaViewWidth = 447;   // 6700 twips

    explicit DetailsWindow(Program& p);

    // Fills the left pane for robot n; every caller passes robot n's own fields.
    void infoupdate(int n, float nrg, int32_t par, int mut, int32_t age, int son, float pmut,
                    const std::string& FName, int gn, int mo, int gennum, int DnaLen,
                    const std::string& lastown, float Waste, float body, float mass, float venom, float shell,
                    float Slime);
    // infoupdate with robot n's fields; an index outside the table does nothing.
    void infoupdate(int n);
    std::string GetRobMemoryString(int n) const;
    void ShowDna();
    void RefreshDna();

    // The buttons, callable as a click would.
    void DnaClick();
    void MemoryClick();
    void MutationsClick();
    void ShrinkClick();
    void DescendantsClick();
    void ReproduceClick();

    // The text of a value label, by its control name.
    QString Value(const char* name) const;
    QString PaneText() const;

    bool enlarged = false;
    bool showingMemory = false;
    bool ShowMemoryEarlyCycle = false;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    std::string GetMutationDetails(int n) const;
    void OpenPane(int width);
    void SetPaneText(const std::string& text);
    // The pane shows the DNA at `width`.
    void OpenDnaPane(int width);
    // The selected robot's DNA listing or memory, or the notice that it is dead.
    std::string FocusRobotText(bool memory) const;
    QLabel* AddRow(int row, const char* caption, const char* captionName, const char* tag,
                   const char* valueName);
    QPushButton* AddButton(const char* text, const char* name, const char* tag, int x, int y, int w);

    Program& p_;
    std::map<std::string, QLabel*> values_;
    QFrame* frame_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* early_ = nullptr;
    QPushButton* mutButton_ = nullptr;
    QLabel* descendants_ = nullptr;
    int height_ = 0;
};

} // namespace ostrel
