/*
 * Owns the robot windows and runs the robot consoles. The details, colour, family-ties, About and
 * information windows are built on first request and kept until the area goes. A console is tied
 * to its robot by a handle stored both in consoles_ and in the robot record, and both sides have
 * to agree for a line to reach its robot. An entered line comes back through the form's fire
 * callback to evnt_textentered, which reads or changes the world and writes its answer to the same
 * form. The cycle command runs the simulation from here, refreshing the field, the details window
 * and the cycle rate as it goes.
 */
#include "ui/robot/robot_area.h"

#include <QTime>

#include <cmath>
#include <cstdlib>

#include "engine/cycle.h"
#include "engine/numeric.h"
#include "engine/run_loop.h"
#include "engine/world.h"
#include "genome/interpreter.h"
#include "genome/sysvars.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/robot/console_window.h"
#include "ui/robot/details_window.h"
#include "ui/robot/number_text.h"
#include "ui/robot/small_windows.h"

namespace ostrel {
namespace {

// The name is resolved to an address first, and an address outside 1 to kMemCells reads as 0
// instead of indexing past the memory.
int16_t Cell(const World& w, int robot, const char* sysvar) {
    const int16_t a = ParseNumberOrSysvar(w, sysvar, 0);
    return a >= 1 && a <= kMemCells ? w.R(robot).mem[a] : 0;
}

// Builds names such as .eye1 or, with the suffix "dir", .eye1dir for 1 to 9. No separator is
// added, because SignPlaceText starts each number with a space or a minus sign: 5, -3, 0 gives "
// 5-3 0".
std::string Cells(const World& w, int robot, const char* prefix, const char* suffix) {
    std::string out;
    for (int i = 1; i <= 9; ++i) {
        const std::string name = std::string(".") + prefix + std::to_string(i) + suffix;
        out += SignPlaceText(int64_t(Cell(w, robot, name.c_str())));
    }
    return out;
}

std::string QuadrantLine(const World& w, int robot, const char* up, const char* dn, const char* sx,
                         const char* dx) {
    return "Up:" + SignPlaceText(int64_t(Cell(w, robot, up))) +
           " Dn:" + SignPlaceText(int64_t(Cell(w, robot, dn))) +
           " Sx:" + SignPlaceText(int64_t(Cell(w, robot, sx))) +
           " Dx:" + SignPlaceText(int64_t(Cell(w, robot, dx)));
}

const char* const kHelp[] = {
    "",
    "This console works as an input/output interface for a single robot.",
    "It could be used for robot debugging and manipulation.",
    "One of the most useful features of the r.c. is that it shows",
    "which parts of the dna are executed in each cycle. Just press the single",
    "cycle button to try. To watch the entire dna, just click the button at",
    "the extreme right in the console.",
    "",
    "Other commands are:",
    "printeye : prints the eye cells status",
    "printtouch : prints the touch cells status",
    "printtaste : prints the taste (hit) cells status",
    "printmem (or ?) (.var|n): prints value of .var or location n",
    "set (.var|n) value : stores value in variable .var or location n",
    "energy e : sets the robot's energy at e",
    "cycle n : executes n cycles",
    "execrob : executes all robots without doing a cycle",
    "showdna : brings up the robot details window showing the robot's dna",
};

} // namespace

RobotArea::RobotArea(Program& p) : p_(p) {
    p.window().simView()->Attach(p);
}

RobotArea::~RobotArea() {
    // The map holds QPointers, which do not own their forms, so open consoles are deleted here;
    // their callbacks capture this area. An entry whose form is already gone reads null, and
    // deleting null does nothing.
    for (auto& [handle, c] : consoles_)
        delete c.data();
}

DetailsWindow& RobotArea::Details() {
    // Calling this creates the window, so code that only wants to update an existing one asks
    // HasDetails first.
    if (!details_) details_ = std::make_unique<DetailsWindow>(p_);
    return *details_;
}
ColorForm& RobotArea::Colors() {
    if (!colors_) colors_ = std::make_unique<ColorForm>();
    return *colors_;
}
FamilyTiesForm& RobotArea::FamilyTies() {
    if (!family_) family_ = std::make_unique<FamilyTiesForm>(p_);
    return *family_;
}
AboutBox& RobotArea::About() {
    if (!about_) about_ = std::make_unique<AboutBox>();
    return *about_;
}
InformationWindow& RobotArea::Information() {
    if (!info_) info_ = std::make_unique<InformationWindow>();
    return *info_;
}

void RobotArea::ShowDetailsFor(int robot, bool refreshDna) {
    DetailsWindow& d = Details();
    d.show();
    if (refreshDna) d.RefreshDna();
    d.raise();
    d.infoupdate(robot);
}

// --- consoles --------------------------------------------------------------------------------

ConsoleForm* RobotArea::Console(int32_t handle) const {
    // Handles are given out from 1, which leaves 0 in a robot record to mean no console. A handle
    // that is still in the map can also yield null, once its form has been destroyed.
    if (handle == 0) return nullptr;
    auto it = consoles_.find(handle);
    return it == consoles_.end() ? nullptr : it->second.data();
}

ConsoleForm* RobotArea::ConsoleOf(int robot) const {
    const World& w = p_.world();
    if (robot < 1 || robot > w.RobotTableTop()) return nullptr;
    return Console(w.R(robot).console);
}

void RobotArea::openconsole(int n) {
    World& w = p_.world();
    // The InUse test comes first, so a free slot gets no console. A second request for the same
    // robot leaves the open console as it is.
    if (!w.InUse(n) || ConsoleOf(n)) return;
    auto* c = new ConsoleForm();
    const int32_t handle = nextHandle_++;
    consoles_[handle] = c;
    w.R(n).console = handle;
    // The callbacks are set before newconsole is called. They receive the robot's slot number, so
    // what they do depends on who holds that slot when they run.
    c->fire = [this](int robot, const std::string& line) { evnt_textentered(robot, line); };
    c->selectRobot = [this](int robot) {
        World& w = p_.world();
        // A freed slot is no robot to select.
        if (!w.InUse(robot)) return;
        w.FocusRobot = static_cast<int16_t>(robot);
        SetRobotMenusEnabled(p_, true);
    };
    c->redraw = [this] { p_.Redraw(); };
    c->closed = [this](ConsoleForm* f) { endconsole(f); };
    const std::string u = SignPlaceText(int64_t(w.R(n).uniqueId));
    c->newconsole(n, "Robot " + u + " console", "Robot " + u + " - " + w.R(n).speciesName + " console");
    c->textout("Type 'help' for commands");
}

void RobotArea::endconsole(ConsoleForm* c) {
    World& w = p_.world();
    for (auto it = consoles_.begin(); it != consoles_.end(); ++it) {
        // The form is looked up by pointer because the closed callback passes no handle. The loop
        // has to stop after the erase, which invalidates the iterator.
        if (it->second.data() != c) continue;
        const int slot = c->ConsoleRobot();
        // The slot may hold another robot by now, with a console of its own.
        if (slot >= 1 && slot <= w.RobotTableTop() && w.R(slot).console == it->first) w.R(slot).console = 0;
        consoles_.erase(it);
        break;
    }
    // The form itself calls in here through its closed callback, so it must outlive this call;
    // deleteLater destroys it once control is back in the event loop.
    c->deleteLater();
}

void RobotArea::PrintMemoryCell(ConsoleForm& c, int ind, const std::string& word) {
    const World& w = p_.world();
    // A leading number is taken as the address itself. Only when it rounds to 0 is the word
    // resolved as a name, and an address outside 1 to 999 prints nothing.
    int16_t a = RoundToInt16(ParseLeadingNumber(word));
    if (a == 0) a = ParseNumberOrSysvar(w, word, ind);
    if (a < 1 || a > 999) return;
    c.textout(SignPlaceText(int64_t(a)) + "->" + SignPlaceText(int64_t(w.R(ind).mem[a])));
}

void RobotArea::evnt_textentered(int ind, const std::string& text) {
    (void)text;
    World& w = p_.world();
    ConsoleForm* con = ConsoleOf(ind);
    if (!con) return;
    ConsoleForm& c = *con;
    // The words come from the form, not from the text argument: text(1) is the command, text(2)
    // and text(3) its operands. A command that matches no branch is ignored without a message.
    const std::string cmd = c.text(1);
    if (cmd == "printeye") {
        c.textout("EyeN: " + Cells(w, ind, "eye", "") +
                  " .eyef:" + SignPlaceText(int64_t(Cell(w, ind, ".eyef"))) +
                  " .focuseye:" + SignPlaceText(int64_t(Cell(w, ind, ".focuseye"))) + "\r\nEyeNDir: " +
                  Cells(w, ind, "eye", "dir") + "\r\nEyeNWidth: " + Cells(w, ind, "eye", "width"));
    } else if (cmd == "printtouch") {
        c.textout(QuadrantLine(w, ind, ".hitup", ".hitdn", ".hitsx", ".hitdx"));
    } else if (cmd == "printtaste") {
        c.textout(QuadrantLine(w, ind, ".shup", ".shdn", ".shsx", ".shdx"));
    } else if (cmd == "printmem" || cmd == "?") {
        PrintMemoryCell(c, ind, c.text(2));
    } else if (cmd == "set") {
        const double v = ParseLeadingNumber(c.text(3));
        // Checked before the address is resolved, so a refused value changes nothing. Magnitudes
        // below 32001 still fit an int16_t after rounding.
        if (std::abs(v) >= 32001) {
            c.textout("Value out of range.  Memory values must be between -32000 and 32000.");
            return;
        }
        const int16_t a = ParseNumberOrSysvar(w, c.text(2), ind);
        // Only cells the DNA can address are written.
        if (a >= 1 && a <= kMemCells) w.R(ind).mem[a] = RoundToInt16(v);
        // Reads the cell back after the write, so the console shows what memory now holds.
        PrintMemoryCell(c, ind, c.text(2));
    } else if (cmd == "energy") {
        w.R(ind).nrg = static_cast<float>(ParseLeadingNumber(c.text(2)));
    } else if (cmd == "play") {
        w.GeneTrace = kTrue;
        w.Active = kTrue;
    } else if (cmd == "pause") {
        w.GeneTrace = kFalse;
        w.Active = kFalse;
    } else if (cmd == "cycle") {
        w.GeneTrace = kTrue;
        cycle(RoundToInt16(ParseLeadingNumber(c.text(2))));
        w.GeneTrace = kFalse;
    } else if (cmd == "execrob") {
        // A DNA pass on its own must not run inside a cycle that is suspended in a yield.
        RunWhenIdle(w, [](World& w) { ExecuteAllRobots(w); });
    } else if (cmd == "showdna") {
        DetailsWindow& d = Details();
        d.show();
        d.RefreshDna();
        d.raise();
        // The window follows the selected robot, which need not be the one this console belongs
        // to.
        d.infoupdate(w.FocusRobot);
        d.ShowDna();
    } else if (cmd == "help") {
        for (const char* line : kHelp)
            c.textout(line);
    }
}

void RobotArea::cycle(int num) {
    // Before the first simulation there is no world to run.
    if (!p_.simulationExists()) return;
    World& w = p_.world();
    for (int k = 1; k <= num; ++k) {
        // Tested on both sides of the simulation step, since the program can end during the
        // previous yield or within the step; after that nothing more is drawn. A num of 0 or less
        // runs no cycle.
        if (p_.ended()) return;
        cyc += 1;
        SimulationCycle(w);
        if (p_.ended()) return;
        p_.Redraw();
        if (details_ && details_->isVisible() && !details_->ShowMemoryEarlyCycle)
            details_->infoupdate(w.FocusRobot);
        const int s = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        // Seconds of the day fall from 86399 to 0 at midnight. Without this reset s would stay
        // below LastSecond and the rate would not be shown again until the next day's clock caught
        // up.
        if (s < LastSecond) LastSecond = s;
        if (s > LastSecond) {
            w.host->ShowCycleRate(static_cast<float>(cyc));
            LastSecond = s;
            cyc = 0;
        }
        const int mode = w.A().PopControlMode;
        if ((mode == 1 || mode == 2) && w.TotalPop > w.A().MaxVegPopulation) popcontrol(w);
        w.host->Yield();
    }
}

} // namespace ostrel
