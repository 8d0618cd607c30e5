// The status bar of the main window, and the notification-area icon and screen-saver mode.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QThread>

#include "engine/numeric.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {
// Field sizes are kept in twips and screen sizes in pixels: 1024 pixels make 15360 twips.
constexpr double kTwipsPerPixel = 15;
}

// Must run before the first call of infos that has robots to report, since that writes through the
// label pointers stored here. The status bar is the parent of the labels and deletes them. Names
// and tooltips count from 1, the array from 0.
void MainCommands::BuildStatusBar() {
    status_ = p_.window().statusBar();
    status_->setObjectName("StatusBar1");
    for (int i = 1; i <= 13; ++i) {
        auto* l = new QLabel(status_);
        l->setObjectName(QString("Panel%1").arg(i));
        l->setToolTip(PanelTooltip(i));
        l->setFrameShape(QFrame::StyledPanel);
        status_->addWidget(l);
        panels_[size_t(i - 1)] = l;
    }
}

void MainCommands::infos(float cyc, int16_t tot, int16_t tnv, int16_t tv, int32_t brn, int32_t totcyc,
                         int32_t tottim) {
    // An empty field keeps the last figures.
    if (tot == 0) return;
    // The texts are built as code page bytes, so each passes through FromFileText on its way to
    // its label.
    const auto texts = StatusPanelTexts(p_.world(), p_.texts(), cyc, tot, tnv, tv, brn, totcyc, tottim);
    for (int i = 0; i < 13; ++i)
        panels_[size_t(i)]->setText(FromFileText(texts[size_t(i)]));
}

// Repaints the panels from the figures the world already holds, without running a cycle. With a
// last total of 0, infos returns early and the old texts stay.
void MainCommands::RefreshStatus() {
    const World& w = p_.world();
    const SimSettings& s = w.A();
    infos(p_.cyclesPerSecond(), w.TotalPopLast, w.RobsPopLast, w.VegsPopLast, s.TotalBorn, s.TotalCycles,
          s.RunSeconds);
}

// --- stealth mode --------------------------------------------------------------------------

void MainCommands::HideToTray() {
    // With no notification area nothing could bring the window back: it is minimised instead.
    if (!tray_->Service().Available()) {
        p_.window().showMinimized();
        return;
    }
    // The icon is filled in and added before the window is hidden, so there is a way back once the
    // window is gone. The stealthmode flag is what lets RestoreFromTray act.
    tray_->OwnerForm = p_.window().simView();
    tray_->Icon = p_.window().windowIcon();
    tray_->SetTooltip("Ostrelbots");
    tray_->Add();
    stealthmode = true;
    p_.window().hide();
}

// Whichever button was pressed, the window comes back. A call while the window is not in stealth
// mode does nothing, so a repeated click has no effect.
void MainCommands::RestoreFromTray(int button) {
    (void)button;
    if (!stealthmode) return;
    p_.window().show();
    tray_->Remove();
    stealthmode = false;
}

// --- screen-saver mode ---------------------------------------------------------------------

void WaitOneSecond(const std::function<double()>& clock, const std::function<void()>& yield) {
    // The clock restarts at midnight. Starting at 86399.5 the target would be 86400.5, which never
    // comes, so a reading below the start also ends the wait.
    const double start = clock();
    for (;;) {
        const double now = clock();
        if (now >= start + 1 || now < start) return;
        if (yield) yield();
    }
}

QImage MainCommands::GetScreenBitmap(bool activeWindow) {
    // A direct capture: the clipboard is never used, so it keeps what it holds.
    if (activeWindow) {
        // With no active window the result is a null image, as it is below when there is no
        // screen; callers must test for that.
        if (QWidget* a = QApplication::activeWindow()) return a->grab().toImage();
        return QImage();
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->grabWindow(0).toImage() : QImage();
}

void MainCommands::ScreenSaverMode() {
    QMainWindow& win = p_.window();
    win.hide();
    // The hidden window needs time to vanish from the desktop before the capture. Events are
    // processed meanwhile so that the hiding takes effect, and the short sleep keeps the loop from
    // using a whole processor core.
    WaitOneSecond(secondsSinceMidnight, [] {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    });
    const QImage shot = screenBitmap(false);
    // A failed capture leaves the previous background picture in place.
    if (!shot.isNull()) p_.painter().SetBackgroundPicture(shot);
    World& w = p_.world();
    w.BackPic = "ScreenSaver";
    p_.switches().PiccyMode = true;
    win.showNormal();
    QScreen* screen = win.screen() ? win.screen() : QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->size() : QSize(1024, 768);
    SimSettings& s = w.A();
    // The field takes the size of the screen, and the view is then set to the same extent so that
    // it shows the whole field. ViewExtentChanged follows once both scales are set.
    s.FieldHeight = RoundToInt32(px.height() * kTwipsPerPixel);
    s.FieldWidth = RoundToInt32(px.width() * kTwipsPerPixel);
    p_.view().ScaleWidth = float(s.FieldWidth);
    p_.view().ScaleHeight = float(s.FieldHeight);
    p_.ViewExtentChanged();
    p_.window().simView()->resize(px);
    // 500 and 100 twips for the frame, the menus and the strips.
    win.resize(px.width() + RoundToInt32(100 / kTwipsPerPixel),
               px.height() + RoundToInt32(500 / kTwipsPerPixel));
    // Qt hides a window when its flags change, so it has to be shown again afterwards.
    win.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    win.show();
    RedrawIfShown();
}

} // namespace ostrel
