/*
 * Shows one robot's values in a column of labels, with a pane on the right for its DNA, memory or
 * mutation log. The constructor builds the labels from a table and files each value label in
 * values_ by name; infoupdate later writes through those names. The pane is already in place
 * beyond the window's right edge, so opening and closing it is only a change of width. The flags
 * enlarged and showingMemory tell infoupdate whether the memory listing is in view and has to be
 * rewritten with the values. The buttons work on whatever robot has the focus at the moment of the
 * click.
 */
#include "ui/robot/details_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "engine/births.h"
#include "engine/lineage.h"
#include "engine/vector.h"
#include "engine/world.h"
#include "genome/dna_text.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/texts.h"
#include "ui/main/windows.h"
#include "ui/robot/number_text.h"

namespace ostrel {
namespace {

// Captions run from x 4 to 114 and values start at 116. Row r begins at 4 + 16 * r, so row 22
// begins at 356.
constexpr int kRowHeight = 16;
constexpr int kTop = 4;
constexpr int kValueX = 116;

QString Q(const std::string& s) {
    return FromFileText(s);
}

} // namespace

DetailsWindow::DetailsWindow(Program& p) : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), p_(p) {
    setObjectName("datirob");
    setProperty(kTagProperty, "15000");
    setWindowTitle("Robot data");
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);

    // One line of the table is a caption, its object name, its text tag and the object name of the
    // value beside it. An empty tag means that the caption gets no tag property.
    struct Row {
        const char* caption;
        const char* captionName;
        const char* tag;
        const char* valueName;
    };
    const Row rows[] = {
        {"Species:", "rspecies", "", "robfname"},
        {"Coming from", "Label1", "15015", "LastOwnLab"},
        {"Robot array ID", "rarray", "", "robnum"},
        {"Unique ID", "UniqueIDLabel", "15999", "UniqueBotID"},
        {"Parent id", "rparent", "15003", "robparent"},
        {"Age (cycles)", "rage", "15009", "robage"},
        {"Generation", "generation", "15005", "robgener"},
        {"Offspring", "rson", "", "robson"},
        {"Energy", "rnrg", "15004", "robnrg"},
        {"Body", "rbody", "", "robbody"},
        {"Mass", "rmass", "", "robmass"},
        {"Radius", "rradius", "", "RadiusLabel"},
        {"Velocity", "rvelocity", "", "VelocityLabel"},
        {"Waste", "rwaste", "", "wasteval"},
        {"Venom", "rvenom", "", "robvenom"},
        {"Shell", "rshell", "", "robshell"},
        {"Slime", "rslime", "", "robslime"},
        {"Poison", "rpoison", "", "PoisonLabel"},
        {"Virus Timer", "rvtimer", "", "VTimerLabel"},
        {"New mutations", "rmutation", "15006", "robmutations"},
        {"Overall mutations", "roverall", "15007", "robover"},
        {"DNA length", "totlen", "15012", "totlenlab"},
        {"Number of genes", "rgenes", "15008", "robgene"},
    };
    int row = 0;
    for (const Row& r : rows)
        AddRow(row++, r.caption, r.captionName, r.tag, r.valueName);
    for (const char* bold : {"rspecies", "UniqueIDLabel"}) {
        // The result is used unchecked, so these names must stay equal to caption names in the
        // table.
        auto* l = findChild<QLabel*>(bold);
        QFont bf = l->font();
        bf.setBold(true);
        l->setFont(bf);
    }
    findChild<QLabel*>("UniqueIDLabel")
        ->setToolTip("The unique ID of this bot.  No other bot will ever have this number in the sim.");

    // The buttons follow the last row: 23 rows give y = 4 + 368 + 4 = 376, and the later steps of
    // 24, 22 and 22 lead to a window height of 470. A new table row moves all of this down by
    // itself.
    int y = kTop + row * kRowHeight + 4;
    auto* desc = AddButton("Descendants", "Command1", "15011", 4, y, 108);
    descendants_ = new QLabel("------", this);
    descendants_->setObjectName("Label2");
    descendants_->setGeometry(kValueX, y + 2, 97, kRowHeight);
    // Label2 is entered by hand because it has no table row; this lets Value() find it like the
    // others.
    values_["Label2"] = descendants_;
    y += 24;
    auto* console = AddButton("Open console", "ConsoleButton", "", 4, y, 104);
    auto* memory = AddButton("Memory ->", "MemoryButton", "", 110, y, 104);
    y += 22;
    auto* activ = AddButton("Show activations", "ActivButton", "", 4, y, 104);
    auto* dna = AddButton("Dna ->", "DnaButton", "", 110, y, 104);
    y += 22;
    auto* repro = AddButton("Reproduce", "ReproButton", "", 4, y, 104);
    // Kept as a member because ShrinkClick changes its caption.
    mutButton_ = AddButton("Mutations detail", "MutDetails", "15016", 110, y, 104);
    height_ = y + 26;

    // The right pane: wider than the window may show, as the window's width cuts it.
    frame_ = new QFrame(this);
    frame_->setObjectName("Frame2");
    // The left edge is exactly the collapsed width, so the frame lies wholly outside the window
    // until OpenPane widens it.
    frame_->setGeometry(kCollapsedWidth, 0, 850 - kCollapsedWidth, height_);
    text_ = new QPlainTextEdit(frame_);
    text_->setObjectName("dnatext");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setGeometry(4, 4, 603, height_ - 56);
    early_ = new QCheckBox("Display memory post DNA execution but before cycle executes", frame_);
    early_->setObjectName("MemoryEarlyCheck");
    early_->setGeometry(4, height_ - 50, 603, 20);
    // The box belongs to the memory listing alone, so it starts hidden and is shown by
    // MemoryClick.
    early_->hide();
    auto* shrink = new QPushButton("Close details", frame_);
    shrink->setObjectName("ShrinkWin");
    shrink->setProperty(kTagProperty, "15017");
    shrink->setGeometry(4, height_ - 26, 120, 22);

    connect(desc, &QPushButton::clicked, this, [this] { DescendantsClick(); });
    // The focus is read inside the handler, at the click, and not when the window is built.
    connect(console, &QPushButton::clicked, this, [this] { OpenConsole(p_, p_.world().FocusRobot); });
    connect(activ, &QPushButton::clicked, this, [this] { ShowGeneActivationsWindow(p_); });
    connect(repro, &QPushButton::clicked, this, [this] { ReproduceClick(); });
    connect(memory, &QPushButton::clicked, this, [this] { MemoryClick(); });
    connect(dna, &QPushButton::clicked, this, [this] { DnaClick(); });
    connect(mutButton_, &QPushButton::clicked, this, [this] { MutationsClick(); });
    connect(shrink, &QPushButton::clicked, this, [this] { ShrinkClick(); });
    connect(early_, &QCheckBox::toggled, this, [this](bool on) { ShowMemoryEarlyCycle = on; });

    // This comes after all captions and tags are set. The age caption has to be written after it,
    // or the table's text would replace it.
    LocalizeForm(this);
    // The string table names the age in hundreds of cycles; the window counts cycles.
    findChild<QLabel*>("rage")->setText("Age (cycles)");
    setFixedSize(kCollapsedWidth, height_);
}

