#include "ui/main/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/cycle.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/teleporters.h"
#include "storage/code_page.h"
#include "storage/internet_settings.h"
#include "storage/paths.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"

namespace fs = std::filesystem;

namespace ostrel {

// --- the host ----------------------------------------------------------------------------

void QtHost::Yield() {
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kYieldMs) {
        yielded_ = false;
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceEvents_.start();
    // Set after the turn: what ran in it may have yielded again.
    yielded_ = true;
}

Answer QtHost::Message(const std::string& text, Buttons buttons, const std::string& title) {
    return p_.prompter().Ask(text, buttons, title, IconFor(buttons));
}

Answer QtHost::MessageWithIcon(const std::string& text, Buttons buttons, const std::string& title,
                               MessageIcon icon) {
    return p_.prompter().Ask(text, buttons, title, icon);
}

std::string QtHost::AskOpenFile(const std::string& title, const std::string& filter,
                                const std::string& folder) {
    return p_.prompter().OpenFile(title, filter, folder);
}

std::string QtHost::AskSaveFile(const std::string& title, const std::string& filter,
                                const std::string& folder) {
    return p_.prompter().SaveFile(title, filter, folder);
}

void QtHost::EndProgram() {
    p_.EndProgram();
}
void QtHost::Redraw() {
    p_.RunLoopRedraw();
}
void QtHost::SimulationStarted(bool loaded) {
    p_.SimulationStarted(loaded);
}

void QtHost::HideVideoOffNotice() {
    p_.window().simView()->VideoOffLabel()->hide();
}

void QtHost::ShowCycleRate(float cyclesPerSecond) {
    p_.ShowCycleRate(cyclesPerSecond);
}

void QtHost::DrawFieldLine(float x1, float y1, float x2, float y2, int32_t color) {
    SimView* v = p_.window().simView();
    p_.painter().DrawFieldLine(p_.view(), v->BackImage(), x1, y1, x2, y2, color);
    v->update();
}

void QtHost::VisibleField(float& left, float& top, float& width, float& height) {
    const FieldView& v = p_.view();
    left = v.ScaleLeft;
    top = v.ScaleTop;
    width = v.ScaleWidth;
    height = v.ScaleHeight;
}

void QtHost::BusyPointer(bool on) {
    SetBusyPointer(p_, on);
}
void QtHost::ConsoleWrite(int32_t console, const std::string& text) {
    ::ostrel::ConsoleWrite(p_, console, text);
}
void QtHost::RobotMenusEnabled(bool enabled) {
    SetRobotMenusEnabled(p_, enabled);
}
void QtHost::RefreshDetails(int robot, bool earlyCycle) {
    ::ostrel::RefreshDetails(p_, robot, earlyCycle);
}
void QtHost::FillScriptChoices() {
    ::ostrel::FillScriptChoices(p_);
}
bool QtHost::GeneActivationsVisible() {
    return ::ostrel::GeneActivationsVisible(p_);
}
void QtHost::ShowGeneActivations(const int16_t* geneActive, int count) {
    UpdateGeneActivations(p_, geneActive, count);
}
void QtHost::FeedGraphs() {
    FeedAllGraphs(p_);
}
void QtHost::SunChanged(bool up) {
    SetSunButtonDown(p_, !up);
}
void QtHost::SetEgridMenu(int size) {
    ::ostrel::SetEgridMenu(p_, size);
}
void QtHost::TeleporterMenuEnabled(bool enabled) {
    SetTeleporterMenuEnabled(p_, enabled);
}
void QtHost::EgridMenuOff() {
    ::ostrel::EgridMenuOff(p_);
}
void QtHost::AddLog(const std::string& text) {
    AddInternetLog(p_, text);
}
void QtHost::InternetBackPressure() {
    ::ostrel::InternetBackPressure(p_);
}
void QtHost::DBOptsEnable(bool enable) {
    ::ostrel::DBOptsEnable(p_, enable);
}

void QtHost::WorkingSettingsChanged() {
    RefillSettingsDialog(p_);
}

void QtHost::ContestWindowsChanged() {
    ::ostrel::ContestWindowsChanged(p_);
}
void QtHost::ContestPictureVisible(bool visible) {
    SetContestPictureVisible(p_, visible);
}

// --- the program -------------------------------------------------------------------------

namespace {
// The folders the program writes into, made when missing; one that exists under another case
// of letters is kept. The settings folder is not among them: its reader asks first.
void MakeDataFolders(const std::string& mainDir) {
    for (const char* f : {"\\autosave", "\\database", "\\saves", "\\Robots", "\\Leagues",
                          "\\Transfers\\F1\\in", "\\Transfers\\F1\\out"}) {
        std::error_code ec;
        fs::create_directories(OpenablePath(mainDir + f, mainDir), ec);
    }
}
} // namespace

std::string FindMainDir(const std::string& executableDir) {
    // The variable holds a file-system name; the core keeps its paths as code-page text.
    if (const char* e = std::getenv("OSTREL_MAINDIR"); e && *e) return Utf8ToCp1252(e);
    return executableDir;
}

Program::Program(std::unique_ptr<Prompter> prompter) : host_(*this) {
    prompter_ = prompter ? std::move(prompter) : std::make_unique<QtPrompter>(modalDepth_);
    w_.host = &host_;
    w_.NetClient = &ftp_;
    window_ = new MainWindow();
    window_->closeRequest = [this] { return QueryUnload(); };
    window_->simView()->onResized = [this] {
        view_.SetSurface(window_->simView()->width(), window_->simView()->height());
        if (simulationExists_ && w_.visualize) Redraw();
    };
    passTimer_.setSingleShot(true);
    frameTimer_.setSingleShot(true);
    QObject::connect(&frameTimer_, &QTimer::timeout, [this] {
        // Inside a pass the timer fired in a yield, in the middle of a cycle: the frame waits
        // for the pass to end.
        if (inPass_ || !framePending_) return;
        if (!ended_ && w_.visualize) Redraw();
    });
    QObject::connect(&passTimer_, &QTimer::timeout, [this] { RunTick(); });
    // The tick functions do nothing while the core has their timer off.
    secTimer_.setInterval(1000);
    QObject::connect(&secTimer_, &QTimer::timeout, [this] {
        if (!ended_) OneSecondTick(w_);
    });
    autoTimer_.setInterval(60001);
    QObject::connect(&autoTimer_, &QTimer::timeout, [this] {
        if (!ended_) AutoSaveTick(w_);
    });
    endProcess = [](int code) {
        // The shut-down may run inside a cycle's yield: end here, so that no loop runs again.
        std::exit(code);
    };
    settingsDialogVisible = [this] { return SettingsDialogVisible(*this); };
    // The menus, the toolbar and the status bar.
    Commands(*this);
}

Program::~Program() {
    StopEverything();
    // The families' windows go before the main window they may be parented to; the menus go
    // last, since the others' windows may still reach them on their way out.
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it)
        it->reset();
    w_.host = &NullHost();
    delete window_;
}

