// The toolbar strip of the main window: the 25 buttons with the graph drop-down, the species
// box, the lock, sun and internet buttons, the zoom buttons and the contest picture; and the
// zoom steps they drive.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>

#include "engine/lineage.h"
#include "engine/numeric.h"
#include "storage/database.h"
#include "ui/main/commands.h"
#include "ui/main/file_dialogs.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"
#include "ui/main/zoom.h"

namespace ostrel {

// The position of a row is part of its meaning: BuildToolbar makes one action per row, separators
// and the placeholder included, and ToolbarButton(int) counts them from 1, so "play" is place 5
// and "Ignore" place 25. Inserting or moving a row shifts the places behind it. The keys are
// matched literally, case included, in ButtonPicture and Toolbar1_ButtonClick, so a renamed key
// must change there too.
const std::array<ToolbarButtonSpec, 25>& ToolbarButtons() {
    static const std::array<ToolbarButtonSpec, 25> b = {{
        {"newsim", "button", "Start a new simulation"},
        {"loadsim", "button", "Load a previously saved simulation"},
        {"savesim", "button", "Save the current simulation"},
        {"", "separator", ""},
        {"play", "button", "Play simulation"},
        {"cycle", "button", "Calculate a single cycle"},
        {"stop", "button", "Pause simulation"},
        {"", "separator", ""},
        {"limit", "button", "Limits speed to 15 cycles/sec"},
        {"fast", "check", "Toggle fast mode"},
        {"Flickermode", "button", "Toggle Flickermode. Faster but flickery."},
        {"noskin", "check", ""},
        {"nopoff", "check", "Turns off bot explosion poffs"},
        {"Novideo", "button", "Turns off graphical display for the utmost speed."},
        {"", "separator", ""},
        {"insert", "check", "Toggle robot insertion mode"},
        {"", "placeholder", ""},
        {"best", "button", "Find the most successful robot"},
        {"graph", "dropdown", "Select graph to display"},
        {"", "separator", ""},
        {"snapshot", "button", "capture data on all living robots"},
        {"smileymode", "button", "SmileyMode"},
        {"", "separator", ""},
        {"Stealth", "button", ""},
        {"Ignore", "button", "The program will attempt to ignore errors"},
    }};
    return b;
}

// Each row gives the menu text, the key, the graph kind and the window title. The kind is the
// number handed to NewGraph and does not follow the row order: "avgmutlen" is the third row but
// kind 8. Kind 0 marks rows that open no graph, and the text "-" makes a separator.
const std::array<GraphEntrySpec, 18>& GraphEntries() {
    static const std::array<GraphEntrySpec, 18> g = {{
        {"Population graph", "pop", 1, "Populations"},
        {"Average mutations", "avgmut", 2, "Mutations (Species Average)"},
        {"Average mutations/DNA len", "avgmutlen", 8, "Mutations/DNA len (Species Average)"},
        {"Average Age", "avgage", 3, "Average Age (hundreds of cycles)"},
        {"Average Descendents", "avgsons", 4, "Offspring (Species Average)"},
        {"Average Energy", "avgnrg", 5, "Energy (Species Average)"},
        {"Average DNA length", "avglen", 6, "DNA length (Species Average)"},
        {"Average DNA conditions", "avgcond", 7, "DNA Cond statements (Species Average)"},
        {"Total Energy", "simnrg", 9, "Total Energy/Species (x1000)"},
        {"Dynamic Cost Stats", "autocost", 10, "Dynamic Costs"},
        {"Species Diversity", "speciesdiversity", 11, "Species Diversity"},
        {"Genetic Distance (Maximum)", "maxgeneticdistance", 14, "Genetic Distance (Maximum)"},
        {"Generational Distance (Maximum)", "maxgenerationaldistance", 15, "Generational Distance (Maximum)"},
        {"-", "", 0, ""},
        {"Internet Species Populations", "internetpopulation", 12, "Internet Species Populations"},
        {"Internet Sim Populations", "internetsimpopulations", 13, "Internet Sim Populations"},
        {"-", "", 0, ""},
        {"Reset all graphs", "resgraph", 0, ""},
    }};
    return g;
}

namespace {

// A Qt button answers only the left mouse button; a zoom button holds on any of them.
class AnyButtonHold : public QObject {
  public:
    // The button becomes the QObject parent, so the filter is deleted together with the button it
    // watches and needs no other owner.
    AnyButtonHold(QToolButton* button, std::function<void()> press, std::function<void()> release)
        : QObject(button), button_(button), press_(std::move(press)), release_(std::move(release)) {}

