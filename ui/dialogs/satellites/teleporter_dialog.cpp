// The teleporter dialog: creates a teleporter or edits the picked one, writing the record
// directly; the running simulation uses the change from its next cycle.
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "engine/numeric.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"
#include "ui/main/prompter.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

// Fills the teleporter window from a record and writes it back. Activating the window runs Load,
// which sets new-teleporter defaults when teleporterFormMode is 0 and otherwise reads the slot in
// PickedTeleporter. Choosing a kind passes through KindSelected, which enables just the controls
// that kind uses. OK runs Apply, which either asks NewTeleporter for a slot or checks the picked
// one again, then copies the controls into the table entry. The four kind numbers index the radio
// buttons, so arrays listed by kind must keep this order.
constexpr int kInbound = 0, kOutbound = 1, kIntrasim = 2, kInternet = 3;

// A poll box: its number rounded, then the remainder of a division by 32000, sign kept.
int16_t PollValue(const QLineEdit* box) {
    // The remainder lies within -31999..31999 and so fits int16_t: 40000 gives 8000 and -32005
    // gives -5. A value that is not finite becomes 0, because casting it to an integer would be
    // undefined.
    const double v = RoundEven(BoxNumber(box));
    return std::isfinite(v) ? int16_t(std::fmod(v, 32000.0)) : int16_t(0);
}

} // namespace

TeleporterDialog::TeleporterDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("TeleportForm");
    setWindowTitle("New Teleporter");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(Twips(8730));
    auto* top = new QGridLayout(this);

    auto* pathRow = new QGridLayout;
    pathRow->addWidget(new QLabel("File Path:", this), 0, 0);
    path_ = new QLineEdit("path", this);
    path_->setObjectName("NetworkPath");
    path_->setToolTip("The folder or network share to use to exchange bots");
    pathRow->addWidget(path_, 0, 1);
    auto* hint = new QLabel("e.g.  /home/me/ostrel/transfer   or   //server/share/ostrel", this);
    hint->setEnabled(false);
    pathRow->addWidget(hint, 1, 1);
    top->addLayout(pathRow, 0, 0, 1, 2);

    auto* type = new QGroupBox("Type", this);
    auto* tl = new QGridLayout(type);
    // Listed by kind number, not in the order shown on screen; the loop below the buttons places
    // them separately.
    const char* names[4] = {"Inbound", "Outbound", "Intrasim", "Internet"};
    for (int i = 0; i < 4; ++i) {
        option_[size_t(i)] = new QRadioButton(names[i], type);
        option_[size_t(i)]->setObjectName(QString("TeleportOption(%1)").arg(i));
        // Changing the choice toggles two buttons, one off and one on, and only the one going on
        // may run KindSelected. No option is checked while the constructor runs, because
        // KindSelected uses boxes that are created further down.
        connect(option_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) KindSelected(i);
        });
    }
    option_[kInternet]->setEnabled(false); // made by the internet switch only
    int row = 0;
    // Sets the order on screen, with Intrasim first. The row counter runs on through the check
    // boxes and the poll boxes, so a line added here pushes the rest down.
    for (int i : {kIntrasim, kOutbound, kInbound, kInternet})
        tl->addWidget(option_[size_t(i)], row++, 0, 1, 4);
    heterotrophs_ = new QCheckBox("Teleport Heterotrophs", type);
    heterotrophs_->setObjectName("TeleportHeterotrophsCheck");
    veggies_ = new QCheckBox("Teleport Autotrophs", type);
    veggies_->setObjectName("TeleportVeggiesCheck");
    corpses_ = new QCheckBox("Teleport Corpses", type);
    corpses_->setObjectName("TeleportCorpsesCheck");
    for (QCheckBox* c : {heterotrophs_, veggies_, corpses_})
        tl->addWidget(c, row++, 0, 1, 4);
    pollLabels_[0] = new QLabel("Check every", type);
    pollCycles_ = new QLineEdit("10", type);
    pollCycles_->setObjectName("InboundCycleCheck");
    pollCycles_->setFixedWidth(60);
    pollLabels_[1] = new QLabel("cycles", type);
    pollLabels_[2] = new QLabel("Teleport max of ", type);
    rudePerPoll_ = new QLineEdit("10", type);
    rudePerPoll_->setObjectName("RudePerPoll");
    rudePerPoll_->setFixedWidth(60);
    pollLabels_[3] = new QLabel("rude in at a time", type);
    tl->addWidget(pollLabels_[0], row, 0);
    tl->addWidget(pollCycles_, row, 1);
    tl->addWidget(pollLabels_[1], row++, 2);
    tl->addWidget(pollLabels_[2], row, 0);
    tl->addWidget(rudePerPoll_, row, 1);
    tl->addWidget(pollLabels_[3], row++, 2);
    top->addWidget(type, 1, 0);

    auto* right = new QVBoxLayout;
    auto* props = new QGroupBox("Properties", this);
    auto* pl = new QVBoxLayout(props);
    fixed_ = new QCheckBox("Fixed", props);
    fixed_->setObjectName("FixedCheck");
    respectShapes_ = new QCheckBox("Respect Shapes", props);
    respectShapes_->setObjectName("RespectShapesCheck");
    respectShapes_->setEnabled(false);
    pl->addWidget(fixed_);
    pl->addWidget(respectShapes_);
    auto* sizeFrame = new QGroupBox("Size", props);
    auto* sl = new QHBoxLayout(sizeFrame);
    size_ = new QSlider(Qt::Horizontal, sizeFrame);
    size_->setObjectName("TeleporterSizeSlider");
    size_->setRange(100, 1000);
    size_->setTickInterval(50);
    size_->setTickPosition(QSlider::TicksBelow);
    size_->setSingleStep(10);
    size_->setPageStep(50);
    sl->addWidget(new QLabel("Small", sizeFrame));
    sl->addWidget(size_, 1);
    sl->addWidget(new QLabel("Large", sizeFrame));
    pl->addWidget(sizeFrame);
    right->addWidget(props);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = PlainButton(this, "Cancel", "CancelButton", buttons);
    QPushButton* ok = PlainButton(this, "OK", "OKButton", buttons);
    right->addLayout(buttons);
    right->addStretch();
    top->addLayout(right, 1, 1);

    // Out of sight when creating a teleporter, as the shorter window leaves it.
    statistics_ = new QGroupBox("Statistics", this);
    auto* st = new QHBoxLayout(statistics_);
    st->addWidget(new QLabel("Total Teleported:", statistics_));
    numTeleported_ = new QLabel(statistics_);
    numTeleported_->setObjectName("NumTeleported");
    st->addWidget(numTeleported_, 1);
    top->addWidget(statistics_, 2, 0);

    // The size goes to the world on each slider change rather than at OK, and Apply passes it from
    // there to NewTeleporter.
    connect(size_, &QSlider::valueChanged, this, [this](int v) { p_.world().TeleporterSize = int16_t(v); });
    connect(ok, &QPushButton::clicked, this, [this] { Apply(); });
    // Hiding keeps the dialog object alive for its next use, when activation runs Load again.
    connect(cancel, &QPushButton::clicked, this, [this] { hide(); });
}

