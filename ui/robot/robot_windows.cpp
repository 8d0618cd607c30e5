// Stand-in entry points of the robot windows: mouse commands, details, consoles, info/colour/family/About
// until its windows exist.
#include "ui/main/windows.h"

namespace ostrel {

void ShowRobotDetails(Program& p, int robot) {
    (void)p;
    (void)robot;
}

void RefreshDetails(Program& p, int robot, bool earlyCycle) {
    (void)p;
    (void)robot;
    (void)earlyCycle;
}

void OpenConsole(Program& p, int robot) {
    (void)p;
    (void)robot;
}

void ConsoleWrite(Program& p, int32_t console, const std::string& text) {
    (void)p;
    (void)console;
    (void)text;
}

void ConsoleCycle(Program& p, int count) {
    (void)p;
    (void)count;
}

void ChangeRobotColor(Program& p) {
    (void)p;
}

void Unfocus(Program& p) {
    (void)p;
}

void ShowFamilyTies(Program& p) {
    (void)p;
}

void ShowAbout(Program& p) {
    (void)p;
}

int32_t PickColor(Program& p, int32_t color) {
    (void)p;
    return color;
}

} // namespace ostrel
