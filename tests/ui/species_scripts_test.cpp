// The user scripts frame: the choices, adding, listing and deleting with the gap closed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "genome/sysvars.h"
#include "ui/dialogs/species/species_tab.h"
#include "ui/dialogs/species/species_table.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

// Checks the table of user scripts first through the functions that add and delete entries, then
// through the panel's boxes, buttons and list. Entries run from 1 to 9, and one with slot 0 is
// free. The panel tests choose or type texts and press a button, then compare the list, read with
// Lines, and the prompts recorded by the scripted program.
std::vector<std::string> Lines(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

TEST(ScriptTable, AddRefusesAndFillsTheFirstFreeEntry) {
    ScriptTableType t{};
    int pos = -1;
    // Each of these three calls is refused for a different field: the item None, the action
    // Action, the condition Condition.
    EXPECT_EQ(AddScript(t, "Robot gains", "None", "Kill robot", pos), ScriptAdd::Invalid);
    EXPECT_EQ(AddScript(t, "Robot gains", " nrg", "Action", pos), ScriptAdd::Invalid);
    EXPECT_EQ(AddScript(t, "Condition", " nrg", "Kill robot", pos), ScriptAdd::Invalid);
    // A refusal changes pos from -1 to 0, which is no entry number.
    EXPECT_EQ(pos, 0);
    // None is refused as the item but passes as condition and as action.
    EXPECT_EQ(AddScript(t, "None", " nrg", "None", pos), ScriptAdd::Added);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(t[1].slot, 1);
    EXPECT_EQ(t[1].sysvar, " nrg");
    for (int i = 2; i <= 9; ++i) {
        // Empty texts are accepted, so these eight calls fill entries 2 to 9.
        ASSERT_EQ(AddScript(t, "", "", "", pos), ScriptAdd::Added);
        EXPECT_EQ(pos, i);
    }
    EXPECT_EQ(AddScript(t, "a", "b", "c", pos), ScriptAdd::Full);
    // A full table is left as it was: entry 9 keeps its empty condition.
    EXPECT_EQ(t[9].condition, "");
}

TEST(ScriptTable, DeleteClosesTheGapAndKeepsTheSlotNumbers) {
    ScriptTableType t{};
    int pos = 0;
    for (const char* c : {"one", "two", "three"})
        AddScript(t, c, " nrg", "Kill robot", pos);
    // The third script moves to entry 2 and takes its slot 3 along, while entry 3 becomes free.
    DeleteScript(t, 2);
    EXPECT_EQ(t[1].condition, "one");
    EXPECT_EQ(t[2].condition, "three");
    EXPECT_EQ(t[2].slot, 3);
    EXPECT_EQ(t[3].slot, 0);
    // The number in the line is the second argument, the place in the table, not the stored slot
    // 3.
    EXPECT_EQ(ScriptLine(t[2], 2), " 2:  If three Sysvar --  nrg -- then Kill robot");
    AddScript(t, "four", " up", "Take Snapshot", pos);
    EXPECT_EQ(pos, 3);
    // A new script gets its place as its slot, so entries 2 and 3 now both have slot 3. A slot
    // therefore cannot identify an entry.
    EXPECT_EQ(t[3].slot, 3);
    DeleteScript(t, 1);
    EXPECT_EQ(t[1].condition, "three");
    EXPECT_EQ(t[2].condition, "four");
    EXPECT_EQ(t[3].slot, 0);
}

class ScriptsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        panel = static_cast<ScriptsPanel*>(CreateScriptsPanel(p, nullptr));
        FillScriptsPanel(p, panel);
    }
    // The panel has no parent to delete it. This runs before the members are destroyed, so the
    // program still exists.
    void TearDown() override { delete panel; }
    void Choose(QComboBox* box, const QString& text) {
        // The match is exact, so the leading space of an item such as " nrg" counts. A failed
        // ASSERT leaves only Choose, and the test itself goes on.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    test::ScriptedProgram sp;
    Program& p = *sp.program;
    ScriptsPanel* panel = nullptr;
};

TEST_F(ScriptsPanelTest, TheChoices) {
    EXPECT_EQ(panel->Condition->count(), 5);
    EXPECT_EQ(panel->Condition->itemText(0).toStdString(), "None");
    EXPECT_EQ(panel->Condition->itemText(4).toStdString(), "Robot DNA doesn't contain");
    ASSERT_EQ(panel->Action->count(), 4);
    EXPECT_EQ(panel->Action->itemText(1).toStdString(), "Pause and highlight robot");
    EXPECT_EQ(panel->Action->itemText(3).toStdString(), "Take Snapshot");
    EXPECT_EQ(panel->Item->itemText(0).toStdString(), "None");
    // None takes row 0, so row 1 lines up with label 1, and the count is one more than
    // kSysvarCount.
    EXPECT_EQ(panel->Item->itemText(1).toStdString(), " " + SysvarTable()[1].label);
    EXPECT_EQ(panel->Item->count(), 1 + kSysvarCount);
    EXPECT_GE(panel->Item->findText(" nrg"), 1);
    // After filling, the boxes show empty text rather than their first choice, None.
    for (QComboBox* c : {panel->Condition, panel->Item, panel->Action})
        EXPECT_EQ(c->currentText().toStdString(), "");
}