  protected:
    // Returning true swallows the event, so the button never sees it; false lets it pass on. A
    // double click counts as a press because Qt sends it in place of the second press of a quick
    // pair; without it the second of two fast right clicks would not zoom.
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        // The type is tested before the cast below, since only a mouse event may be treated as a
        // QMouseEvent. A disabled button is left alone, as the filter sees events before the
        // button can refuse them.
        if (o != button_ || !button_->isEnabled() ||
            (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
             t != QEvent::MouseButtonRelease))
            return false;
        // The left button keeps the button's own pressed and released signals.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) return false;
        // press_ runs ZoomButtonPressed, which returns only once the hold is over. The release
        // therefore comes through this filter again, nested inside the press call that is still
        // running.
        if (t == QEvent::MouseButtonRelease)
            release_();
        else
            press_();
        return true;
    }

  private:
    QToolButton* button_;
    std::function<void()> press_, release_;
};

} // namespace

// The button pictures, drawn here: a few strokes on 20 x 20 pixels.
QIcon ButtonPicture(const std::string& key) {
    // A new pixmap has undefined contents, so it is cleared to transparent before any stroke. A
    // key that matches no branch below leaves it that way and gives a blank icon.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 40, 110), accent(200, 60, 40), green(40, 150, 60);
    g.setPen(QPen(ink, 1.6));
    // Only the inside of the path is filled; the pen is not used, so these shapes have no outline.
    auto triangle = [&](QPointF a, QPointF b, QPointF c, QColor fill) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        g.fillPath(path, fill);
    };
    // Texts longer than two characters get the smaller font so that they fit into 20 pixels; "!"
    // and "F1" both use size 11.
    auto text = [&](const QString& t, QColor c) {
        QFont f = g.font();
        f.setPixelSize(t.size() > 2 ? 8 : 11);
        f.setBold(true);
        g.setFont(f);
        g.setPen(c);
        g.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, t);
    };
    if (key == "newsim") {
        g.drawRect(4, 2, 11, 15);
        g.fillRect(QRectF(9, 8, 2, 6), accent);
        g.fillRect(QRectF(7, 10, 6, 2), accent);
    } else if (key == "loadsim") {
        g.drawRect(2, 7, 15, 10);
        g.drawLine(2, 7, 6, 4);
        g.drawLine(6, 4, 10, 4);
        triangle({10, 9}, {16, 9}, {13, 13}, green);
    } else if (key == "savesim") {
        g.drawRect(3, 3, 14, 14);
        g.fillRect(QRectF(6, 3, 8, 5), ink);
        g.drawRect(6, 11, 8, 6);
    } else if (key == "play") {
        triangle({5, 3}, {17, 10}, {5, 17}, green);
    } else if (key == "cycle") {
        triangle({3, 4}, {11, 10}, {3, 16}, green);
        g.fillRect(QRectF(13, 4, 3, 12), ink);
    } else if (key == "stop") {
        g.fillRect(QRectF(5, 4, 3, 12), accent);
        g.fillRect(QRectF(12, 4, 3, 12), accent);
    } else if (key == "limit") {
        g.drawEllipse(QRectF(3, 3, 14, 14));
        g.drawLine(10, 10, 10, 5);
        g.drawLine(10, 10, 14, 12);
    } else if (key == "fast") {
        triangle({2, 4}, {10, 10}, {2, 16}, ink);
        triangle({10, 4}, {18, 10}, {10, 16}, ink);
    } else if (key == "Flickermode") {
        g.drawLine(11, 2, 6, 11);
        g.drawLine(6, 11, 13, 9);
        g.drawLine(13, 9, 8, 18);
    } else if (key == "noskin") {
        g.drawEllipse(QRectF(4, 4, 12, 12));
        g.setPen(QPen(accent, 1.6));
        g.drawLine(3, 17, 17, 3);
    } else if (key == "nopoff") {
        g.setPen(QPen(accent, 1.4));
        // Eight rays, 45 degrees apart, run from radius 3 to radius 8 around the centre (10, 10).
        // Ray 0 goes from (13, 10) to (18, 10); since y grows downwards, ray 2 points down.
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265 / 4;
            g.drawLine(QPointF(10 + 3 * std::cos(a), 10 + 3 * std::sin(a)),
                       QPointF(10 + 8 * std::cos(a), 10 + 8 * std::sin(a)));
        }
    } else if (key == "Novideo") {
        g.drawRect(2, 4, 16, 11);
        g.setPen(QPen(accent, 1.6));
        g.drawLine(3, 17, 17, 3);
    } else if (key == "insert") {
        g.drawEllipse(QRectF(2, 6, 10, 10));
        g.fillRect(QRectF(14, 2, 2, 8), green);
        g.fillRect(QRectF(11, 5, 8, 2), green);
    } else if (key == "best") {
        QPainterPath star;
        // The ten corners lie 36 degrees apart and alternate between radius 8.5 (tips) and 3.5
        // (notches). Starting at -90 degrees puts the first tip at the top, at (10, 1.5).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.5 : 8.5, a = -3.14159265 / 2 + i * 3.14159265 / 5;
            const QPointF pt(10 + r * std::cos(a), 10 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        g.fillPath(star, QColor(220, 170, 30));
    } else if (key == "graph") {
        g.drawLine(3, 17, 17, 17);
        g.drawLine(3, 17, 3, 3);
        g.setPen(QPen(accent, 1.6));
        g.drawPolyline(QPolygonF({QPointF(4, 14), QPointF(8, 9), QPointF(12, 12), QPointF(17, 4)}));
    } else if (key == "snapshot") {
        g.drawRect(2, 6, 16, 11);
        g.drawRect(7, 3, 6, 3);
        g.drawEllipse(QRectF(6.5, 8.5, 7, 7));
    } else if (key == "smileymode") {
        g.drawEllipse(QRectF(2, 2, 16, 16));
        g.drawPoint(7, 8);
        g.drawPoint(13, 8);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 200 and spanning 140 degrees ends at 340, which is the lower part of the
        // ellipse: the mouth.
        g.drawArc(QRectF(6, 7, 8, 7), 200 * 16, 140 * 16);
    } else if (key == "Stealth") {
        g.drawRect(2, 13, 16, 5);
        g.fillRect(QRectF(13, 14, 4, 3), green);
        triangle({6, 3}, {14, 3}, {10, 10}, ink);
    } else if (key == "Ignore") {
        text("!", accent);
    } else if (key == "ZoomLock") {
        g.drawRect(5, 9, 10, 8);
        // A span of 180 degrees from 0 draws only the upper half of the ellipse. It ends at y = 8,
        // just above the body of the lock.
        g.drawArc(QRectF(6.5, 3, 7, 10), 0, 180 * 16);
    } else if (key == "SunButton") {
        g.setBrush(QColor(240, 200, 40));
        g.drawEllipse(QRectF(6, 6, 8, 8));
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265 / 4;
            g.drawLine(QPointF(10 + 5.5 * std::cos(a), 10 + 5.5 * std::sin(a)),
                       QPointF(10 + 8.5 * std::cos(a), 10 + 8.5 * std::sin(a)));
        }
    } else if (key == "F1InternetButton") {
        g.drawEllipse(QRectF(2, 2, 16, 16));
        g.drawEllipse(QRectF(6, 2, 8, 16));
        g.drawLine(2, 10, 18, 10);
    } else if (key == "czin" || key == "czo") {
        // Both zoom pictures share the lens, the thicker handle and the horizontal bar; the
        // upright stroke added for "czin" turns the minus into a plus.
        g.drawEllipse(QRectF(2, 2, 11, 11));
        g.setPen(QPen(ink, 2.4));
        g.drawLine(11, 11, 17, 17);
        g.setPen(QPen(ink, 1.6));
        g.drawLine(5, 7, 10, 7);
        if (key == "czin") g.drawLine(7, 5, 7, 10);
    } else if (key == "program") {
        // The program's own icon: a robot with its eye.
        g.setBrush(QColor(30, 40, 110));
        g.drawEllipse(QRectF(2, 2, 16, 16));
        g.setBrush(QColor(240, 200, 40));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(11, 6, 5, 5));
    } else if (key == "F1Piccy") {
        text("F1", accent);
    }
    // Painting is closed before the pixmap is passed on, because the painter must not still be
    // active on a pixmap the icon takes over.
    g.end();
    return QIcon(pm);
}

