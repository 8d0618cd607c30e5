// A name outside ASCII, "Käfer", through the files and the windows: the files hold the
// code page's byte 0xE4, the windows show the letter, and the species file named in UTF-8 on
// disk is found. Also the icon of the DNA reader's wrong-hash message.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "engine/headless.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "ui/main/commands.h"
#include "ui/main/file_dialogs.h"
#include "ui/main/main_window.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"
#include "settings_fixture.h"
#include "support/test_support.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

const char* const kStored = "K\xE4" "fer.txt"; // the species name as the files hold it
const QString kShown = QString::fromUtf8("Käfer.txt");

bool HoldsCodePageName(const std::string& file) {
    const std::string bytes = test::ReadAll(file);
    return bytes.find(kStored) != std::string::npos && bytes.find("K\xC3\xA4" "fer") == std::string::npos;
}

TEST(TextCodec, QtTextAndCodePageBothWays) {
    EXPECT_EQ(FromFileText("K\xE4" "fer \x80\x85\x9F"), QString::fromUtf8("Käfer €…Ÿ"));
    EXPECT_EQ(ToFileText(QString::fromUtf8("Käfer €…Ÿ")), "K\xE4" "fer \x80\x85\x9F");
    EXPECT_EQ(ToFileText(QString::fromUtf8("Жук 😀")), "??? ?");
}

// A data root whose species file is Robots/Käfer.txt, named in UTF-8 on disk; its last line is
// a hash that does not match.
struct KaeferRoot {
    test::DataRoot root;
    KaeferRoot() {
        std::ofstream(root.path + "/Robots/Käfer.txt", std::ios::binary)
            << "'#generation: 4\r\ncond\r\nstart\r\n 10 .up store\r\nstop\r\n'#hash: 00000000000000000000\r\n";
    }
    // A simulation of one Käfer species, written by the core with the name as files hold it.
    int WriteSimulation(const std::string& file) const {
        World w;
        test::UseDefaults(w);
        w.MainDir = root.path;
        SimWindowLoad(w);
        w.A().FieldWidth = 4000;
        w.A().FieldHeight = 3000;
        SetUpSpeciesFromFiles(w, {root.path + "/Robots/Grazer.txt"}, 3);
        w.A().Specie[0].Name = kStored;
        w.A().Specie[0].Path = "&#\\Robots";
        StartSimul(w, RunOrigin::StartUp);
        return SaveSimulationFile(w, file) ? RobotsInUse(w) : -1;
    }
};

// A program that continued the Käfer simulation at start-up, its window on screen.
struct KaeferProgram : ::testing::Test {
    KaeferRoot k;
    test::ScriptedProgram sp;
    Program& p() { return *sp.program; }
    World& w() { return p().world(); }

    void SetUp() override {
        test::WriteExitSettings(k.root, 4000);
        // The species file on disk is found through its stored name: the world gets robots.
        ASSERT_EQ(k.WriteSimulation(k.root.SavesFile("lastexit.sim")), 3);
        ASSERT_TRUE(HoldsCodePageName(k.root.SavesFile("lastexit.sim")));
        sp.prompter->answers = {Answer::Yes, Answer::No};
        p().StartUp("", k.root.path);
        w().Active = 0;
        sp.prompter->asked.clear();
        p().window().resize(1000, 800);
        p().window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p().window()));
        p().view().ShowWholeField(4000, 3000);
    }
    QPoint Pixel(double x, double y) {
        return QPoint(int(std::lround(p().view().PixelX(x))), int(std::lround(p().view().PixelY(y))));
    }
    int OfSpecies(const std::string& name) {
        int count = 0;
        for (int n = 1; n <= w().HighestRobot; ++n)
            if (w().InUse(n) && w().R(n).speciesName == name) ++count;
        return count;
    }
    // Inserts a robot of the species chosen in the toolbar's species box by a click on the field.
    void InsertChosen(const QString& shown) {
        QComboBox* box = Commands(p()).Combo1();
        const int at = box->findText(shown);
        ASSERT_GT(at, 0) << shown.toStdString();
        box->setCurrentIndex(at);
        Commands(p()).ToolbarButton("insert")->trigger();
        QTest::mouseClick(p().window().simView(), Qt::LeftButton, Qt::NoModifier, Pixel(2000, 1500));
    }
};