TEST_F(ScriptsPanelTest, AddRightAfterFillingTakesTheEmptyTexts) {
    // An empty item is not the text None, so the script is accepted.
    panel->AddScript->click();
    EXPECT_EQ(Lines(panel->Scripts), std::vector<std::string>{" 1:  If  Sysvar --  -- then "});
    EXPECT_EQ(p.world().settings.scripts[1].slot, 1);
}

TEST_F(ScriptsPanelTest, AddChosenAndTypedScripts) {
    Choose(panel->Condition, "Robot gains");
    Choose(panel->Item, " nrg");
    Choose(panel->Action, "Kill robot");
    panel->AddScript->click();
    // The item box still holds " nrg" after the first add, so the second script gets it without a
    // new choice.
    panel->Condition->setEditText("my own");
    Choose(panel->Action, "None");
    panel->AddScript->click();
    EXPECT_EQ(Lines(panel->Scripts),
              (std::vector<std::string>{" 1:  If Robot gains Sysvar --  nrg -- then Kill robot",
                                        " 2:  If my own Sysvar --  nrg -- then None"}));
    Choose(panel->Item, "None");
    panel->AddScript->click();
    EXPECT_EQ(sp.Asked(), std::vector<std::string>{"Invalid entry"});
    EXPECT_EQ(panel->Scripts->count(), 2);
}

TEST_F(ScriptsPanelTest, TheTenthScriptIsRefused) {
    for (int i = 0; i < 10; ++i)
        panel->AddScript->click();
    EXPECT_EQ(panel->Scripts->count(), 9);
    EXPECT_EQ(sp.Asked(), std::vector<std::string>{"Maximum number of Scripts exceeded"});
}

TEST_F(ScriptsPanelTest, DeleteTheSelectedLine) {
    for (const char* c : {"one", "two", "three"}) {
        panel->Condition->setEditText(c);
        panel->AddScript->click();
    }
    // Adding lines selects none of them, so there is nothing to delete yet.
    panel->DelScript->click();
    EXPECT_EQ(sp.Asked(), std::vector<std::string>{"No Script selected"});
    // List rows count from 0 and table entries from 1, so this is entry 2, the script "two".
    panel->Scripts->setCurrentRow(1);
    panel->DelScript->click();
    EXPECT_EQ(Lines(panel->Scripts), (std::vector<std::string>{" 1:  If one Sysvar --  -- then ",
                                                               " 2:  If three Sysvar --  -- then "}));
    const auto& t = p.world().settings.scripts;
    EXPECT_EQ(t[2].slot, 3);
    panel->Condition->setEditText("four");
    panel->AddScript->click();
    EXPECT_EQ(t[3].slot, 3);
    EXPECT_EQ(panel->Scripts->item(2)->text().toStdString(), " 3:  If four Sysvar --  -- then ");
}

TEST_F(ScriptsPanelTest, FillingListsTheStoredTableAndStartingClearsTheBoxes) {
    auto& t = p.world().settings.scripts;
    // The slots 4, 0 and 2 differ from the places 1, 2 and 3. Entry 2 is skipped for its slot 0
    // despite its text, and entry 3 is listed as 3, not as its slot 2.
    t[1] = ScriptEntry{4, "Robot loses", " body", "Take Snapshot"};
    t[2] = ScriptEntry{0, "free", "", ""};
    t[3] = ScriptEntry{2, "Robot gains", " up", "Kill robot"};
    FillScriptsPanel(p, panel);
    EXPECT_EQ(Lines(panel->Scripts),
              (std::vector<std::string>{" 1:  If Robot loses Sysvar --  body -- then Take Snapshot",
                                        " 3:  If Robot gains Sysvar --  up -- then Kill robot"}));
    panel->Condition->setEditText("typed");
    Choose(panel->Action, "Kill robot");
    FillScriptChoices(p); // what every simulation start calls
    EXPECT_EQ(panel->Condition->currentText().toStdString(), "");
    EXPECT_EQ(panel->Action->currentText().toStdString(), "");
    // Still 5, so filling again replaces the choices instead of appending them.
    EXPECT_EQ(panel->Condition->count(), 5);
}

} // namespace
} // namespace ostrel
