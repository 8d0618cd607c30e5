// The main window's entry points: what the other window families and the host call of the
// menus, the toolbar strip, stealth and screen-saver mode.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace ostrel {

// Like most functions here, a thin forwarder: callers need only a Program and not the MainCommands
// class.
void SetRobotMenusEnabled(Program& p, bool enabled) {
    Commands(p).EnableRobotsMenu(enabled);
}
// More than a mark: a width that is not one of the three listed sizes also resets the running
// setting to 4000.
void SetEgridMenu(Program& p, int width) {
    Commands(p).SetEgridMenu(width);
}
void EgridMenuOff(Program& p) {
    Commands(p).EgridMenuOff();
}
// The result of Action is used untested, so the name must stay the same as in the Objects table.
void SetTeleporterMenuEnabled(Program& p, bool enabled) {
    Commands(p).Action("DeleteTeleporterMenu")->setEnabled(enabled);
}
void SetDeleteShapeMenuEnabled(Program& p, bool enabled) {
    Commands(p).Action("DeleteShape")->setEnabled(enabled);
}
void SetInternetGraphEntriesEnabled(Program& p, bool enabled) {
    for (const char* k : {"internetpopulation", "internetsimpopulations"})
        Commands(p).GraphEntry(k)->setEnabled(enabled);
}
void ScreenSaverMode(Program& p) {
    Commands(p).ScreenSaverMode();
}
void HideToTray(Program& p) {
    Commands(p).HideToTray();
}
bool InsertionMode(Program& p) {
    return Commands(p).insrob;
}
// The flag and the pointer change together, because SetBusyPointer later reads the flag to decide
// which pointer to bring back.
void SetInsertionMode(Program& p, bool on) {
    Commands(p).insrob = on;
    p.window().simView()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
}
// Index 0 is the "none" item that FillSpeciesBox puts first, and -1 means that nothing is
// selected; both give an empty name.
std::string InsertSpeciesName(Program& p) {
    QComboBox* c = Commands(p).Combo1();
    return c && c->currentIndex() > 0 ? ToFileText(c->currentText()) : std::string();
}

// The button is down at night, so the host's SunChanged passes the inverse of its "up" flag.
void SetSunButtonDown(Program& p, bool night) {
    Commands(p).SunButton()->setChecked(night);
}

// Calls are not counted: a single "off" ends the busy pointer however many "on" calls came before
// it.
void SetBusyPointer(Program& p, bool on) {
    SimView* v = p.window().simView();
    if (on)
        v->setCursor(Qt::WaitCursor);
    else
        v->setCursor(InsertionMode(p) ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SetContestPictureVisible(Program& p, bool visible) {
    Commands(p).ContestPictureAction()->setVisible(visible);
}

void SetInternetMenuChecked(Program& p, bool checked) {
    Commands(p).Action("F1Internet")->setChecked(checked);
}

void SetInternetButtonValue(Program& p, bool checked) {
    // setChecked raises no click, so the switch does not run again.
    if (QToolButton* b = Commands(p).F1InternetButton()) b->setChecked(checked);
}

// Starts from a fresh globe on each call, so a new light never lies on top of the old one.
void SetInternetButtonPicture(Program& p, NetPicture picture) {
    QToolButton* b = Commands(p).F1InternetButton();
    if (!b) return;
    // The globe with a status light in its corner.
    QPixmap pm = ButtonPicture("F1InternetButton").pixmap(20, 20);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    QColor light;
    switch (picture) {
    case NetPicture::ServerGood:
        light = QColor(40, 170, 60);
        break;
    case NetPicture::ServerBad:
        light = QColor(210, 40, 40);
        break;
    case NetPicture::PopFileProblem:
        light = QColor(230, 140, 20);
        break;
    case NetPicture::BackPressure:
        light = QColor(230, 210, 30);
        break;
    }
    g.setPen(QPen(Qt::black, 0.8));
    g.setBrush(light);
    // The circle ends at 12.5 + 6.5 = 19, and half the pen adds 0.4, so its outline stays inside
    // the 20 by 20 picture.
    g.drawEllipse(QRectF(12.5, 12.5, 6.5, 6.5));
    // Painting must be finished before the pixmap is handed to the icon.
    g.end();
    b->setIcon(QIcon(pm));
    // Records the state in a readable form, as it cannot easily be told from the icon's pixels.
    b->setProperty("netPicture", static_cast<int>(picture));
}

// Rebuilds the box, which drops the current choice. Species that are not native are skipped, so a
// position in the box is not a species index; InsertSpeciesName therefore returns the name.
void FillSpeciesBox(Program& p, const SimSettings& s) {
    QComboBox* c = Commands(p).Combo1();
    if (!c) return;
    c->clear();
    c->addItem(FromFileText(p.texts().TxtNone));
    for (int i = 0; i < s.SpeciesCount; ++i) {
        // Indexes 0 to 76 are accepted, which makes 77 entries. The loop goes on after the
        // message, so a count of 79 shows it twice.
        if (i > 76) {
            p.prompter().Ask("Exceeded number of native species.", Buttons::Ok, "", MessageIcon::None);
            continue;
        }
        if (s.Specie[i].Native) c->addItem(FromFileText(s.Specie[i].Name));
    }
}

// popup returns at once, unlike exec; the chosen entry arrives later in MenuClick through its own
// signal.
void ShowRobotPopup(Program& p) {
    Commands(p).Menu("popup")->popup(QCursor::pos());
}

} // namespace ostrel