// Creates the widgets and actions that the other methods here reach through member pointers, so it
// has to run before any of them. What it creates is parented to the toolbar, which deletes it. The
// rows of ToolbarButtons come first; the lock, sun, internet, zoom and contest widgets follow and
// are not entered in buttons_.
void MainCommands::BuildToolbar() {
    QMainWindow& win = p_.window();
    toolbar_ = win.addToolBar("Toolbar");
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(20, 20));
    for (const ToolbarButtonSpec& b : ToolbarButtons()) {
        const std::string style = b.style;
        const std::string key = b.key;
        QAction* a = nullptr;
        if (style == "separator") {
            a = toolbar_->addSeparator();
        } else if (style == "placeholder") {
            // The box is created without entries; FillSpeciesBox is the command that fills it.
            combo_ = new QComboBox(toolbar_);
            combo_->setObjectName("Combo1");
            combo_->setToolTip("Select the species for robot insertion");
            // 1500 twips.
            combo_->setFixedWidth(100);
            // addWidget returns an action that stands for the box, so the placeholder row keeps
            // its place in buttons_ like any other.
            a = toolbar_->addWidget(combo_);
        } else {
            a = new QAction(ButtonPicture(key), FromFileText(key), toolbar_);
            a->setObjectName(FromFileText("Toolbar1_" + key));
            a->setToolTip(QString::fromUtf8(b.tooltip));
            // Plain buttons that show a pressed state are checkable too; their handler
            // sets the state from the variable.
            a->setCheckable(style == "check" || key == "limit" || key == "Flickermode" || key == "Novideo" ||
                            key == "Ignore");
            if (style == "dropdown") {
                auto* menu = new QMenu(toolbar_);
                menu->setObjectName("graphMenu");
                for (const GraphEntrySpec& e : GraphEntries()) {
                    // The text is turned into a std::string because comparing the bare pointers
                    // would compare addresses. Separators are skipped before the map is filled, so
                    // their empty key never enters graphEntries_.
                    if (std::string(e.text) == "-") {
                        menu->addSeparator();
                        continue;
                    }
                    QAction* ge = menu->addAction(QString::fromUtf8(e.text));
                    ge->setObjectName(e.key);
                    graphEntries_[e.key] = ge;
                    const std::string gk = e.key;
                    QObject::connect(ge, &QAction::triggered, [this, gk] { Toolbar1_ButtonMenuClick(gk); });
                }
                a->setMenu(menu);
            }
            toolbar_->addAction(a);
            if (style == "dropdown") {
                // The tool button exists only after the action has been added, so the popup mode
                // cannot be set earlier. In this mode the arrow opens the menu, while a click on
                // the button itself triggers the action; Toolbar1_ButtonClick has no branch for
                // "graph", so that click does nothing.
                if (auto* tb = qobject_cast<QToolButton*>(toolbar_->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            }
            QObject::connect(a, &QAction::triggered, [this, key] { Toolbar1_ButtonClick(key); });
        }
        // ToolbarButton(key) finds an action by this property. Separators and the placeholder
        // carry an empty key.
        a->setProperty("key", FromFileText(key));
        a->setProperty("style", FromFileText(style));
        buttons_.push_back(a);
    }

    // The name serves both as object name and as the key for ButtonPicture, so the two must stay
    // equal.
    auto pictureButton = [&](const char* name, const char* tip, bool checkable) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(name);
        b->setIcon(ButtonPicture(name));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(QString::fromUtf8(tip));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        toolbar_->addWidget(b);
        return b;
    };
    toolbar_->addSeparator();
    zoomLock_ = pictureButton("ZoomLock",
                              "Locks and unlocks being able to lock at areas outside of the arena.", true);
    // clicked is emitted for a user's click but not by setChecked, so setting the lock from code
    // does not run the handler.
    QObject::connect(zoomLock_, &QToolButton::clicked, [this] { ZoomLock_Click(); });
    sun_ = pictureButton("SunButton", "Toggles the Sun", true);
    // Setting the state from the vegetable feeding raises the same handler.
    QObject::connect(sun_, &QToolButton::toggled, [this] { SunButton_Click(); });
    f1Button_ = pictureButton("F1InternetButton", "Toggles Internet Mode", true);
    QObject::connect(f1Button_, &QToolButton::clicked, [this] { F1InternetButton_Click(); });
    czo_ = pictureButton("czo", "Zoom out", false);
    czin_ = pictureButton("czin", "Zoom in", false);
    // A zoom lasts as long as the button is held, so both ends of the hold are connected. These
    // signals cover the left button; the filters installed below cover the others.
    QObject::connect(czin_, &QToolButton::pressed, [this] { ZoomButtonPressed(true); });
    QObject::connect(czo_, &QToolButton::pressed, [this] { ZoomButtonPressed(false); });
    QObject::connect(czin_, &QToolButton::released, [this] { ZoomButtonReleased(); });
    QObject::connect(czo_, &QToolButton::released, [this] { ZoomButtonReleased(); });
    // A right press zooms; the toolbar's own menu must not open over it.
    czin_->setContextMenuPolicy(Qt::PreventContextMenu);
    czo_->setContextMenuPolicy(Qt::PreventContextMenu);
    czin_->installEventFilter(new AnyButtonHold(
        czin_, [this] { ZoomButtonPressed(true); }, [this] { ZoomButtonReleased(); }));
    czo_->installEventFilter(new AnyButtonHold(
        czo_, [this] { ZoomButtonPressed(false); }, [this] { ZoomButtonReleased(); }));
    // The zoom buttons start out disabled, and while they are, the filters ignore presses as well.
    czin_->setEnabled(false);
    czo_->setEnabled(false);
    piccy_ = new QLabel(toolbar_);
    piccy_->setObjectName("F1Piccy");
    piccy_->setPixmap(ButtonPicture("F1Piccy").pixmap(20, 20));
    piccy_->setToolTip("Contest conditions in force");
    // The action is kept because the visibility of a widget inside a toolbar has to be changed
    // through its action, not through the widget.
    piccyAction_ = toolbar_->addWidget(piccy_);
    piccyAction_->setObjectName("F1PiccyAction");
    piccyAction_->setVisible(false);

    // The button is down when the display is off, hence the negation. This shows the state the
    // world already has when the toolbar is built.
    SetPressed("Novideo", !p_.world().visualize);
    // A window with no icon of its own reports the application's, so the drawn picture is used
    // only when neither is set.
    if (win.windowIcon().isNull()) win.setWindowIcon(ButtonPicture("program"));
}