std::string Program::SettingsExitPath() const {
    return w_.MainDir + "\\settings\\lastexit.set";
}
std::string Program::SimExitPath() const {
    return w_.MainDir + "\\saves\\lastexit.sim";
}

Answer Program::AskWarning(const std::string& text) {
    return prompter_->Ask(text, Buttons::YesNo, texts_.TxtWarning, MessageIcon::Warning);
}

void Program::StartUp(const std::string& commandLine, const std::string& mainDir) {
    LoadLocalizedStrings(texts_);
    LocalizeForm(window_);
    window_->setWindowTitle(kCaption);
    window_->showMaximized();
    w_.MainDir = mainDir;
    window_->show();

    // The simulation window's first use loads it.
    LocalizeForm(window_->simView());
    SimWindowLoad(w_);
    AttachSimulationWindow(*this); // the mouse commands on the field
    view_.SetSurface(window_->simView()->width(), window_->simView()->height());
    view_.ShowWholeField(w_.visiblew, w_.visibleh);
    secTimer_.start();
    autoTimer_.start();

    w_.NetModeOn = kFalse;
    sw_.showVisionGridToggle = true;
    sw_.displayShotImpactsToggle = true;
    sw_.displayResourceGuagesToggle = true;
    sw_.displayMovementVectorsToggle = true;

    SimSettings& pending = w_.settings.pending;
    pending.ShapesDriftHorizontal = kFalse;
    pending.ShapesDriftVertical = kFalse;
    w_.MazeCorridor = 500;
    w_.MazeWall = 50;
    pending.ShapesSeeThrough = kFalse;
    HighlightAllTeleporters(w_);
    Commands(*this).StartUpMarks();
    SetBuiltInDefaults(pending);
    w_.host->RobotMenusEnabled(true);

    if (ReadSett(w_, SettingsExitPath()) == SettingsRead::ExitProgram) {
        // Nothing is written on this way out.
        EndProgram(0);
        return;
    }
    IntSettLoad(w_);
    w_.settings.CommitAll();
    MakeDataFolders(w_.MainDir);

    if (!commandLine.empty()) {
        std::string name;
        for (char c : commandLine)
            if (c != '"') name += c;
        // A name with a folder in it is a path; on this system "/" separates folders too.
        if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos)
            name = w_.MainDir + "\\saves\\" + name;
        LoadSimDialog(name);
        return;
    }

    std::error_code ec;
    const std::string last = OpenablePath(SimExitPath(), w_.MainDir);
    const auto size = fs::file_size(last, ec);
    if (ec) return;
    if (size > 0) {
        if (AskWarning("Continue the last simulation?") == Answer::Yes) LoadSimDialog(SimExitPath());
        return;
    }
    ShowInfoWindow();
    if (AskWarning("Would you like to connect to Internet Mode?") == Answer::Yes) {
        if (!handlingMenuItem_) F1Internet_Click();
        StartSimul(w_, RunOrigin::StartUp);
        ScheduleRun();
    }
}