TEST_F(KaeferProgram, SimulationSpeciesShowInTheSpeciesBoxAndSaveWithTheirByte) {
    ASSERT_EQ(OfSpecies(kStored), 3);
    InsertChosen(kShown);
    EXPECT_EQ(OfSpecies(kStored), 4);
    const std::string again = k.root.SavesFile("again.sim");
    sp.prompter->files = {again};
    Commands(p()).Action("SaveSim")->trigger();
    EXPECT_TRUE(HoldsCodePageName(again));
}

TEST_F(KaeferProgram, OrganismFileNamedKaeferIsWrittenAndReadBack) {
    int n = 1;
    while (!w().InUse(n))
        ++n;
    w().FocusRobot = static_cast<int16_t>(n);
    // The name as the file dialog hands it over, and the file the file system then holds.
    const std::string stored = k.root.path + "/saves/K\xE4" "fer.ogn";
    const std::string onDisk = k.root.path + "/saves/Käfer.ogn";
    sp.prompter->files = {stored};
    SaveOrganismDialog(p());
    ASSERT_TRUE(fs::exists(onDisk));
    EXPECT_TRUE(HoldsCodePageName(onDisk));
    sp.prompter->files = {stored};
    Commands(p()).Action("inssp")->trigger();
    EXPECT_EQ(OfSpecies(kStored), 4);
}

// The real file dialog: the chosen file's name reaches the core as code-page text.
TEST(TextCodec, FileDialogAnswerIsCodePageText) {
    KaeferRoot k;
    int depth = 0;
    QtPrompter prompter(depth);
    // The dialog is looked for until it shows; the prompt returns once it is accepted.
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(t); d && d->isVisible()) {
                auto* name = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromUtf8("Käfer.txt"));
                QTest::keyClick(name, Qt::Key_Return);
            }
    });
    finder.start(50);
    const std::string chosen = prompter.OpenFile("Choose", "DNA file(*.txt)|*.txt", k.root.path + "\\Robots");
    EXPECT_EQ(chosen, k.root.path + "/Robots/" + kStored);
}

TEST_F(KaeferProgram, WrongHashMessageShowsTheExclamationIcon) {
    InsertChosen(kShown);
    ASSERT_EQ(sp.prompter->asked.size(), 1u);
    const auto& box = sp.prompter->asked[0];
    EXPECT_EQ(box.text, "'s dna hashing incorrect - ignoring parameters");
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, MessageIcon::Warning);
}

using SettingsText = test::SettingsFixture;

TEST_F(SettingsText, SettingsFileSpeciesShowInTheSpeciesTabAndSaveWithTheirByte) {
    fs::copy_file(root.path + "/Robots/Grazer.txt", root.path + "/Robots/Käfer.txt");
    // A settings file as another copy of the program stores it.
    {
        World other;
        test::UseDefaults(other);
        other.MainDir = root.path;
        SetUpSpeciesFromFiles(other, {root.path + "/Robots/Grazer.txt"}, 1);
        other.settings.pending.Specie[0] = other.A().Specie[0];
        other.settings.pending.SpeciesCount = 1;
        other.settings.pending.Specie[0].Name = kStored;
        savesett(other, root.path + "\\settings\\kaefer.set");
    }
    Open(0);
    sp.prompter->files = {root.path + "/settings/kaefer.set"};
    Click("LoadSettings");
    QListWidget* list = Get<QListWidget>("SpecList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), kShown);
    EXPECT_EQ(P().Specie[0].Name, kStored);
    sp.prompter->files = {root.path + "/settings/again.set"};
    Click("SaveSettings");
    EXPECT_TRUE(HoldsCodePageName(root.path + "/settings/again.set"));
}

TEST_F(SettingsText, NicknameKeepsItsByteInTheInternetSettings) {
    Open(5);
    Type("IntName", "J\xC3\xBCrgen"); // "Jürgen", typed
    Click("OKButton");
    EXPECT_EQ(w().NetNickname, "J\xFCrgen");
    const std::string ini = test::ReadAll(root.path + "/intsett.ini");
    EXPECT_NE(ini.find("J\xFCrgen"), std::string::npos);
    HideSettingsDialog(p());
    Open(5);
    EXPECT_EQ(Box("IntName")->text(), QString::fromUtf8("Jürgen"));
}

} // namespace
} // namespace ostrel
