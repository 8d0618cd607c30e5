// The DNA help window: one long scrollable text of the commands and sysvars, told by a robot.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ostrel {

// The help text line by line, each without its CR LF; `version` goes into the title line.
std::vector<std::string> DnaHelpLines(const std::string& version);
// The whole text, every line ended by CR LF.
std::string DnaHelpText(const std::string& version);
// The program's version text, from its caption.
std::string ProgramVersion();

class DnaHelpWindow : public QDialog {
  public:
    DnaHelpWindow();
    // The load: caption, title and the text built afresh.
    void Load();
    QPlainTextEdit* help() const { return help_; }
    QLabel* title() const { return lblTitle_; }
    QPushButton* ok() const { return cmdOK_; }

  private:
    QLabel* picIcon_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

} // namespace ostrel
