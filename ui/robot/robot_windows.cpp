// The entry points of the robot windows: mouse commands, details, consoles, and the
// information, colour, family-ties and About windows.
#include <QCursor>

#include "engine/world.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/windows.h"
#include "ui/robot/console_window.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"
#include "ui/robot/small_windows.h"

namespace ostrel {
namespace {

// RobotArea's constructor attaches the program to the field view, which is why
// AttachSimulationWindow can ask for the area and drop the result.
RobotArea& Area(Program& p) {
    return p.Area<RobotArea>(AreaId::Robot);
}

} // namespace

void AttachSimulationWindow(Program& p) {
    Area(p);
}

void ShowRobotDetails(Program& p, int robot) {
    if (robot < 1 || robot > p.world().RobotTableTop()) return;
    Area(p).ShowDetailsFor(robot, false);
}

void RefreshDetails(Program& p, int robot, bool earlyCycle) {
    RobotArea& a = Area(p);
    // Details() would build the window, so a refresh has to stop here when there is none yet.
    if (!a.HasDetails()) return;
    DetailsWindow& d = a.Details();
    // Only the call whose earlyCycle equals the window's own setting fills it; the other one
    // passes without effect.
    if (d.isVisible() && d.ShowMemoryEarlyCycle == earlyCycle) d.infoupdate(robot);
}

void OpenConsole(Program& p, int robot) {
    Area(p).openconsole(robot);
}

void ConsoleWrite(Program& p, int32_t console, const std::string& text) {
    // Text for a handle whose console has closed is dropped.
    if (ConsoleForm* c = Area(p).Console(console)) c->textout(text);
}

void ConsoleCycle(Program& p, int count) {
    Area(p).cycle(count);
}

void ChangeRobotColor(Program& p) {
    World& w = p.world();
    const int n = w.FocusRobot;
    if (!w.InUse(n)) return;
    // A slot number alone does not identify a robot, as the slot may be reused while the dialog is
    // open. The unique id is kept to compare afterwards.
    const int32_t id = w.R(n).uniqueId;
    ColorForm& f = Area(p).Colors();
    f.ShowModal(p, w.R(n).color);
    // The selection may have gone while the dialog was open.
    if (f.SelectColor && w.InUse(n) && w.R(n).uniqueId == id) w.R(n).color = f.color;
}

int32_t PickColor(Program& p, int32_t color) {
    ColorForm& f = Area(p).Colors();
    f.ShowModal(p, color);
    // ShowModal stores the given colour in OldColor, so a dialog closed without the button returns
    // the caller's own value.
    return f.SelectColor ? f.color : f.OldColor;
}

void Unfocus(Program& p) {
    World& w = p.world();
    // Bounded by the table top as well, so a larger HighestRobot cannot index past it. FocusRobot
    // is left unchanged.
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = 1; i <= top; ++i)
        w.R(i).highlight = 0;
}

void ShowFamilyTies(Program& p) {
    Area(p).FamilyTies().mostra();
}

void ShowAbout(Program& p) {
    AboutBox& a = Area(p).About();
    a.show();
    a.raise();
}

void ShowInformationWindow(Program& p) {
    InformationWindow& i = Area(p).Information();
    i.show();
    i.raise();
}

} // namespace ostrel
