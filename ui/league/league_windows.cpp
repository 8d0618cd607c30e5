/*
 * Keeps two fixed-size windows, contest results and the league table, in step with state held in
 * the World. Data flows one way: Render copies ContestShown or LeagueShown into the widgets and
 * opens or closes the window to match the visible flag. Buttons and menu items act on the World or
 * the program's settings, and the view and win buttons then render again. The functions at the end
 * change World state where needed and redraw both windows through LeagueArea, so state must be set
 * before that call.
 */
#include "ui/league/league_windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "engine/numeric.h"
#include "net/contest.h"
#include "net/league.h"
#include "net/league_table_file.h"
#include "ui/main/program.h"
#include "ui/main/prompter.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

// Twips at the screen's 96 dots per inch.
constexpr int Px(int twips) {
    // Integer division drops any remainder: 5000 twips gives 333 pixels, 2700 gives 180.
    return twips / 15;
}

// Red sits in the lowest byte, then green, then blue, the reverse of the usual RRGGBB reading.
// 0x00004080 therefore becomes red 128, green 64, blue 0. The top byte is ignored.
QColor FromStored(int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

const QColor kLightText = FromStored(0x00C0E0FF);
const QColor kHighlight = FromStored(0x00000080);
const QColor kBrown = FromStored(0x00004080);
// The heading before any league has started.
const QString kNoLeagueCaption = "F1 Challange League";

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect where) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(where);
    return l;
}

// A null colour means no background of its own: auto-fill is switched off, so whatever the parent
// paints shows through. Both the Window and Button roles are set because labels read the first and
// push buttons the second.
void SetBackground(QWidget* wdg, const QColor* colour, const QColor& text) {
    QPalette pal = wdg->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    if (colour) {
        pal.setColor(QPalette::Window, *colour);
        pal.setColor(QPalette::Button, *colour);
    }
    wdg->setPalette(pal);
    wdg->setAutoFillBackground(colour != nullptr);
}

// The icon follows from the button set, so callers choose only the buttons.
Answer Ask(Program& p, const std::string& text, Buttons b, const std::string& title) {
    return p.prompter().Ask(text, b, title, IconFor(b));
}

// A negative number stands for "nothing to show" and gives an empty text, while 0 is still printed
// as "0".
QString NumberOrNothing(int16_t n) {
    return n < 0 ? QString() : QString::number(n);
}

// The result line: Winner1 (bold) and Winner.
std::pair<QString, QString> VerdictTexts(const World::ContestShownState& s) {
    static const QString kDraw = "Statistical Draw. Extending contest.";
    switch (s.verdict) {
    case World::ContestVerdict::Won:
        return {"Winner", FromFileText(s.winner)};
    case World::ContestVerdict::Extended:
        return {"No Winner", kDraw};
    case World::ContestVerdict::DefenderByDraw:
        return {"Win By Draw", kDraw};
    case World::ContestVerdict::None:
        break;
    }
    // With no verdict both texts are empty, which wipes an earlier result from the labels when
    // Render sets them.
    return {};
}

} // namespace

// --- Contest Results

ContestForm::ContestForm(Program& p) : QWidget(nullptr), p_(p) {
    setObjectName("Contest_Form");
    setWindowTitle("Contest Results");
    setFixedSize(Px(5000), Px(2700));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FromStored(0x00E0E0E0));
    setPalette(pal);
    setAutoFillBackground(true);

    MakeLabel(this, "Label2", "Round", QRect(8, 6, 44, 18));
    contests_ = MakeLabel(this, "Contests", "", QRect(54, 6, 30, 18));
    MakeLabel(this, "Label1", "of", QRect(86, 6, 16, 18));
    maxrounds_ = MakeLabel(this, "Maxrounds", "", QRect(104, 6, 30, 18));
    winner1_ = MakeLabel(this, "Winner1", "", QRect(140, 6, 80, 18));
    QFont bold = font();
    bold.setBold(true);
    winner1_->setFont(bold);
    winner_ = MakeLabel(this, "Winner", "", QRect(140, 24, 190, 18));

    MakeLabel(this, "RoName", "Robot Name", QRect(8, 46, 130, 18));
    MakeLabel(this, "Wins", "Wins", QRect(150, 46, 50, 18));
    MakeLabel(this, "PopLabel", "Population", QRect(200, 46, 70, 18));
    QLabel* insta = MakeLabel(this, "Label3", "InstaWin", QRect(274, 46, 56, 18));
    insta->setToolTip("Give this round to this robot.");

    // Slots count from 1, matching the index passed to ContestInstaWin and used for rows in
    // Render. Row 1 lies at y 66 and row 5 at y 146, ending at 164 inside the 180-pixel window.
    for (int i = 1; i <= 5; ++i) {
        const int y = 46 + i * 20;
        const QString n = QString::number(i);
        names_[i] = MakeLabel(this, "Robname" + n, "", QRect(8, y, 140, 18));
        names_[i]->setFont(bold);
        wins_[i] = MakeLabel(this, i == 1 ? QString("wins1") : "Wins" + n, "", QRect(150, y, 50, 18));
        pops_[i] = MakeLabel(this, "Pop" + n, "", QRect(200, y, 70, 18));
        auto* b = new QPushButton("W", this);
        b->setObjectName("Option1(" + n + ")");
        b->setGeometry(284, y, 24, 18);
        b->setToolTip("Give this round to this robot.");
        // The row number is captured by value because the loop variable is gone by the time a
        // click arrives.
        connect(b, &QPushButton::clicked, this, [this, i] {
            ContestInstaWin(p_.world(), i);
            Render();
        });
        buttons_[i] = b;
    }
}

