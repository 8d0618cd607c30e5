// The robot windows' state: the details window, the consoles by handle, the colour, family-ties
// and About windows, the information window, and what the field's mouse commands share.
#pragma once

#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/main/windows.h"

namespace ostrel {

class AboutBox;
class ColorForm;
class ConsoleForm;
class DetailsWindow;
class FamilyTiesForm;
class InformationWindow;
class Program;

class RobotArea : public WindowArea {
  public:
    explicit RobotArea(Program& p);
    ~RobotArea() override;

    DetailsWindow& Details();
    ColorForm& Colors();
    FamilyTiesForm& FamilyTies();
    AboutBox& About();
    InformationWindow& Information();
    bool HasDetails() const { return details_ != nullptr; }

    // openconsole: a console for robot n unless it has one.
    void openconsole(int n);
    // The console a robot record's handle names, null for none (closed or never opened).
    ConsoleForm* Console(int32_t handle) const;
    ConsoleForm* ConsoleOf(int robot) const;
    // The dispatcher: the command line of robot ind's console.
    void evnt_textentered(int ind, const std::string& text);
    // The console's `cycle`: num whole cycles, a redraw and a yield after each.
    void cycle(int num);
    // A robot command on the selected robot: show the details window filled for it.
    void ShowDetailsFor(int robot, bool refreshDna);

    // Cycles since the status bar last had the console's count, and the second it had it.
    int32_t cyc = 0;
    int LastSecond = 0;

  private:
    void PrintMemoryCell(ConsoleForm& c, int ind, const std::string& word);
    void endconsole(ConsoleForm* c);

    Program& p_;
    std::unique_ptr<DetailsWindow> details_;
    std::unique_ptr<ColorForm> colors_;
    std::unique_ptr<FamilyTiesForm> family_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<InformationWindow> info_;
    std::map<int32_t, QPointer<ConsoleForm>> consoles_;
    int32_t nextHandle_ = 1;
};

} // namespace ostrel
