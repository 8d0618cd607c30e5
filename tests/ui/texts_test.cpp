// The string table, the shared message texts and the localisation of windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "ui/main/main_window.h"
#include "ui/main/texts.h"
#include "ui/robot/small_windows.h"

namespace ostrel {
namespace {

// Checks a number against the exact text stored under it, including blanks: 20014 begins with a
// space because a robot's name is put in front of it.
TEST(StringTable, TextsByNumber) {
    const std::pair<long, const char*> cases[] = {
        {1000, "OstrelRude II"},
        {15009, "Age (hundreds of cycles)"},
        {20004, "Warning!"},
        {20014, " is not a valid robot"},
        {30000, "Video output disabled. Click on the toggle video button to restore."},
    };
    for (const auto& [id, text] : cases) {
        // The ASSERT has to come before the dereference on the next line, since reading an empty
        // optional is undefined. It ends the whole test, so the cases after a missing number are
        // not tried.
        ASSERT_TRUE(StringTableText(id).has_value()) << id;
        EXPECT_EQ(*StringTableText(id), text);
    }
    // A number without a text gives an empty result, not an empty string, and this holds for zero
    // and negative numbers too. Form below relies on 0 and 15999 having no text.
    for (long missing : {0L, 999L, 15999L, 31109L, -1L})
        EXPECT_FALSE(StringTableText(missing).has_value()) << missing;
}

// The shared texts are plain members filled by one call, so LoadLocalizedStrings must run before
// any of them is read.
TEST(StringTable, SharedTextsLoadedAtStart) {
    SharedTexts t;
    LoadLocalizedStrings(t);
    EXPECT_EQ(t.TxtCyclesPerSec, "Cycles/sec.");
    EXPECT_EQ(t.TxtBorn, "Born");
    EXPECT_EQ(t.TxtQuitQuestion, "Are you sure you want to quit?");
    EXPECT_EQ(t.TxtWarning, "Warning!");
    EXPECT_EQ(t.TxtNoSettingsFile, "Cannot locate the settings file");
    EXPECT_EQ(t.TxtChooseDna, "Choose a DNA file to load");
    EXPECT_EQ(t.TxtPropertiesFor, "Properties for:");
    EXPECT_EQ(t.TxtNone, "(none)");
    EXPECT_EQ(t.TxtCannotFind, "Cannot find ");
    EXPECT_EQ(t.TxtNotValidRobot, " is not a valid robot");
    EXPECT_EQ(t.TxtDnaNotSaved, "DNA not saved");
    EXPECT_EQ(t.TxtSaveDna, "Save DNA");
    EXPECT_EQ(t.TxtSaveSim, "Save simulation");
    EXPECT_EQ(t.TxtLoadSim, "Load simulation");
}

// The two readings differ in how they treat stray characters. WholeNumberText takes the text as a
// whole, allowing blanks around it, or gives nothing. LeadingNumberText reads as far as the number
// goes and falls back to 0.
TEST(StringTable, NumberReadings) {
    EXPECT_EQ(WholeNumberText("15004"), 15004);
    EXPECT_EQ(WholeNumberText(" 15004 "), 15004);
    EXPECT_EQ(WholeNumberText("2.5"), 2); // halves to even
    EXPECT_FALSE(WholeNumberText("15004a").has_value());
    EXPECT_FALSE(WholeNumberText("").has_value());
    EXPECT_FALSE(WholeNumberText("File").has_value());
    EXPECT_FALSE(WholeNumberText("150 04").has_value());
    EXPECT_EQ(LeadingNumberText("15004 energy"), 15004);
    EXPECT_EQ(LeadingNumberText("energy"), 0);
    // 3.5 becomes 4 and 2.5 above becomes 2, which only rounding halves to even gives: cutting off
    // would make this 3, and rounding halves up would make the other 3.
    EXPECT_EQ(LeadingNumberText("3.5x"), 4);
}

// A window of each kind of control, with tags as the design data gives them.
struct Form {
    // Must stay the first member: the controls below take its address as their parent while they
    // are being built. It also owns them, so none is deleted here.
    QMainWindow window;
    QLabel* tagged = new QLabel("design", &window);
    QLabel* zero = new QLabel("keeps zero", &window);
    QLabel* empty = new QLabel("keeps empty", &window);
    QLabel* unknown = new QLabel("keeps unknown", &window);
    QPushButton* button = new QPushButton("button", &window);
    QPushButton* zeroButton = new QPushButton("zero button", &window);
    // The empty caption matters: it sends the tag's text to the tooltip, where a captioned button
    // would have its caption replaced.
    QPushButton* iconButton = new QPushButton("", &window);
    QCheckBox* check = new QCheckBox("check", &window);
    QLineEdit* edit = new QLineEdit(&window);
    QTabWidget* tabs = new QTabWidget(&window);
    QAction* wordMenu = nullptr;
    QAction* numberMenu = nullptr;
    QAction* toolAction = nullptr;