void ContestForm::Render() {
    const World::ContestShownState& s = p_.world().ContestShown;
    contests_->setText(NumberOrNothing(s.round));
    maxrounds_->setText(NumberOrNothing(s.rounds));
    const auto [verdict, winner] = VerdictTexts(s);
    winner1_->setText(verdict);
    winner_->setText(winner);
    for (int i = 1; i <= 5; ++i) {
        // A slot without a name is an empty row without its button.
        const World::ContestSlot& row = s.rows[i];
        const bool named = !row.robname.empty();
        names_[i]->setText(FromFileText(row.robname));
        if (named) {
            // Only a named row gets its colour; an unnamed one may keep an old colour, which
            // doesn't show because its text is empty.
            QPalette pal = names_[i]->palette();
            pal.setColor(QPalette::WindowText, FromStored(row.color));
            names_[i]->setPalette(pal);
        }
        wins_[i]->setText(named ? QString::number(row.wins) : QString());
        pops_[i]->setText(named ? QString::number(row.pop) : QString());
        buttons_[i]->setVisible(named);
    }
    // The World's flag decides whether the window is open, so code elsewhere opens it by setting
    // the flag and rendering.
    if (s.visible && !isVisible()) show();
    if (!s.visible && isVisible()) hide();
}

void ContestForm::closeEvent(QCloseEvent* e) {
    // Without clearing the flag, the next Render would open the window again right after the user
    // closed it.
    p_.world().ContestShown.visible = false;
    QWidget::closeEvent(e);
}

// --- League Table

LeagueForm::LeagueForm(Program& p) : QWidget(nullptr), p_(p) {
    setObjectName("LeagueForm");
    setWindowTitle("League Table");
    setFixedSize(Px(9240), Px(6500));

    auto* bar = new QMenuBar(this);
    bar->setObjectName("menuBar");
    QMenu* file = bar->addMenu("File");
    file->setObjectName("File");
    QAction* save = file->addAction("Save");
    save->setObjectName("Save");
    QAction* reset = file->addAction("Reset");
    reset->setObjectName("Reset");
    connect(save, &QAction::triggered, this, [this] { Save_Click(); });
    connect(reset, &QAction::triggered, this, [this] { Reset_Click(); });
    bar->setGeometry(0, 0, width(), 22);

    const int top = 30;
    f1Option_ = new QPushButton(kNoLeagueCaption, this);
    f1Option_->setObjectName("F1ChallengeOption");
    challengersOption_ = new QPushButton("Challengers", this);
    challengersOption_->setObjectName("ChallengersOption");
    // Auto-exclusive buttons under one parent act like radio buttons: checking one unchecks the
    // other, so Render has to check only the active one.
    for (QPushButton* b : {f1Option_, challengersOption_}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFlat(true);
        SetBackground(b, &kBrown, kLightText);
    }
    f1Option_->setGeometry(10, top, 260, 28);
    challengersOption_->setGeometry(width() - 170, top, 160, 28);
    f1Option_->setChecked(true);
    // The handlers listen to clicked, not toggled: setChecked in Render doesn't emit clicked, so
    // rendering can't set off another view change.
    connect(f1Option_, &QPushButton::clicked, this, [this] {
        LeaguePlacesView(p_.world());
        Render();
    });
    connect(challengersOption_, &QPushButton::clicked, this, [this] {
        LeagueChallengersView(p_.world());
        Render();
    });

    // The table fills down each column of ten before moving right. With a width of 616, colWidth
    // is 198, so index 17 lands in column 1, row 7, at x 208 and y 270, and is numbered 18.
    const int colWidth = (width() - 20) / 3;
    for (int i = 0; i < 30; ++i) {
        const int x = 10 + (i / 10) * colWidth;
        const int y = top + 44 + (i % 10) * 28;
        const QString n = QString::number(i);
        numbers_[i] = MakeLabel(this, "Label2(" + n + ")", QString::number(i + 1), QRect(x, y, 26, 22));
        numbers_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        names_[i] = MakeLabel(this, "Robname1(" + n + ")", "", QRect(x + 32, y, colWidth - 44, 22));
        SetBackground(numbers_[i], nullptr, kLightText);
        SetBackground(names_[i], nullptr, kLightText);
    }
    const int bottom = top + 44 + 10 * 28 + 12;
    QLabel* label1 = MakeLabel(this, "Label1", "Current Challenger:", QRect(10, bottom, 150, 24));
    SetBackground(label1, nullptr, kLightText);
    // The current challenger uses index 30 of the same name array, after the thirty ranked places,
    // and has no number label.
    names_[30] = MakeLabel(this, "Robname1(30)", "", QRect(164, bottom, 240, 24));
    SetBackground(names_[30], &kBrown, kLightText);
    QFont f = font();
    f.setBold(true);
    for (QWidget* wdg : {static_cast<QWidget*>(f1Option_), static_cast<QWidget*>(challengersOption_),
                         static_cast<QWidget*>(label1), static_cast<QWidget*>(names_[30])})
        wdg->setFont(f);
}

