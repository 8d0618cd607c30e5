// The teleporter dialog: creating a teleporter, editing the picked one, and what it refuses.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "engine/teleporters.h"
#include "satellite_support.h"
#include "ui/dialogs/satellites/satellite_area.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/windows.h"

namespace ostrel {
namespace {

using test::Child;

// Tests drive the dialog through control names and then read the world's teleporter table. OK and
// Cancel hide the dialog without destroying it, so d can still be read after closing, and a later
// Open may show the same object with fresh contents.
struct TeleporterTest : test::SatelliteProgram {
    TeleporterDialog* d = nullptr;
    void SetUp() override {
        SatelliteProgram::SetUp();
        // The placement checks measure a new teleporter against these field bounds.
        active().FieldWidth = 16000;
        active().FieldHeight = 12000;
    }
    // Mode 0 opens for a new teleporter; mode 1 edits the slot named by PickedTeleporter, which
    // has to be set beforehand.
    void Open(int mode) {
        ShowTeleporterDialog(p(), mode);
        d = p().Area<SatelliteArea>(AreaId::Satellites).teleporter.get();
    }
    QLineEdit* Box(const char* name) { return Child<QLineEdit>(d, name); }
    // Option 0 is inbound, 1 outbound and 3 internet; 2 is the kind preselected for a new
    // teleporter and needs no path.
    QRadioButton* Option(int i) { return Child<QRadioButton>(d, QString("TeleportOption(%1)").arg(i)); }
    QCheckBox* Check(const char* name) { return Child<QCheckBox>(d, name); }
    QSlider* Size() { return Child<QSlider>(d, "TeleporterSizeSlider"); }
    // Sent straight to the dialog, so the handler has run by the time this returns and no real
    // window focus is needed.
    void Activate() {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(d, &e);
    }
};

TEST_F(TeleporterTest, NewTeleporterIsCreatedFromTheDialogsFields) {
    Open(0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(p().modalDepth(), 0);
    EXPECT_EQ(d->windowTitle(), "New Teleporter");
    EXPECT_EQ(Size()->value(), 300);
    EXPECT_EQ(w().TeleporterSize, 300);
    EXPECT_TRUE(Option(2)->isChecked());
    EXPECT_FALSE(Option(3)->isEnabled());
    EXPECT_FALSE(Box("NetworkPath")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(d, "NumTeleported")->isVisibleTo(d));
    for (const char* f : {"TeleportHeterotrophsCheck", "TeleportVeggiesCheck", "TeleportCorpsesCheck"})
        EXPECT_TRUE(Check(f)->isChecked()) << f;
    EXPECT_EQ(Box("InboundCycleCheck")->text(), "10");
    EXPECT_EQ(Box("RudePerPoll")->text(), "10");

    // The poll boxes are typed while Inbound enables them; greyed out by Outbound, they still
    // deliver their text.
    Option(0)->click();
    // 32005 is stored as 5, which is 32005 - 32000, while the -10 typed next is stored unchanged.
    test::Type(Box("InboundCycleCheck"), "32005");
    test::Type(Box("RudePerPoll"), "-10");
    Option(1)->click();
    EXPECT_FALSE(Box("InboundCycleCheck")->isEnabled());
    test::Type(Box("NetworkPath"), "/tmp/outbox");
    // Unticked by default; ticking it gives the new teleporter no drift and no velocity.
    Check("FixedCheck")->click();
    Check("TeleportCorpsesCheck")->click();
    test::Click(d, "OKButton");
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(w().TeleporterCount, 1);
    // Slots are numbered from 1, so the first teleporter is entry 1 and not entry 0.
    const Teleporter& t = w().TeleporterTable[1];
    EXPECT_TRUE(t.inuse);
    EXPECT_EQ(t.path, "/tmp/outbox");
    EXPECT_EQ(t.outbound, -1);
    EXPECT_EQ(t.inbound, 0);
    EXPECT_EQ(t.intrasim, 0);
    EXPECT_EQ(t.internet, 0);
    EXPECT_EQ(t.driftX, 0);
    EXPECT_EQ(t.driftY, 0);
    EXPECT_FLOAT_EQ(t.vel.x, 0);
    EXPECT_FLOAT_EQ(t.height, 300);
    // The width is three quarters of the height chosen with the slider: 300 * 0.75 = 225.
    EXPECT_FLOAT_EQ(t.width, 225);
    EXPECT_EQ(t.teleportCorpses, 0);
    EXPECT_EQ(t.teleportVeggies, -1);
    EXPECT_EQ(t.teleportHeterotrophs, -1);
    EXPECT_EQ(t.respectShapes, 0);
    EXPECT_EQ(t.pollCycles, 5);
    EXPECT_EQ(t.rudePerPoll, -10);
    // The countdown begins at a full poll period.
    EXPECT_EQ(t.pollCountdown, 5);
    // Placed wholly inside the field.
    EXPECT_GE(t.pos.x, 0);
    EXPECT_LE(t.pos.x + t.width, 16000);
    EXPECT_GE(t.pos.y, 0);
    EXPECT_LE(t.pos.y + t.height, 12000);
}

TEST_F(TeleporterTest, EachKindEnablesTheControlsItUses) {
    // One dialog serves all three rows, so a click must also switch off what the previous kind
    // used: going from 0 to 1 disables the poll boxes and enables the filters.
    struct Case {
        int option;
        bool path, filters, poll;
    };
    const Case cases[] = {{0, true, false, true}, {1, true, true, false}, {2, false, true, false}};
    Open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Option(c.option)->click();
        EXPECT_EQ(Box("NetworkPath")->isEnabled(), c.path);
        EXPECT_EQ(Check("TeleportVeggiesCheck")->isEnabled(), c.filters);
        EXPECT_EQ(Check("TeleportHeterotrophsCheck")->isEnabled(), c.filters);
        EXPECT_EQ(Box("InboundCycleCheck")->isEnabled(), c.poll);
        EXPECT_EQ(Box("RudePerPoll")->isEnabled(), c.poll);
    }
}

TEST_F(TeleporterTest, AnEleventhTeleporterIsRefused) {
    w().TeleporterSize = 300;
    // Fills the table through the engine, without the dialog. A slot number above 0 means the
    // teleporter was made.
    for (int k = 0; k < kMaxTeleporters; ++k)
        ASSERT_GT(NewTeleporter(w(), false, false, 300, false), 0);
    Open(0);
    test::Click(d, "OKButton");
    EXPECT_EQ(w().TeleporterCount, kMaxTeleporters);
    ASSERT_EQ(sp.prompter->asked.size(), 1u);
    EXPECT_EQ(sp.prompter->asked[0].text, "Could not create Teleporter.");
    EXPECT_EQ(sp.prompter->asked[0].buttons, Buttons::Ok);
    EXPECT_EQ(sp.prompter->asked[0].title, "");
    // A refused creation still closes the dialog; the user is left with the message alone.
    EXPECT_FALSE(d->isVisible());
}

TEST_F(TeleporterTest, EditingLoadsThePickedTeleporterAndWritesItBack) {
    w().TeleporterSize = 300;
    const int k = NewTeleporter(w(), true, false, 300, false);
    // A reference into the table, so the later checks see what the dialog writes into this very
    // slot.
    Teleporter& t = w().TeleporterTable[size_t(k)];
    t.path = "/srv/in";
    t.intrasim = 0;
    t.teleportVeggies = 0;
    t.teleportCorpses = -1;
    t.teleportHeterotrophs = -1;
    t.numTeleported = 17;
    t.pollCycles = 25;
    t.rudePerPoll = 4;
    // A velocity other than zero, so that the stop caused by "Fixed" can be seen.
    t.vel = VecMake(2, 3);
    w().PickedTeleporter = int16_t(k);
    Open(1);
    EXPECT_EQ(d->windowTitle(), "Teleporter Properties");
    EXPECT_EQ(Size()->value(), 300);
    EXPECT_EQ(Box("NetworkPath")->text(), "/srv/in");
    EXPECT_TRUE(Box("NetworkPath")->isEnabled());
    EXPECT_TRUE(Option(0)->isChecked());
    EXPECT_FALSE(Check("FixedCheck")->isChecked());
    EXPECT_FALSE(Check("TeleportVeggiesCheck")->isChecked());
    EXPECT_EQ(Child<QLabel>(d, "NumTeleported")->text(), "17");
    EXPECT_TRUE(Child<QLabel>(d, "NumTeleported")->isVisibleTo(d));
    EXPECT_EQ(Box("InboundCycleCheck")->text(), "25");
    EXPECT_EQ(Box("RudePerPoll")->text(), "4");

    // Ticking "Fixed" stops it at once; unticking lets it drift again from rest.
    Check("FixedCheck")->click();
    Size()->setValue(600);
    // Text that is no number is stored as 0 poll cycles.
    test::Type(Box("InboundCycleCheck"), "x");
    test::Click(d, "OKButton");
    EXPECT_EQ(w().TeleporterCount, 1);
    EXPECT_EQ(t.driftX, 0);
    EXPECT_FLOAT_EQ(t.vel.x, 0);
    EXPECT_FLOAT_EQ(t.vel.y, 0);
    EXPECT_FLOAT_EQ(t.height, 600);
    // The width follows the new height: 600 * 0.75 = 450.
    EXPECT_FLOAT_EQ(t.width, 450);
    EXPECT_EQ(t.pollCycles, 0);
    EXPECT_EQ(t.inbound, -1);
    Open(1);
    EXPECT_TRUE(Check("FixedCheck")->isChecked());
    Check("FixedCheck")->click();
    test::Click(d, "OKButton");
    EXPECT_EQ(t.driftX, -1);
    EXPECT_EQ(t.driftY, -1);
    // Unticking restores the drift flags but not the old velocity of 2, 3.
    EXPECT_FLOAT_EQ(t.vel.x, 0);

    // The next new teleporter starts from the defaults again.
    Open(0);
    EXPECT_EQ(d->windowTitle(), "New Teleporter");
    EXPECT_EQ(Size()->value(), 300);
    EXPECT_FALSE(Child<QLabel>(d, "NumTeleported")->isVisibleTo(d));
}

// Activation refills the controls from the world, so the size, kind and filter chosen here are
// lost. Code that needs an edit to survive a change of window must store it before that.
TEST_F(TeleporterTest, BecomingActiveAgainDiscardsUnappliedEdits) {
    Open(0);
    Size()->setValue(700);
    Option(0)->click();
    Check("TeleportVeggiesCheck")->click();
    Activate();
    EXPECT_EQ(Size()->value(), 300);
    EXPECT_TRUE(Option(2)->isChecked());
    EXPECT_TRUE(Check("TeleportVeggiesCheck")->isChecked());
    test::Click(d, "CancelButton");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(w().TeleporterCount, 0);
}

TEST_F(TeleporterTest, TheInternetTeleporterIsNotEditedInInternetMode) {
    w().NetModeOn = -1;
    w().TeleporterSize = 300;
    const int k = NewTeleporter(w(), true, true, 300, true);
    w().TeleporterTable[size_t(k)].path = "";
    w().PickedTeleporter = int16_t(k);
    ShowTeleporterDialog(p(), 1);
    SatelliteArea& a = p().Area<SatelliteArea>(AreaId::Satellites);
    // The area may hold no dialog at all at this point, so a null pointer counts as not shown.
    EXPECT_TRUE(!a.teleporter || !a.teleporter->isVisible());
    // Nor can the dialog make one: its internet choice stays disabled.
    Open(0);
    EXPECT_FALSE(Option(3)->isEnabled());
    // A picked slot that has since gone is not edited either.
    w().PickedTeleporter = 5;
    ShowTeleporterDialog(p(), 1);
    EXPECT_EQ(d->windowTitle(), "New Teleporter");
}

} // namespace
} // namespace ostrel