// Builds a caption and an empty value label side by side and files the value label under
// valueName. That name is the key for infoupdate and Value(), so two rows must not share one. The
// value's text can be selected with the mouse.
QLabel* DetailsWindow::AddRow(int row, const char* caption, const char* captionName, const char* tag,
                              const char* valueName) {
    const int y = kTop + row * kRowHeight;
    auto* c = new QLabel(caption, this);
    c->setObjectName(captionName);
    if (*tag) c->setProperty(kTagProperty, tag);
    c->setGeometry(4, y, kValueX - 6, kRowHeight);
    auto* v = new QLabel(this);
    v->setObjectName(valueName);
    v->setGeometry(kValueX, y, kCollapsedWidth - kValueX - 2, kRowHeight);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values_[valueName] = v;
    return v;
}

// The button is a child of the window itself, not of the pane, and does nothing until the
// constructor connects it.
QPushButton* DetailsWindow::AddButton(const char* text, const char* name, const char* tag, int x, int y,
                                      int w) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    if (*tag) b->setProperty(kTagProperty, tag);
    b->setGeometry(x, y, w, 22);
    return b;
}

// Writes one robot's values into the labels. The arguments do not carry everything: the
// generation, shell, slime, radius, velocity, poison, virus timer and unique ID are read from the
// robot's record, so n must be the robot the arguments describe. An empty lastown is shown as
// "Self". Of the two mutation counts, mo is the new ones and mut the overall ones.
void DetailsWindow::infoupdate(int n, float nrg, int32_t par, int mut, int32_t age, int son, float pmut,
                               const std::string& FName, int gn, int mo, int gennum, int DnaLen,
                               const std::string& lastown, float Waste, float body, float mass, float venom,
                               float shell, float Slime) {
    (void)pmut;
    (void)gennum;
    (void)shell;
    (void)Slime;
    const World& w = p_.world();
    // Slot 0 never holds a robot: with no selection the values stay as they were.
    if (n < 1 || n > w.RobotTableTop()) return;
    const Robot& r = w.R(n);
    // The label is used unchecked, so each name must be a value name from the constructor's table;
    // a misspelt one would fail at run time, not in the build.
    auto set = [this](const char* name, const std::string& text) { values_[name]->setText(Q(text)); };
    set("robfname", FName);
    set("LastOwnLab", lastown.empty() ? "Self" : lastown);
    set("robnum", SignPlaceText(int64_t(n)));
    set("UniqueBotID", SignPlaceText(int64_t(r.uniqueId)));
    set("robparent", SignPlaceText(int64_t(par)));
    set("robage", SignPlaceText(int64_t(age)));
    set("robgener", std::to_string(r.generation));
    set("robson", SignPlaceText(int64_t(son)));
    set("robnrg", TwoDecimalText(nrg));
    set("robbody", TwoDecimalText(body));
    set("robmass", TwoDecimalText(mass));
    set("RadiusLabel", TwoDecimalText(r.radius));
    Vector vel = r.vel; // the length routine caches into its argument
    set("VelocityLabel", TwoDecimalText(VecLength(vel)));
    set("wasteval", TwoDecimalText(Waste));
    set("robvenom", TwoDecimalText(venom));
    set("robshell", TwoDecimalText(r.shell));
    set("robslime", TwoDecimalText(r.slime));
    set("PoisonLabel", TwoDecimalText(r.poison));
    set("VTimerLabel", SignPlaceText(int64_t(r.vtimer)));
    set("robmutations", SignPlaceText(int64_t(mo)));
    set("robover", SignPlaceText(int64_t(mut)));
    set("totlenlab", SignPlaceText(int64_t(DnaLen)));
    set("robgene", SignPlaceText(int64_t(gn)));
    // Only the memory listing follows the robot with each update. A DNA or mutation text stays as
    // it was when it was put in the pane.
    if (enlarged && showingMemory) SetPaneText(GetRobMemoryString(n));
}

