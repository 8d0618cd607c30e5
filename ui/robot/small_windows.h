// The small windows of the robot family: the colour dialog, the family-ties window, the About
// box and the information window shown on a first run.
#pragma once

#include <QDialog>
#include <QWidget>

#include <cstdint>

class QLabel;
class QSlider;
class QSpinBox;
class QFrame;

namespace ostrel {

class Program;

// Composes a colour (red in the low byte) from three sliders.
class ColorForm : public QDialog {
    Q_OBJECT
  public:
    explicit ColorForm(QWidget* parent = nullptr);
    void setcolor(int32_t col);
    // Shows the dialog modally from `col`: OldColor and the sliders start there.
    void ShowModal(Program& p, int32_t col);

    int32_t color = 0;
    int32_t OldColor = 0;
    bool SelectColor = false;

  private:
    void Compose();
    void SliderMoved(int which, int value);

    int32_t comp_[3] = {0, 0, 0}; // red, green, blue
    QSlider* sliders_[3] = {};
    QLabel* labels_[3] = {};
    QFrame* swatch_ = nullptr;
};

// Counts, marks and draws the descendants of the selected robot.
class FamilyTiesForm : public QDialog {
    Q_OBJECT
  public:
    explicit FamilyTiesForm(Program& p);
    // The generations to count: the up-down's value, 1000 for 0 or less.
    int Generations() const;
    void CountDescendants();
    void mostra();
    void MarkOffspring();
    void ShowFamilyTree();

  private:
    Program& p_;
    QLabel* count_ = nullptr;
    QSpinBox* updown_ = nullptr;
};

// The About box: what the program is and who made it.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    AboutBox();
};

// The window that introduces the program on a first run.
class InformationWindow : public QWidget {
    Q_OBJECT
  public:
    InformationWindow();

  protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace ostrel
