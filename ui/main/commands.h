// The main window's commands: the menu bar, the toolbar strip, the status bar and the
// notification-area icon, with the handlers of every entry and button. One object per
// program (the menus' window area); its widgets belong to the main window.
#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/main/status_bar.h"
#include "ui/main/tray.h"
#include "ui/main/windows.h"

class QAction;
class QIcon;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace ostrel {

class Program;

// One toolbar button of the table: its key, style and tooltip.
struct ToolbarButtonSpec {
    const char* key;
    const char* style; // "button", "check", "separator", "placeholder", "dropdown"
    const char* tooltip;
};
// The 25 buttons of Toolbar1, in order.
const std::array<ToolbarButtonSpec, 25>& ToolbarButtons();

// One entry of the graph drop-down: text, key, graph kind (0 for none) and the graph's title.
struct GraphEntrySpec {
    const char* text;
    const char* key;
    int kind;
    const char* title;
};
const std::array<GraphEntrySpec, 18>& GraphEntries();

class MainCommands : public WindowArea {
  public:
    explicit MainCommands(Program& p);
    ~MainCommands() override;

    // A menu entry by its name ("quit", "ShowVisionGrid"), a menu by its name ("file",
    // "GridSize" for the E-Grid size submenu); null when there is none.
    QAction* Action(const std::string& name) const;
    QMenu* Menu(const std::string& name) const;
    // The toolbar's buttons 1..25 (separators and the placeholder included), by place or key.
    QAction* ToolbarButton(int place) const;
    QAction* ToolbarButton(const std::string& key) const;
    QAction* GraphEntry(const std::string& key) const;
    QComboBox* Combo1() const { return combo_; }
    QToolButton* ZoomLock() const { return zoomLock_; }
    QToolButton* SunButton() const { return sun_; }
    QToolButton* F1InternetButton() const { return f1Button_; }
    QToolButton* ZoomInButton() const { return czin_; }
    QToolButton* ZoomOutButton() const { return czo_; }
    QLabel* F1Piccy() const { return piccy_; }
    QAction* ContestPictureAction() const { return piccyAction_; }
    QStatusBar* StatusBar1() const { return status_; }
    QLabel* Panel(int i) const { return panels_[size_t(i - 1)]; }
    TrayIcon& Tray() { return *tray_; }

    // The menu marks start-up sets, in its order.
    void StartUpMarks();
    // enablesim: the Edit and Robot menus and the two zoom buttons.
    void enablesim();
    // The marks that follow the active settings, set both ways at every start and load.
    void SettingsMarks();

    // The handlers.
    void MenuClick(const std::string& entry);
    void Toolbar1_ButtonClick(const std::string& key);
    void Toolbar1_ButtonMenuClick(const std::string& key);
    void SunButton_Click();
    void F1InternetButton_Click();
    void ZoomLock_Click();
    void robmutchange();
    void SetEgridMenu(int width);
    void EgridMenuOff();
    void EnableRobotsMenu(bool enabled);
    // The internet entries follow the switch.
    void ShowInternetState(bool on);

    // The status bar: `infos` as the one-second timer calls it.
    void infos(float cyc, int16_t tot, int16_t tnv, int16_t tv, int32_t brn, int32_t totcyc, int32_t tottim);
    // infos with the world's counters and the last cycles-per-second figure.
    void RefreshStatus();

    // One zoom step each, with the redraw; and the held buttons.
    void ZoomIn();
    void ZoomOut();
    void ZoomButtonPressed(bool in);
    void ZoomButtonReleased();
    bool zoomButtonHeld = false;

    // Stealth and screen-saver mode.
    void HideToTray();
    void RestoreFromTray(int button);
    void ScreenSaverMode();
    // A picture of the screen (or of the active window); the clipboard is not touched.
    QImage GetScreenBitmap(bool activeWindow);

    // Main window state of these commands.
    bool insrob = false; // insertion mode: a press on empty field inserts a robot
    bool stealthmode = false;

    // Seams: the modal mutation-rates dialog of the robot editor, the clock of the screen
    // saver's one-second wait (seconds since midnight), and the tray service.
    std::function<void()> showMutationsDialog;
    std::function<double()> secondsSinceMidnight;
    std::function<QImage(bool activeWindow)> screenBitmap;

  private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    QAction* AddEntry(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr,
                      bool checkable = false);
    void OpenSettingsOnTab(int tab);
    bool HaveFocusRobot() const;
    void RedrawIfShown();
    void SetPressed(const std::string& key, bool pressed);

    Program& p_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::vector<QAction*> buttons_; // entries 1..25 at 0..24
    std::map<std::string, QAction*> graphEntries_;
    QToolBar* toolbar_ = nullptr;
    QComboBox* combo_ = nullptr;
    QToolButton *zoomLock_ = nullptr, *sun_ = nullptr, *f1Button_ = nullptr, *czin_ = nullptr,
                *czo_ = nullptr;
    QLabel* piccy_ = nullptr;
    QAction* piccyAction_ = nullptr;
    QStatusBar* status_ = nullptr;
    std::array<QLabel*, 13> panels_{};
    std::unique_ptr<TrayIcon> tray_;
};

// The screen saver's wait: until the clock is at least one second past `start` or has gone
// back (midnight passed). Yields between readings.
void WaitOneSecond(const std::function<double()>& clock, const std::function<void()>& yield);

MainCommands& Commands(Program& p);
// The picture of a toolbar button or picture button, by its key.
QIcon ButtonPicture(const std::string& key);

} // namespace ostrel
