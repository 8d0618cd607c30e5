// The energy management dialog: the day/night cycle and the sun thresholds of PendingSettings.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/numeric.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

const char* const kPeriodTip =
    "Set the length of day and night in game cycles. The value entered here represents one full "
    "cycle of both.";

} // namespace

// Builds the controls and then connects their handlers. The boxes get their design texts before
// the connections exist, so those texts never reach the settings; Load puts in the real values.
EnergyDialog::EnergyDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("EnergyForm");
    setWindowTitle("Energy Management");
    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Incoming Energy", this);
    auto* grid = new QGridLayout(frame);

    dnCheck_ = new QCheckBox("Enable Day Cycles", frame);
    dnCheck_->setObjectName("DNCheck");
    dnCheck_->setToolTip(
        "A cycle of light and darkness. Veggies are not fed or repopulated during night time.");
    grid->addWidget(dnCheck_, 0, 0, 1, 3);
    auto* periodLabel = new QLabel("Period", frame);
    periodLabel->setToolTip(kPeriodTip);
    dnLength_ = new QLineEdit("1000000", frame);
    dnLength_->setObjectName("DNLength");
    dnLength_->setToolTip(kPeriodTip);
    dnUpDn_ = new UpDown(dnLength_, 0, 32000, 100, frame);
    dnUpDn_->setObjectName("DNCycleUpDn");
    dnUpDn_->setToolTip(kPeriodTip);
    grid->addWidget(periodLabel, 1, 0);
    grid->addWidget(dnLength_, 1, 1);
    grid->addWidget(dnUpDn_, 1, 2);

    auto* thresholds = new QGroupBox("Thresholds", frame);
    auto* tl = new QGridLayout(thresholds);
    sunDown_ = new QCheckBox("Sun goes down if nrg >", thresholds);
    sunDown_->setObjectName("SunDown");
    sunDownThreshold_ = new QLineEdit("1000000", thresholds);
    sunDownThreshold_->setObjectName("SunDownThreshold");
    sunDownThreshold_->setToolTip("Overrides day/night if configured and forces the sun down if "
                                  "the sim energy is above this value");
    sunDownUpDn_ = new UpDown(sunDownThreshold_, 0, 10000000, 10000, thresholds);
    sunDownUpDn_->setObjectName("SunDownUpDn");
    sunDownUpDn_->setToolTip(kPeriodTip);
    sunUp_ = new QCheckBox("Sun comes up if nrg <", thresholds);
    sunUp_->setObjectName("SunUp");
    sunUpThreshold_ = new QLineEdit("500000", thresholds);
    sunUpThreshold_->setObjectName("SunUpThreshold");
    sunUpThreshold_->setToolTip("Brings the sun up, overriding day/night cycles if the sim energy "
                                "falls below this value.");
    sunUpUpDn_ = new UpDown(sunUpThreshold_, 0, 100000000, 10000, thresholds);
    sunUpUpDn_->setObjectName("SunUpUpDn");
    sunUpUpDn_->setToolTip(kPeriodTip);
    tl->addWidget(sunDown_, 0, 0);
    tl->addWidget(sunDownThreshold_, 0, 1);
    tl->addWidget(sunDownUpDn_, 0, 2);
    tl->addWidget(sunUp_, 1, 0);
    tl->addWidget(sunUpThreshold_, 1, 1);
    tl->addWidget(sunUpUpDn_, 1, 2);
    tl->addWidget(new QLabel("When Threshold reached:", thresholds), 2, 0, 1, 3);
    const char* modes[3] = {"Temporarily Suspend Day Cycles", "Permanently Toggle Sun State",
                            "Advance Sun to Dawn / Dusk"};
    for (int i = 0; i < 3; ++i) {
        // The three buttons share the group box as parent, which makes Qt keep at most one of them
        // checked.
        mode_[i] = new QRadioButton(modes[i], thresholds);
        mode_[i]->setObjectName(QString("ThresholdMode(%1)").arg(i));
        tl->addWidget(mode_[i], 3 + i, 0, 1, 3);
        // Changing the choice fires toggled twice, for the button going off and for the one going
        // on. The test lets the new button alone write its index as the mode.
        connect(mode_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) S().SunThresholdMode = int16_t(i);
        });
    }
    grid->addWidget(thresholds, 2, 0, 1, 3);
    top->addWidget(frame);

    QPushButton* ok = PlainButton(this, "OK", "OKButton");
    top->addWidget(ok, 0, Qt::AlignRight);
    // The handlers have already stored each change, so OK has nothing left to write and just hides
    // the window.
    connect(ok, &QPushButton::clicked, this, [this] { hide(); });

    connect(dnCheck_, &QCheckBox::toggled, this, [this](bool on) {
        S().DayNightEnabled = Truth(on);
        // Ends the night along with the cycle, so that switching the cycle off in the dark does
        // not leave the working copy at night.
        if (!on) S().Daytime = kTrue;
        dnLength_->setEnabled(on);
        dnUpDn_->setEnabled(on);
    });
    connect(dnLength_, &QLineEdit::textChanged, this, [this] {
        // Runs on each change of the text. An emptied box reads as 0 and stores 0 until a digit
        // follows. The cap comes before the rounding so that a large value fits 16 bits: 40000
        // would pass the limit of 32767, and becomes 32000 instead.
        const double v = BoxNumber(dnLength_);
        if (v > 32000) {
            dnLength_->setText("32000"); // the handler runs again for the new text and stores it
            return;
        }
        S().DayNightPeriod = RoundToInt16(v);
    });
    connect(sunDown_, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking clears the flag and greys the box with its arrows; the threshold itself stays
        // stored, ready for the next tick.
        S().SunDownEnabled = Truth(on);
        sunDownThreshold_->setEnabled(on);
        sunDownUpDn_->setEnabled(on);
    });
    connect(sunDownThreshold_, &QLineEdit::textChanged, this,
            [this] { S().SunDownThreshold = RoundToInt32(BoxNumber(sunDownThreshold_)); });
    connect(sunUp_, &QCheckBox::toggled, this, [this](bool on) {
        S().SunUpEnabled = Truth(on);
        sunUpThreshold_->setEnabled(on);
        sunUpUpDn_->setEnabled(on);
    });
    connect(sunUpThreshold_, &QLineEdit::textChanged, this,
            [this] { S().SunUpThreshold = RoundToInt32(BoxNumber(sunUpThreshold_)); });
}

