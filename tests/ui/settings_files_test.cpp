// The settings dialog's files: Load and Save settings through scripted prompts, and the
// internet settings file, which never holds the password in clear.
#include <QListWidget>

#include <filesystem>

#include "engine/headless.h"
#include "settings_fixture.h"

namespace ostrel {
namespace {

using Fixture = test::SettingsFixture;

// Other values are typed over the saved ones before the load, so 777 and 333 can only come back
// from the file. Toroidal is clicked once before the save and once after it: the file holds it
// ticked, the dialog stands unticked, and the load has to tick it again.
TEST_F(Fixture, SaveAndLoadSettingsRoundTrip) {
    const std::string file = root.path + "/settings/mine.set";
    Open(1);
    Type("CustomWaste", "777");
    Type("MaxPopText", "333");
    Click("ToroidCheck");
    // The list is the script for coming prompts, and a prompt uses up its entry, so it is filled
    // again before each click that asks for a file.
    sp.prompter->files = {file};
    Click("SaveSettings");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(sp.prompter->filePrompts.back(), "Save settings");

    Type("CustomWaste", "1");
    Type("MaxPopText", "2");
    Click("ToroidCheck");
    sp.prompter->files = {file};
    Click("LoadSettings");
    EXPECT_EQ(Box("CustomWaste")->text(), "777");
    EXPECT_EQ(Box("MaxPopText")->text(), "333");
    EXPECT_TRUE(Button("ToroidCheck")->isChecked());
    EXPECT_EQ(P().WasteThreshold, 777);
    EXPECT_EQ(P().MaxVegPopulation, 333);
    EXPECT_EQ(P().WrapLeftRight, kTrue);
    // Nothing reached the running simulation.
    EXPECT_NE(A().WasteThreshold, 777);
}

// With no file scripted both prompts come back cancelled. The count of two shows that each button
// did ask, the typed 555 stays pending, and is_empty would throw if the settings directory were
// absent.
TEST_F(Fixture, CancelledFilePromptsDoNothing) {
    Open(1);
    Type("CustomWaste", "555");
    Click("SaveSettings");
    Click("LoadSettings");
    EXPECT_EQ(P().WasteThreshold, 555);
    EXPECT_EQ(sp.prompter->filePrompts.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(root.path + "/settings"));
}

TEST_F(Fixture, LoadedSpeciesReplaceTheRunningOnes) {
    // A file of three species while the simulation runs others.
    SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 2);
    const std::string file = root.path + "/settings/three.set";
    Open(0);
    sp.prompter->files = {file};
    Click("SaveSettings");
    // The change goes into the running settings because opening the dialog fills the pending ones
    // from there. After reopening, one species is pending, so the three that follow must come from
    // the file.
    A().SpeciesCount = 1;
    A().Specie[0].Name = "Other.txt";
    HideSettingsDialog(p());
    Open(0);
    ASSERT_EQ(P().SpeciesCount, 1);
    sp.prompter->files = {file};
    Click("LoadSettings");
    EXPECT_EQ(P().SpeciesCount, 3);
    EXPECT_EQ(P().Specie[0].Name, "Grazer.txt");
}

// After "Load settings" no species is selected, and the seven switches of the species frame
// show no previous species' ticks; the loaded species keep theirs.
TEST_F(Fixture, LoadingSettingsUnticksTheSpeciesSwitches) {
    SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 2);
    // All seven flags are set on every running species, so the saved file carries them for
    // whichever row is selected later.
    for (int i = 0; i < A().SpeciesCount; ++i) {
        SpeciesEntry& e = A().Specie[i];
        e.IsVeg = e.Fixed = e.NoVision = e.NoMovement = e.NoReproduction = e.NoDNA = e.VirusImmune = kTrue;
    }
    const std::string file = root.path + "/settings/ticked.set";
    Open(0);
    sp.prompter->files = {file};
    Click("SaveSettings");
    const char* switches[] = {"SpecVeg",
                              "BlockSpec",
                              "DisableVisionCheck",
                              "DisableMovementSysvarsCheck",
                              "DisableReproductionCheck",
                              "DisableDNACheck",
                              "VirusImmuneCheck"};
    Get<QListWidget>("SpecList")->setCurrentRow(0);
    // This must hold before the load. If the switches had never been ticked, finding them unticked
    // afterwards would prove nothing.
    for (const char* name : switches)
        ASSERT_TRUE(Button(name)->isChecked()) << name;
    sp.prompter->files = {file};
    Click("LoadSettings");
    EXPECT_EQ(CurrSpec(p()), -1);
    for (const char* name : switches)
        EXPECT_FALSE(Button(name)->isChecked()) << name;
    // Unticking a switch from code must not write through to a species. An untick that ran as an
    // edit would clear a flag in one of the loaded entries, and this loop would catch it.
    for (int i = 0; i < P().SpeciesCount; ++i) {
        const SpeciesEntry& e = P().Specie[i];
        EXPECT_EQ(e.IsVeg, kTrue);
        EXPECT_EQ(e.Fixed, kTrue);
        EXPECT_EQ(e.NoVision, kTrue);
        EXPECT_EQ(e.NoMovement, kTrue);
        EXPECT_EQ(e.NoReproduction, kTrue);
        EXPECT_EQ(e.NoDNA, kTrue);
        EXPECT_EQ(e.VirusImmune, kTrue);
    }
}

// Both states of the secret store are played through. The password reaches the world's memory
// either way, but it becomes a stored item only when the store is available; without the store it
// still may not fall back to the file.
TEST_F(Fixture, InternetTabNeverWritesThePasswordInClear) {
    const std::string ini = root.path + "/intsett.ini";
    for (bool storeAvailable : {true, false}) {
        secrets.available = storeAvailable;
        secrets.items.clear();
        HideSettingsDialog(p());
        Open(5);
        EXPECT_FALSE(Box("password")->isEnabled());
        EXPECT_EQ(Get<QLineEdit>("password")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Box("IntName")->maxLength(), 20);
        Type("IntName", "Rudi");
        Box("FtpSrv")->setText("ftp.example.org");
        Box("Loginname")->setText("rudi");
        // setText works on a disabled box, so the test can enter a password although the user
        // could not type one here.
        Box("password")->setText("s3cretPW");
        Click("OKButton");
        // The two finds show that OK wrote the file with the other entries, so a missing password
        // is not just the result of an empty file.
        const std::string text = test::ReadAll(ini);
        EXPECT_NE(text.find("Rudi"), std::string::npos);
        EXPECT_NE(text.find("ftp.example.org"), std::string::npos);
        EXPECT_EQ(text.find("s3cretPW"), std::string::npos) << "store available: " << storeAvailable;
        EXPECT_EQ(w().NetPassword, "s3cretPW");
        EXPECT_EQ(secrets.items.size(), storeAvailable ? 1u : 0u);
    }
}

} // namespace
} // namespace ostrel