// Inbound gets the path and the poll boxes, Outbound the path and the three traffic checks,
// Intrasim the checks alone, and Internet the checks and the poll boxes. Values in disabled
// controls stay as they are, and Apply still stores them.
void TeleporterDialog::KindSelected(int i) {
    path_->setEnabled(i == kInbound || i == kOutbound);
    for (QCheckBox* c : {heterotrophs_, veggies_, corpses_})
        c->setEnabled(i != kInbound);
    const bool poll = i == kInbound || i == kInternet;
    pollCycles_->setEnabled(poll);
    rudePerPoll_->setEnabled(poll);
    for (QLabel* l : pollLabels_)
        l->setEnabled(poll);
}

// Runs at each activation of the window, not just when it is first shown, so edits not yet applied
// are replaced when the user comes back from another window.
void TeleporterDialog::Load() {
    World& w = p_.world();
    if (teleporterFormMode == 0) {
        setWindowTitle("New Teleporter");
        statistics_->hide();
        // Set directly as well, because the slider sends valueChanged only when its value changes:
        // if it already stands at 300, the next line would not reach the world.
        w.TeleporterSize = 300;
        size_->setValue(300);
        fixed_->setChecked(false);
        option_[kIntrasim]->setChecked(true);
        // Needed beside the line above, since checking an option that is already checked sends no
        // toggle and KindSelected does not run.
        path_->setEnabled(false);
        for (QCheckBox* c : {heterotrophs_, veggies_, corpses_})
            c->setChecked(true);
        respectShapes_->setChecked(false);
        pollCycles_->setText("10");
        rudePerPoll_->setText("10");
        return;
    }
    const int k = w.PickedTeleporter;
    // Valid slots run from 1 to TeleporterCount and must be in use. With no such pick the controls
    // keep what they last showed.
    if (k < 1 || k > w.TeleporterCount || !w.TeleporterTable[size_t(k)].inuse) return;
    const Teleporter t = w.TeleporterTable[size_t(k)];
    setWindowTitle("Teleporter Properties");
    statistics_->show();
    path_->setText(FromFileText(t.path));
    // Undoes the scaling in Apply to get the slider position back from the width. On a field of
    // 16000 by 12000 the ratio is 0.75, so a width of 300 gives 400.
    const float ratio = float(w.A().FieldHeight) / float(w.A().FieldWidth);
    size_->setValue(int(VbInt(t.width / ratio)));
    fixed_->setChecked(t.driftX == 0);
    // Ordered by kind number, so that flags[i] belongs to option_[i].
    const int16_t flags[4] = {t.inbound, t.outbound, t.intrasim, t.internet};
    for (int i : {kIntrasim, kOutbound, kInbound, kInternet})
        if (flags[i]) option_[size_t(i)]->setChecked(true);
    path_->setEnabled(t.intrasim == 0);
    veggies_->setChecked(t.teleportVeggies != 0);
    corpses_->setChecked(t.teleportCorpses != 0);
    heterotrophs_->setChecked(t.teleportHeterotrophs != 0);
    respectShapes_->setChecked(t.respectShapes != 0);
    numTeleported_->setText(QString::number(t.numTeleported));
    pollCycles_->setText(QString::number(t.pollCycles));
    rudePerPoll_->setText(QString::number(t.rudePerPoll));
}

