// The program: the main window's start-up and shut-down, the simulation window's timers and
// the run loop on a zero-interval timer, and the host through which the core reaches the
// windows. One instance per process; the tests make their own with a scripted prompter.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/world.h"
#include "net/ftp_client.h"
#include "ui/main/field_painter.h"
#include "ui/main/field_view.h"
#include "ui/main/prompter.h"
#include "ui/main/texts.h"
#include "ui/main/windows.h"

namespace ostrel {

class MainWindow;
class Program;

// The core's way to the windows.
class QtHost : public EngineHost {
  public:
    explicit QtHost(Program& p) : p_(p) {}
    // Inside a pass the event loop is turned only once kYieldMs have passed since it last ran:
    // a turn costs more than the work of the robots between two yields, and input waits no
    // longer than that for it.
    static constexpr int kYieldMs = 10;
    void Yield() override;
    bool YieldMayMoveRobots() const override { return yielded_; }
    // The event loop has just run (a pass begins): the next turn is due kYieldMs from now.
    void EventsServed() { sinceEvents_.start(); }
    Answer Message(const std::string& text, Buttons buttons, const std::string& title = "") override;
    Answer MessageWithIcon(const std::string& text, Buttons buttons, const std::string& title,
                           MessageIcon icon) override;
    std::string AskOpenFile(const std::string& title, const std::string& filter,
                            const std::string& folder) override;
    std::string AskSaveFile(const std::string& title, const std::string& filter,
                            const std::string& folder) override;
    void EndProgram() override;
    void Redraw() override;
    void SimulationStarted(bool loaded) override;
    void HideVideoOffNotice() override;
    void ShowCycleRate(float cyclesPerSecond) override;
    void DrawFieldLine(float x1, float y1, float x2, float y2, int32_t color) override;
    void VisibleField(float& left, float& top, float& width, float& height) override;
    void BusyPointer(bool on) override;
    void ConsoleWrite(int32_t console, const std::string& text) override;
    void RobotMenusEnabled(bool enabled) override;
    void RefreshDetails(int robot, bool earlyCycle) override;
    void FillScriptChoices() override;
    bool GeneActivationsVisible() override;
    void ShowGeneActivations(const int16_t* geneActive, int count) override;
    void FeedGraphs() override;
    void SunChanged(bool up) override;
    void SetEgridMenu(int size) override;
    void TeleporterMenuEnabled(bool enabled) override;
    void EgridMenuOff() override;
    void AddLog(const std::string& text) override;
    void InternetBackPressure() override;
    void DBOptsEnable(bool enable) override;
    void WorkingSettingsChanged() override;
    void ContestWindowsChanged() override;
    void ContestPictureVisible(bool visible) override;

  private:
    Program& p_;
    QElapsedTimer sinceEvents_;
    bool yielded_ = true; // the last Yield let the event loop run
};

class Program {
  public:
    static constexpr const char* kCaption = "OstrelRude 2.44";
    static constexpr const char* kInternetSuffix = "    Internet Mode";

    // `prompter` answers every question and file prompt; null means real dialogs.
    explicit Program(std::unique_ptr<Prompter> prompter = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load: the whole start-up. `mainDir` is the data root.
    void StartUp(const std::string& commandLine, const std::string& mainDir);
    // The close request: true when the user confirmed and the shut-down ran.
    bool QueryUnload();
    // The File menu's Quit.
    void quit_Click();
    // Writes the exit files and ends the program.
    void ShutDown();
    // Loads and runs a simulation file; an empty path asks for one.
    void LoadSimDialog(const std::string& path);
    // The internet switch.
    void F1Internet_Click();

    // One frame of the field into the simulation window.
    void Redraw();
    // The run loop's frame: drawn now, or, when the last frame is younger than a screen
    // refresh, once the refresh is due (always of the newest state).
    void RunLoopRedraw();
    void SimulationStarted(bool loaded);
    // The one-second timer's figure; the status bar shows it once it exists.
    void ShowCycleRate(float cyclesPerSecond);
    // Ends at once, without the exit files.
    void EndProgram(int code = 1);
    // Arms the run loop's timer when a loop waits for passes.
    void ScheduleRun(int delayMs = 0);
    // The view owns the visible extent; every change of it goes through here, so that the
    // core's copy (robots read from DNA files are first placed inside it) stays the same.
    void ViewExtentChanged();

    World& world() { return w_; }
    MainWindow& window() { return *window_; }
    Prompter& prompter() { return *prompter_; }
    FieldView& view() { return view_; }
    DisplaySwitches& switches() { return sw_; }
    FieldPainter& painter() { return painter_; }
    const SharedTexts& texts() const { return texts_; }
    // The toolbar's species box: "(none)" and the native species of the loaded simulation.
    // True once a simulation was started or loaded in this run of the program.
    bool simulationExists() const { return simulationExists_; }
    bool ended() const { return ended_; }
    int endCode() const { return endCode_; }
    float cyclesPerSecond() const { return cyclesPerSecond_; }
    // Frames of the field drawn since the program started (the window benchmark reads it).
    int64_t framesDrawn() const { return framesDrawn_; }
    int& modalDepth() { return modalDepth_; }
    // True while the internet switch runs (its re-entry guard).
    bool handlingMenuItem() const { return handlingMenuItem_; }
    // The state and windows of one window family, made on first use from the program.
    template <class T> T& Area(AreaId id) {
        auto& a = areas_[static_cast<int>(id)];
        if (!a) a = std::make_unique<T>(*this);
        return static_cast<T&>(*a);
    }
    bool HasArea(AreaId id) const { return areas_[static_cast<int>(id)] != nullptr; }

    // How the process ends; the default leaves the event loop and exits. Tests record it.
    std::function<void(int code)> endProcess;
    // Whether the settings dialog is open (its pending edits are then what shut-down saves).
    std::function<bool()> settingsDialogVisible;

    std::string SettingsExitPath() const;
    std::string SimExitPath() const;

  private:
    void RunTick();
    void StopEverything();

    static constexpr int kPausedTickMs = 100;
    // No screen shows frames faster than this; drawing them would only slow the cycles.
    static constexpr int kFrameMs = 16;
    void ShowInfoWindow();
    Answer AskWarning(const std::string& text);

    FtpClient ftp_; // internet mode's FTP component, lent to the world
    World w_;
    std::unique_ptr<Prompter> prompter_;
    QtHost host_;
    SharedTexts texts_;
    DisplaySwitches sw_;
    FieldView view_;
    FieldPainter painter_;
    MainWindow* window_ = nullptr;
    QTimer passTimer_, secTimer_, autoTimer_, frameTimer_;
    QElapsedTimer sinceFrame_;
    bool inPass_ = false;
    bool framePending_ = false;
    int64_t framesDrawn_ = 0;
    bool simulationExists_ = false;
    bool ended_ = false;
    int endCode_ = 0;
    float cyclesPerSecond_ = 0;
    int modalDepth_ = 0;
    bool handlingMenuItem_ = false;
    std::array<std::unique_ptr<WindowArea>, static_cast<int>(AreaId::Count)> areas_;
};

// The data root: OSTREL_MAINDIR when set, else the folder of the executable.
std::string FindMainDir(const std::string& executableDir);

} // namespace ostrel