// Places count from 1 and include separators: place 5 gives buttons_[4], "play". 0, negative
// numbers and places past the end give nullptr.
QAction* MainCommands::ToolbarButton(int place) const {
    if (place < 1 || place > int(buttons_.size())) return nullptr;
    return buttons_[size_t(place - 1)];
}

// An empty key is refused first, because it would otherwise match the first separator. An unknown
// key also gives nullptr, so callers must check the result.
QAction* MainCommands::ToolbarButton(const std::string& key) const {
    if (key.empty()) return nullptr;
    for (QAction* a : buttons_)
        if (ToFileText(a->property("key").toString()) == key) return a;
    return nullptr;
}

QAction* MainCommands::GraphEntry(const std::string& key) const {
    auto it = graphEntries_.find(key);
    return it == graphEntries_.end() ? nullptr : it->second;
}

// setChecked does not emit triggered, so this can be called from inside Toolbar1_ButtonClick
// without running it again. A key without a button is ignored.
void MainCommands::SetPressed(const std::string& key, bool pressed) {
    if (QAction* a = ToolbarButton(key)) a->setChecked(pressed);
}

// Runs the command of one button by its key; an unknown key does nothing. Qt has already flipped a
// checkable button when this runs. Branches that call SetPressed overwrite that mark with the
// variable's new value; the check-style ones change just their variable and leave the mark to Qt.
void MainCommands::Toolbar1_ButtonClick(const std::string& key) {
    World& w = p_.world();
    DisplaySwitches& sw = p_.switches();
    if (key == "newsim") {
        HideNotificationWindow(p_);
        // The dialog is opened modally on the tab it last showed, so the call returns when it
        // closes and only then can the cancel state be read. The simulation view is shown unless
        // the user cancelled.
        OpenSettingsDialog(p_, -1, true);
        if (!SettingsDialogCancelled(p_)) p_.window().simView()->show();
    } else if (key == "loadsim") {
        p_.LoadSimDialog("");
    } else if (key == "savesim") {
        // Cleared before the dialog opens, so a value left by another kind of save does not carry
        // over into this one.
        w.SaveWithoutMutations = kFalse;
        SaveSimDialog(p_);
    } else if (key == "play") {
        w.GeneTrace = kFalse;
        // The flags are set before the run is scheduled, so the run finds them already on. The
        // "stop" branch clears the same two flags.
        w.Active = kTrue;
        w.SecTimerOn = kTrue;
        Unfocus(p_);
        p_.ScheduleRun();
    } else if (key == "cycle") {
        w.GeneTrace = kFalse;
        ConsoleCycle(p_, 1);
    } else if (key == "stop") {
        w.GeneTrace = kFalse;
        w.Active = kFalse;
        w.SecTimerOn = kFalse;
    } else if (key == "limit") {
        w.limitgraphics = Truth(!w.limitgraphics);
        SetPressed(key, w.limitgraphics != 0);
    } else if (key == "fast") {
        w.oneonten = Truth(!w.oneonten);
    } else if (key == "Flickermode") {
        sw.Flickermode = !sw.Flickermode;
        SetPressed(key, sw.Flickermode);
    } else if (key == "noskin") {
        w.dispskin = Truth(!w.dispskin);
    } else if (key == "nopoff") {
        w.nopoff = Truth(!w.nopoff);
    } else if (key == "Novideo") {
        w.visualize = Truth(!w.visualize);
        // Pressed means no picture, the opposite of visualize. The "video off" label follows the
        // same sense, and a redraw is needed only when the display comes back.
        SetPressed(key, !w.visualize);
        p_.window().simView()->VideoOffLabel()->setVisible(!w.visualize);
        if (w.visualize) RedrawIfShown();
    } else if (key == "insert") {
        // The simulation window inserts on a click while the mode is on.
        SetInsertionMode(p_, !insrob);
    } else if (key == "best") {
        // Without a simulation there is no robot to pick, so the focus is left unchanged.
        if (p_.simulationExists()) w.FocusRobot = int16_t(fittest(w));
    } else if (key == "snapshot") {
        SaveSnapshot(w);
    } else if (key == "smileymode") {
        sw.Smileys = !sw.Smileys;
        RedrawIfShown();
    } else if (key == "Stealth") {
        HideToTray();
    } else if (key == "Ignore") {
        w.ignoreerror = Truth(!w.ignoreerror);
        SetPressed(key, w.ignoreerror != 0);
    }
}

