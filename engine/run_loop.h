// The run loop as a headless controller: the window's zero-interval timer calls RunLoopPass
// once per tick while RunLoopActive; the one-second and autosave timers call their ticks.
#pragma once

#include <string>

#include "engine/start.h"

namespace ostrel {

struct World;

// What the timer does after a pass.
struct RunPassResult {
    bool keepRunning = true; // false: no run loop is left; stop the timer
    int nextDelayMs = 0;     // 67 with limitgraphics, else 0
};

// Enters a run loop above any running one (StartSimul and startloaded call it).
void EnterRunLoop(World& w, RunOrigin origin);
bool RunLoopActive(const World& w);
// One pass: a cycle when active, the redraw, the details refresh and the graphs. A restart
// request ends the innermost loop, except that a loop started by "Start new" starts again.
RunPassResult RunLoopPass(World& w);

// The error path of a pass while errors are not ignored: tells the user, saves error.sim and
// ends the program through the host.
void FatalError(World& w, const std::string& description);

// The window timers. Each does nothing while its timer is off.
void OneSecondTick(World& w);
void AutoSaveTick(World& w);

// The population cap of the console's cycle command.
void popcontrol(World& w);
int PickRandomRobot(World& w);
int OldestRobot(const World& w);

} // namespace ostrel