void DetailsWindow::infoupdate(int n) {
    const World& w = p_.world();
    // Slot 0 never holds a robot: with no selection the values stay as they were.
    if (n < 1 || n > w.RobotTableTop()) return;
    const Robot& r = w.R(n);
    // Many neighbouring parameters have the same or convertible types, so a swapped pair would
    // still build and show under the wrong caption. The 1.0f fills pmut, which is not used.
    infoupdate(n, r.nrg, r.parentId, r.mutations, r.age, r.offspring, 1.0f, r.speciesName, r.genes,
               r.newMutations, r.generation, r.dnalen, r.lastOwner, r.waste, r.body, r.mass, r.venom, r.shell,
               r.slime);
}

std::string DetailsWindow::GetRobMemoryString(int n) const {
    const World& w = p_.world();
    if (!w.InUse(n)) return "This robot is dead";
    const Robot& r = w.R(n);
    std::string out;
    out.reserve(8000);
    // Each line covers ten cells, headed by the number of its first: i = 1 gives "1:" and cells 1
    // to 10, i = 100 gives "991:" and cells 991 to 1000. Tabs separate the values, and cell 0 is
    // not listed.
    for (int i = 1; i <= 100; ++i) {
        out += SignPlaceText(int64_t(10 * i - 9)) + ":";
        for (int c = 10 * i - 9; c <= 10 * i; ++c)
            out += "\t" + SignPlaceText(int64_t(r.mem[c]));
        out += "\r\n";
    }
    return out;
}