// "resgraph" is handled first and asks for confirmation; any answer but Ok leaves the graphs
// alone. Other keys are looked up in GraphEntries: "avgage" opens kind 3 with that row's title.
void MainCommands::Toolbar1_ButtonMenuClick(const std::string& key) {
    if (key == "resgraph") {
        if (p_.prompter().Ask("Are you sure you want to reset graphs?", Buttons::OkCancel, "",
                              MessageIcon::None) == Answer::Ok) {
            ResetGraphs(p_);
            // Kind 0 feeds all kinds that have a window, so the graphs get new data right after
            // the reset.
            FeedGraph(p_, 0);
        }
        return;
    }
    // The test for a positive kind keeps out separators and the reset row, whose 0 is not a graph.
    for (const GraphEntrySpec& e : GraphEntries())
        if (e.kind > 0 && key == e.key) NewGraph(p_, e.kind, e.title);
}

// A pressed button means night, so Daytime gets the negated state. As this hangs on toggled, it
// also runs when code changes the button.
void MainCommands::SunButton_Click() {
    p_.world().A().Daytime = Truth(!sun_->isChecked());
}

void MainCommands::F1InternetButton_Click() {
    // The switch sets the button itself; a click it raised must not run it again.
    if (p_.handlingMenuItem()) return;
    // Qt flipped the button before this handler ran. Flipping it back restores the state before
    // the click, so that F1Internet_Click alone decides what it shows, even if the switch does not
    // go through.
    f1Button_->setChecked(!f1Button_->isChecked());
    p_.F1Internet_Click();
}