// The reference is fetched anew on each call, so the handlers keep none between events.
SimSettings& EnergyDialog::S() {
    return p_.world().settings.pending;
}

// Copies the pending settings into the controls. Each setText or setChecked that changes something
// runs its handler, which writes to the same settings, so the three flags are read before the
// first control is touched.
void EnergyDialog::Load() {
    const SimSettings& s = S();
    const bool dn = s.DayNightEnabled != 0;
    const bool up = s.SunUpEnabled != 0;
    const bool down = s.SunDownEnabled != 0;
    // A stored period above 32000 does not survive this: 32500 goes into the box, the handler caps
    // it and 32000 is stored.
    dnLength_->setText(WholeText(S().DayNightPeriod));
    // The enabled state is set by hand because setChecked signals only a change. With the cycle
    // off on the first load, the check box is already unticked, its handler does not run, and the
    // box and arrows would stay usable.
    dnLength_->setEnabled(dn);
    dnUpDn_->setEnabled(dn);
    dnCheck_->setChecked(dn);
    sunUpThreshold_->setText(WholeText(S().SunUpThreshold));
    sunUpThreshold_->setEnabled(up);
    sunUpUpDn_->setEnabled(up);
    sunUp_->setChecked(up);
    sunDownThreshold_->setText(WholeText(S().SunDownThreshold));
    sunDownThreshold_->setEnabled(down);
    sunDownUpDn_->setEnabled(down);
    sunDown_->setChecked(down);
    // A mode outside 0..2 (from a file) selects no button and leaves the field as it is.
    const int mode = S().SunThresholdMode;
    if (mode >= 0 && mode <= 2) mode_[mode]->setChecked(true);
}

} // namespace ostrel