std::string DetailsWindow::GetMutationDetails(int n) const {
    const World& w = p_.world();
    // The range test comes first because it guards the record access after it. A slot out of range
    // and an empty log give the same answer.
    if (n < 0 || n > w.RobotTableTop() || w.R(n).mutationLog.empty()) return "No mutations";
    return w.R(n).mutationLog;
}

void DetailsWindow::SetPaneText(const std::string& text) {
    // The stored texts end their lines with CR LF; the box wants one line break.
    QString t = Q(text);
    t.replace("\r\n", "\n");
    text_->setPlainText(t);
}

QString DetailsWindow::PaneText() const {
    return text_->toPlainText();
}

// Looks the name up with find, so an unknown name gives an empty string and adds no entry to
// values_.
QString DetailsWindow::Value(const char* name) const {
    auto it = values_.find(name);
    return it == values_.end() ? QString() : it->second->text();
}

void DetailsWindow::OpenPane(int width) {
    // The size is fixed, so this is also what keeps the user from dragging the window wider. The
    // height never changes.
    setFixedSize(width, height_);
    enlarged = true;
}

std::string DetailsWindow::FocusRobotText(bool memory) const {
    // A listing of a freed slot would be the DNA of no robot.
    const World& w = p_.world();
    // The test covers both kinds of text, so after the focus robot has died a click still opens
    // the pane, with this message in it.
    if (!w.InUse(w.FocusRobot)) return "This Robot is dead.  No DNA available.";
    return memory ? GetRobMemoryString(w.FocusRobot) : DnaToText(w, w.FocusRobot, 0);
}

void DetailsWindow::OpenDnaPane(int width) {
    // The flag is cleared before the new text goes in; left set, the next infoupdate would write
    // the memory listing over the DNA.
    showingMemory = false;
    early_->hide();
    OpenPane(width);
    SetPaneText(FocusRobotText(false));
}

void DetailsWindow::DnaClick() {
    OpenDnaPane(kEnlargedWidth);
}

void DetailsWindow::MemoryClick() {
    // From here on infoupdate renews the listing, until another text is chosen or the pane is
    // closed.
    showingMemory = true;
    early_->show();
    OpenPane(kEnlargedWidth);
    SetPaneText(FocusRobotText(true));
}

void DetailsWindow::MutationsClick() {
    showingMemory = false;
    early_->hide();
    OpenPane(kEnlargedWidth);
    SetPaneText(GetMutationDetails(p_.world().FocusRobot));
}

void DetailsWindow::ShrinkClick() {
    setFixedSize(kCollapsedWidth, height_);
    mutButton_->setText("Mutation details->");
    // Clearing both flags stops infoupdate from building a memory listing that nobody can see. The
    // text itself stays in the box and is replaced at the next opening.
    enlarged = false;
    showingMemory = false;
}

void DetailsWindow::ShowDna() {
    OpenDnaPane(kDnaViewWidth);
}

void DetailsWindow::RefreshDna() {
    // With the pane closed there is nothing to renew, as each opening builds its text afresh.
    if (enlarged) SetPaneText(FocusRobotText(false));
}

void DetailsWindow::DescendantsClick() {
    World& w = p_.world();
    int disce = 0;
    // The count is taken only at a click and infoupdate does not touch it, so it keeps its value
    // when the focus moves to another robot. Without a living focus robot it shows the text for 0.
    const int16_t n = w.InUse(w.FocusRobot) ? discendenti(w, w.FocusRobot, disce) : 0;
    descendants_->setText(Q(SignPlaceText(int64_t(n))));
}

void DetailsWindow::ReproduceClick() {
    World& w = p_.world();
    // The focus may still name a robot that has died, and a free slot must not give birth.
    if (!w.InUse(w.FocusRobot)) return;
    BirthAsexual(w, w.FocusRobot, 50);
    p_.Redraw();
}

void DetailsWindow::closeEvent(QCloseEvent* e) {
    // Closed by the user it only hides; the program's end destroys it.
    e->ignore();
    // The width and both flags survive hiding, so a window shown again has the same pane open as
    // before.
    hide();
}

} // namespace ostrel