// --- zoom ----------------------------------------------------------------------------------

namespace {

// A twip is 1/1440 inch, so at 96 pixels per inch one pixel is 15 twips; the 1500 twips of the
// species box are 100 pixels the same way.
constexpr double kTwipsPerPixel = 15;

} // namespace

// When the step reports false, nothing is announced or redrawn. Otherwise the new extent is
// announced before the redraw.
void MainCommands::ZoomIn() {
    if (!ZoomInStep(p_.view(), p_.world())) return;
    p_.ViewExtentChanged();
    RedrawIfShown();
}

// The step gets the lock state, read from the button itself, and the field size along with the
// view.
void MainCommands::ZoomOut() {
    const SimSettings& s = p_.world().A();
    if (!ZoomOutStep(p_.view(), zoomLock_->isChecked(), s.FieldWidth, s.FieldHeight)) return;
    p_.ViewExtentChanged();
    RedrawIfShown();
}

// The body runs before the first test, so even the shortest click zooms one step. Both zoom
// buttons share zoomButtonHeld, which is set before the loop so that a release during Yield can
// clear it.
void MainCommands::ZoomButtonPressed(bool in) {
    zoomButtonHeld = true;
    // One step per pass through the event loop until the button is let go.
    do {
        if (in)
            ZoomIn();
        else
            ZoomOut();
        // The release event is delivered during this call; without it the flag would never clear
        // and the loop would not end. The test for ended() stops the loop when the program quits
        // while a button is still held.
        p_.world().host->Yield();
    } while (zoomButtonHeld && !p_.ended());
}

// Only clears the flag; the loop in ZoomButtonPressed notices it after its current Yield.
void MainCommands::ZoomButtonReleased() {
    zoomButtonHeld = false;
}

// Copies the button's state to the switches and passes the screen size to the view in twips: 1920
// x 1080 pixels become 28800 x 16200. If the window has no screen, 1024 x 768 is used.
void MainCommands::ZoomLock_Click() {
    const bool pressed = zoomLock_->isChecked();
    p_.switches().ZoomLock = pressed;
    QScreen* screen = p_.window().screen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    ZoomLockChanged(p_.view(), pressed, size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel);
}

} // namespace ostrel