// Creating and editing differ only in how the slot number is found; after that both write the same
// fields. The changes go into the table entry itself, with no working copy between.
void TeleporterDialog::Apply() {
    World& w = p_.world();
    int n;
    if (teleporterFormMode == 0) {
        n = NewTeleporter(w, option_[kInbound]->isChecked(), option_[kOutbound]->isChecked(),
                          w.TeleporterSize, option_[kInternet]->isChecked());
    } else {
        n = w.PickedTeleporter;
        // The picked teleporter may have gone, or its slot passed to another, while the
        // dialog stood open; internet teleporters are never edited here.
        if (n < 1 || n > w.TeleporterCount || !w.TeleporterTable[size_t(n)].inuse ||
            w.TeleporterTable[size_t(n)].internet) {
            hide();
            return;
        }
    }
    // NewTeleporter reports failure with a negative number, which must be caught before it is used
    // as an index.
    if (n < 0) {
        p_.prompter().Ask("Could not create Teleporter.", Buttons::Ok, "", MessageIcon::None);
        hide();
        return;
    }
    Teleporter& t = w.TeleporterTable[size_t(n)];
    t.path = ToFileText(path_->text());
    t.driftX = Truth(!fixed_->isChecked());
    // Both axes share one setting, which is why Load can tell a fixed teleporter from driftX
    // alone.
    t.driftY = t.driftX;
    // A teleporter that was already moving is brought to rest when it is fixed. Clearing the box
    // again leaves its velocity untouched.
    if (fixed_->isChecked()) t.vel = VecMake(0, 0);
    t.intrasim = Truth(option_[kIntrasim]->isChecked());
    t.inbound = Truth(option_[kInbound]->isChecked());
    t.outbound = Truth(option_[kOutbound]->isChecked());
    t.internet = Truth(option_[kInternet]->isChecked());
    t.teleportVeggies = Truth(veggies_->isChecked());
    t.teleportCorpses = Truth(corpses_->isChecked());
    t.teleportHeterotrophs = Truth(heterotrophs_->isChecked());
    t.respectShapes = Truth(respectShapes_->isChecked());
    const float ratio = float(w.A().FieldHeight) / float(w.A().FieldWidth);
    // The slider value is the height, and the width follows the shape of the field: 400 on a field
    // of 16000 by 12000 gives a height of 400 and a width of 300.
    t.height = float(size_->value());
    t.width = float(size_->value()) * ratio;
    t.pollCycles = PollValue(pollCycles_);
    t.rudePerPoll = PollValue(rudePerPoll_);
    // Starts the wait afresh with the new period, so that a countdown left from the old one does
    // not run on.
    t.pollCountdown = t.pollCycles;
    hide();
}

// Loading on activation means that whoever shows the dialog need not call Load. The event still
// goes on to QDialog, which does its own work with it.
bool TeleporterDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Load();
    return QDialog::event(e);
}

} // namespace ostrel