    Form() {
        window.setProperty(kTagProperty, "15000");
        tagged->setProperty(kTagProperty, "15004");
        zero->setProperty(kTagProperty, "0");
        empty->setProperty(kTagProperty, "");
        unknown->setProperty(kTagProperty, "15999");
        button->setProperty(kTagProperty, "15011 descendants");
        zeroButton->setProperty(kTagProperty, "0");
        iconButton->setProperty(kTagProperty, "15016");
        check->setProperty(kTagProperty, "15017");
        // This control has no tag. Its tooltip is itself the number to be replaced.
        edit->setToolTip("15012");
        tabs->addTab(new QWidget, "tab0");
        tabs->addTab(new QWidget, "tab1");
        // The list holds one entry for each tab, in tab order. "15005" renames tab 0, while "x" is
        // no number, so tab 1 keeps its caption.
        tabs->setProperty(kTabTagsProperty, QStringList{"15005", "x"});
        tabs->setTabToolTip(1, "15006");
        QMenu* file = window.menuBar()->addMenu("File");
        wordMenu = file->addAction("Quit");
        // Menu entries carry the number as their caption. "Quit" beside it is a word and has to
        // survive.
        numberMenu = file->addAction("15007");
        QToolBar* bar = window.addToolBar("bar");
        toolAction = bar->addAction("play");
        toolAction->setToolTip("15008");
    }
};

// Covers each place a number can stand: the tag of a window, label, button or check box, the list
// of tab tags, a tooltip, and a menu caption.
TEST(LocalizeForm, ReplacesTextsNamedByTags) {
    Form f;
    LocalizeForm(&f.window);
    EXPECT_EQ(f.window.windowTitle(), "Robot data");
    EXPECT_EQ(f.tagged->text(), "Energy");
    EXPECT_EQ(f.button->text(), "Descendants");  // the tag's leading number
    EXPECT_EQ(f.check->text(), "Close details"); // a caption, not a tooltip
    EXPECT_EQ(f.iconButton->text(), "");
    EXPECT_EQ(f.iconButton->toolTip(), "Mutations detail"); // an empty caption: the tooltip
    EXPECT_EQ(f.edit->toolTip(), "DNA length");
    EXPECT_EQ(f.tabs->tabText(0), "Generation");
    EXPECT_EQ(f.tabs->tabText(1), "tab1");
    EXPECT_EQ(f.tabs->tabToolTip(1), "New mutations");
    EXPECT_EQ(f.numberMenu->text(), "Overall mutations");
    EXPECT_EQ(f.toolAction->toolTip(), "Number of genes");
}

// The designed text stays for a tag of 0, an empty tag, a number without a text (15999) and a
// caption that is a word. A failed lookup must never blank a control.
TEST(LocalizeForm, KeepsDesignedTextsWhereNoNumberNamesOne) {
    Form f;
    LocalizeForm(&f.window);
    EXPECT_EQ(f.zero->text(), "keeps zero");
    EXPECT_EQ(f.empty->text(), "keeps empty");
    EXPECT_EQ(f.unknown->text(), "keeps unknown");
    EXPECT_EQ(f.zeroButton->text(), "zero button");
    EXPECT_EQ(f.wordMenu->text(), "Quit");
    EXPECT_EQ(f.toolAction->text(), "play");
}

// No LocalizeForm call is made here, so the texts have to be in place once the constructor
// returns.
TEST(LocalizeForm, InformationWindowTakesItsTexts) {
    InformationWindow info;
    EXPECT_EQ(info.windowTitle(), "OstrelRude: getting started");
    auto* first = info.findChild<QLabel*>("Label1");
    auto* last = info.findChild<QLabel*>("Label6");
    // findChild gives null when no label has that name, so both pointers are checked before use.
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->text().toStdString(), *StringTableText(16001));
    // Label6 pairs with 16007, not 16006: the text numbers do not simply follow the label names.
    EXPECT_EQ(last->text().toStdString(), *StringTableText(16007));
}

} // namespace
} // namespace ostrel
