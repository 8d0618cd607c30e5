// A robot console: a small window bound to one robot, whose command lines go to the one
// dispatcher of the robot windows, and into which the interpreter prints the gene trace.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace ostrel {

class ConsoleForm : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMaxOutput = 2500;
    static constexpr int kHistorySlots = 101;
    static constexpr int kMaxWords = 100;

    ConsoleForm();

    // Binds the window to robot ind, resets its history, sets caption and output, shows it.
    void newconsole(int ind, const std::string& title, const std::string& welc);
    void settitle(const std::string& title);
    // Appends one line to the output; past 2500 characters the oldest line goes.
    void textout(const std::string& txt);
    // Word ind of the last line, the empty text outside 0..wcount.
    std::string text(int ind) const;
    // Splits a command line into Words from index 1.
    void SplitCommandLine(const std::string& line);
    // Sets the words directly, as the buttons do.
    void SetWords(std::initializer_list<std::string> words);

    int ConsoleRobot() const { return consoleRobot_; }
    const std::string& Output() const { return output_; }
    QLineEdit* Input() const { return input_; }
    int wcount = 0;

    // Raised for a line typed or a button's command: the robot index and the line.
    std::function<void(int robot, const std::string& line)> fire;
    // The extreme-right button: select this console's robot before its "showdna".
    std::function<void(int robot)> selectRobot;
    std::function<void()> redraw;
    // The window was closed by the user.
    std::function<void(ConsoleForm*)> closed;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Enter(const std::string& line, bool echo);
    void ButtonCommand(std::initializer_list<std::string> words);
    void ShowDnaButton();
    void Clear();
    void Remember(const std::string& line);

    int consoleRobot_ = 0;
    std::array<std::string, kHistorySlots> history_{};
    int historyPos_ = 0;
    int historyCursor_ = 0;
    std::array<std::string, kMaxWords + 1> words_{};
    std::string output_;
    QPlainTextEdit* out_ = nullptr;
    QLineEdit* input_ = nullptr;
    QWidget* strip_ = nullptr;
};

} // namespace ostrel