void Program::ShowInfoWindow() {
    ShowInformationWindow(*this);
}

bool Program::QueryUnload() {
    if (ended_) return true;
    if (AskWarning(texts_.TxtQuitQuestion) != Answer::Yes) return false;
    ShutDown();
    return true;
}

void Program::quit_Click() {
    if (QueryUnload()) return;
    if (AskWarning(texts_.TxtQuitQuestion) != Answer::Yes) return;
    if (w_.NetModeOn) LeaveInternetOnQuit(*this);
    ShutDown();
}

void Program::ShutDown() {
    if (ended_) return;
    if (!settingsDialogVisible()) w_.settings.PullFromActive();
    savesett(w_, SettingsExitPath());
    // With no simulation started or loaded there is nothing to save, and the last run's
    // simulation must stay for the next start.
    if (simulationExists_) SaveSimulationFile(w_, SimExitPath());
    StopEverything();
    ended_ = true;
    endCode_ = 0;
    if (endProcess) endProcess(0);
}

void Program::EndProgram(int code) {
    StopEverything();
    ended_ = true;
    endCode_ = code;
    if (endProcess) endProcess(code);
}

void Program::StopEverything() {
    passTimer_.stop();
    secTimer_.stop();
    autoTimer_.stop();
    frameTimer_.stop();
    framePending_ = false;
    w_.RunStack.clear();
    w_.Deferred.clear();
}

void Program::LoadSimDialog(const std::string& givenPath) {
    bool netAskAnswer = false;
    std::string path = givenPath;
    if (!path.empty()) {
        netAskAnswer = AskWarning("Would you like to connect to Internet Mode?") == Answer::Yes;
    } else {
        path = prompter_->OpenFile(texts_.TxtLoadSim, "Simulation(*.sim)|*.sim", w_.MainDir + "\\saves");
        if (path.empty()) return;
    }
    RunWhenIdle(w_, [this, path, netAskAnswer](World& w) {
        // A refused file changes nothing, the caption included, and the program carries on.
        if (!LoadSimulationFile(w, path)) {
            prompter_->Ask("The simulation file was not loaded" +
                               (w.StorageError.empty() ? "" : ": " + w.StorageError) +
                               ".  Ostrelbots goes on as before.",
                           Buttons::Ok, "", MessageIcon::None);
            return;
        }
        window_->setWindowTitle(FromFileText(std::string(kCaption) + " " + path));
        if (netAskAnswer) F1Internet_Click();
        FillSpeciesBox(*this, w_.A());
        w.GeneTrace = kFalse;
        startloaded(w);
        ScheduleRun();
    });
}