void LeagueForm::paintEvent(QPaintEvent*) {
    // The picture behind the labels: a night field with the lanes of the ladder.
    QPainter g(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(20, 24, 48));
    sky.setColorAt(1, QColor(60, 30, 20));
    g.fillRect(rect(), sky);
    g.setPen(QPen(QColor(90, 70, 50), 1));
    // This repeats the column width from the constructor, and the offsets below follow its layout
    // too; change them together or the lines will cut through the labels. The two dividers fall at
    // x 204 and 402.
    const int colWidth = (width() - 20) / 3;
    for (int c = 1; c < 3; ++c)
        g.drawLine(10 + c * colWidth - 4, 70, 10 + c * colWidth - 4, 70 + 10 * 28);
    g.setPen(QPen(QColor(80, 60, 40), 1, Qt::DotLine));
    for (int r = 0; r <= 10; ++r)
        g.drawLine(10, 72 + r * 28, width() - 10, 72 + r * 28);
}

void LeagueForm::Render() {
    const World::LeagueShownState& s = p_.world().LeagueShown;
    f1Option_->setText(s.started ? FromFileText(s.league + " Challenge League") : kNoLeagueCaption);
    (s.placesView ? f1Option_ : challengersOption_)->setChecked(true);
    // The bound is inclusive so that the challenger at index 30 gets its text in the same pass.
    for (int i = 0; i <= 30; ++i) {
        const auto& l = s.entries[i];
        names_[i]->setText(FromFileText(ContestName(l.name)));
        // Visibility and highlight apply to the ranked places only; the challenger label stays
        // shown on its brown background. Passing null for a place that isn't highlighted removes a
        // highlight left from an earlier Render.
        if (i < 30) {
            names_[i]->setVisible(l.visible);
            numbers_[i]->setVisible(l.visible);
            SetBackground(names_[i], l.highlighted ? &kHighlight : nullptr, kLightText);
        }
    }
    if (s.visible && !isVisible()) show();
    if (!s.visible && isVisible()) hide();
}

void LeagueForm::Save_Click() {
    World& w = p_.world();
    // A result of -1 skips the success message; the window is rendered either way.
    if (SaveLeagueTable(w, w.LeagueName) != -1)
        Ask(p_, "League file saved successfully.", Buttons::Ok, "Saving league...");
    Render();
}

void LeagueForm::Reset_Click() {
    // Nothing is touched unless the answer is Yes.
    if (Ask(p_, "This will reload all league settings, losing current results.  Are you sure?",
            Buttons::YesNo, "Reset League") == Answer::Yes)
        SettingsStartNew(p_);
}

void LeagueForm::closeEvent(QCloseEvent* e) {
    // As in the contest window, the flag must drop here or the next Render would bring the table
    // back.
    p_.world().LeagueShown.visible = false;
    QWidget::closeEvent(e);
}

// --- the family's area and entry points

LeagueArea::LeagueArea(Program& p) : contest(new ContestForm(p)), league(new LeagueForm(p)) {}

// Both windows are created without a Qt parent, so Qt won't delete them and the area has to.
LeagueArea::~LeagueArea() {
    delete contest;
    delete league;
}

void LeagueArea::Render() {
    contest->Render();
    league->Render();
}

void ShowLeagueTable(Program& p) {
    // The flag comes first because Render is what actually shows the window.
    p.world().LeagueShown.visible = true;
    p.Area<LeagueArea>(AreaId::League).Render();
}

void StartLeagueOnStart(Program& p) {
    World& w = p.world();
    w.LeagueMode = kTrue;
    LoadChallengersFromSpecies(w);
    // Read before StartLeague, which may clear the flag. The check box is unticked only if the
    // flag was set before and is zero afterwards; a rerun that is still pending keeps its tick.
    const bool rerun = w.LeagueRerun != 0;
    StartLeague(w);
    if (rerun && !w.LeagueRerun) UntickRerunCheck(p);
    LeaguePlacesView(w);
    p.Area<LeagueArea>(AreaId::League).Render();
}

// Redraws both windows without altering the World, so callers update the shown state first.
void ContestWindowsChanged(Program& p) {
    p.Area<LeagueArea>(AreaId::League).Render();
}

} // namespace ostrel
