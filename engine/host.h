// The core's only way to the outside world: yields, message boxes, file prompts, consoles,
// redraws and the hooks of windows not yet open. The default does nothing and answers the
// default button, so the core runs headless.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
// Warning is the exclamation mark.
enum class MessageIcon { None, Warning, Question };

class EngineHost {
  public:
    virtual ~EngineHost() = default;

    // --- general
    // Let the windowing system run (menus, timers). May change the world.
    virtual void Yield() {}
    // A message or question box; headless it answers the default button (the first).
    virtual Answer Message(const std::string& text, Buttons buttons, const std::string& title = "") {
        (void)text;
        (void)title;
        switch (buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        default:
            return Answer::Yes;
        }
    }
    // The same box with the icon given, in place of the one its buttons call for.
    virtual Answer MessageWithIcon(const std::string& text, Buttons buttons, const std::string& title,
                                   MessageIcon icon) {
        (void)icon;
        return Message(text, buttons, title);
    }
    // An open-file prompt; an empty result means cancelled.
    virtual std::string AskOpenFile(const std::string& title, const std::string& filter,
                                    const std::string& folder) {
        (void)title;
        (void)filter;
        (void)folder;
        return {};
    }
    virtual std::string AskSaveFile(const std::string& title, const std::string& filter,
                                    const std::string& folder) {
        (void)title;
        (void)filter;
        (void)folder;
        return {};
    }
    // The fatal-error path ends the program at once, without the main window's shut-down.
    virtual void EndProgram() {}
    // False when the Yield just made did not add, remove or move a robot (it never does, or it
    // let nothing run this time): the passes then keep what they worked out about the robots'
    // places across it instead of working it out again.
    virtual bool YieldMayMoveRobots() const { return true; }

    // --- robots and windows
    virtual void ConsoleWrite(int32_t console, const std::string& text) {
        (void)console;
        (void)text;
    }
    virtual void RobotMenusEnabled(bool enabled) { (void)enabled; }
    virtual void Redraw() {}
    // A start or a load has filled the world: background, scale, menu marks, commands, show.
    virtual void SimulationStarted(bool loaded) { (void)loaded; }
    // The details window refreshes itself with `robot` when visible and its early-cycle switch
    // equals `earlyCycle`.
    virtual void RefreshDetails(int robot, bool earlyCycle) {
        (void)robot;
        (void)earlyCycle;
    }
    virtual void HideVideoOffNotice() {}
    virtual void ShowCycleRate(float cyclesPerSecond) { (void)cyclesPerSecond; }
    // The settings dialog refills its script choices at every start.
    virtual void FillScriptChoices() {}
    // The visible part of the field in field coordinates; headless the caller's values stay.
    virtual void VisibleField(float& left, float& top, float& width, float& height) {
        (void)left;
        (void)top;
        (void)width;
        (void)height;
    }
    // The busy mouse pointer over the field while a file is read or written.
    virtual void BusyPointer(bool on) { (void)on; }

    // --- statistics windows
    virtual bool GeneActivationsVisible() { return false; }
    virtual void ShowGeneActivations(const int16_t* geneActive, int count) {
        (void)geneActive;
        (void)count;
    }
    // The default graph window, which no graph slot holds: the slots' windows keep their points
    // across starts, so the windows' host leaves this as it is.
    virtual void ResetGraph() {}
    // Feeds every open graph window, in slot order.
    virtual void FeedGraphs() {}

    // --- engine notices
    virtual void SunChanged(bool up) { (void)up; }
    virtual void SetEgridMenu(int size) { (void)size; }
    // A line drawn on the field in world units (a teleporter jump, the family tree).
    virtual void DrawFieldLine(float x1, float y1, float x2, float y2, int32_t color) {
        (void)x1;
        (void)y1;
        (void)x2;
        (void)y2;
        (void)color;
    }
    virtual void TeleporterMenuEnabled(bool enabled) { (void)enabled; }
    // The environment grid is off: untick its menu entry and disable the size menu.
    virtual void EgridMenuOff() {}
    // Tests: the cycle and the robot pass name each step as they reach it.
    virtual void CycleStep(const char* step) { (void)step; }

    // --- net, contests, leagues
    virtual void AddLog(const std::string& text) { (void)text; }
    // The internet button's status picture: the send budget is spent.
    virtual void InternetBackPressure() {}
    // The contest and league windows show World's ContestShown and LeagueShown again, shown
    // or hidden as those say.
    virtual void ContestWindowsChanged() {}
    // The main window's contest picture F1Piccy.
    virtual void ContestPictureVisible(bool visible) { (void)visible; }

    // --- settings dialog
    // The database controls are enabled while no database stream is open.
    virtual void DBOptsEnable(bool enable) { (void)enable; }
    // PendingSettings was written from outside the settings dialog (a load, a league step): a
    // dialog on the screen shows it again, so that what it shows is what it commits.
    virtual void WorkingSettingsChanged() {}
};

} // namespace ostrel