void Program::F1Internet_Click() {
    handlingMenuItem_ = true;
    InternetModeSwitch(*this);
    // The menu mark, the toolbar button and the internet graphs follow the switch.
    Commands(*this).ShowInternetState(w_.NetModeOn != 0);
    handlingMenuItem_ = false;
}

void Program::SimulationStarted(bool loaded) {
    simulationExists_ = true;
    // A background picture named by the settings; a screen saver's marker names none.
    bool pictureFailed = false;
    if (!w_.BackPic.empty() && !(loaded && w_.BackPic == "ScreenSaver")) {
        QImage pic;
        if (pic.load(FromFileText(w_.BackPic))) {
            painter_.SetBackgroundPicture(pic);
        } else if (w_.BackPic != "ScreenSaver") {
            // The last picture must not stay behind a field that names another.
            painter_.ClearBackgroundPicture();
            pictureFailed = true;
        }
    } else {
        painter_.ClearBackgroundPicture();
    }
    view_.SetSurface(window_->simView()->width(), window_->simView()->height());
    view_.ShowWholeField(w_.visiblew, w_.visibleh);
    window_->simView()->show();
    Commands(*this).SettingsMarks();
    Commands(*this).enablesim();
    ViewExtentChanged();
    if (pictureFailed) {
        // The field behind the message already shows the new start without the picture.
        if (w_.visualize) Redraw();
        prompter_->Ask("The background picture " + w_.BackPic +
                           " could not be loaded.  The field is drawn without it.",
                       Buttons::Ok, "", MessageIcon::Warning);
    }
}

void Program::ViewExtentChanged() {
    w_.ScaleWidth = view_.ScaleWidth;
    w_.ScaleHeight = view_.ScaleHeight;
}

void Program::ShowCycleRate(float cyclesPerSecond) {
    cyclesPerSecond_ = cyclesPerSecond;
    if (!ended_) Commands(*this).RefreshStatus();
}

void Program::RunLoopRedraw() {
    // Outside a pass (a start, a load, a lineage view) the frame is drawn at once.
    if (inPass_ && sinceFrame_.isValid() && sinceFrame_.elapsed() < kFrameMs) {
        framePending_ = true;
        if (!frameTimer_.isActive()) frameTimer_.start(int(kFrameMs - sinceFrame_.elapsed()));
        return;
    }
    Redraw();
}

void Program::Redraw() {
    frameTimer_.stop();
    framePending_ = false;
    sinceFrame_.start();
    ++framesDrawn_;
    SimView* v = window_->simView();
    v->FitBackImage();
    view_.SetSurface(v->BackImage().width(), v->BackImage().height());
    if (sw_.Flickermode) {
        // The persistent image keeps only the cleared surface; the layers go to the window
        // itself while it paints, so the next paint for any other reason shows them no more.
        painter_.ClearFrame(v->BackImage());
        QImage frame = v->BackImage().copy();
        painter_.DrawLayers(w_, view_, sw_, frame);
        v->PaintStraight([&frame](QPainter& qp) { qp.drawImage(0, 0, frame); });
        return;
    }
    painter_.Redraw(w_, view_, sw_, v->BackImage());
    v->update();
}

void Program::ScheduleRun(int delayMs) {
    if (ended_ || !RunLoopActive(w_)) return;
    // A paused world's slow tick gives way to the pass asked for now.
    if (!passTimer_.isActive() || passTimer_.remainingTime() > delayMs) passTimer_.start(delayMs);
}

void Program::RunTick() {
    if (ended_) return;
    // A modal box holds the passes, as it held the loop that showed it.
    if (modalDepth_ > 0) {
        passTimer_.start(20);
        return;
    }
    inPass_ = true;
    host_.EventsServed();
    const RunPassResult r = RunLoopPass(w_);
    inPass_ = false;
    if (ended_) return;
    // A frame whose timer fired inside the pass is due now.
    if (framePending_ && !frameTimer_.isActive()) frameTimer_.start(0);
    if (!r.keepRunning || !RunLoopActive(w_)) return;
    // A paused world has nothing to pass: it must not hold a core. The commands that resume,
    // start or load ask for a pass at once; the slow tick only catches the others.
    passTimer_.start(w_.Active ? r.nextDelayMs : kPausedTickMs);
}

} // namespace ostrel
