// Renaming and merging species: the robot table and the working species table on a small
// world, and the dialog as the species tab opens it.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "species_fixture.h"
#include "ui/dialogs/species/species_table.h"

namespace ostrel {
namespace {

// Checks that renaming a species changes both the pending species table and the robots that carry
// the old name, and that taking a name already in the table merges the two entries. The table
// cases call RenameSpecies directly and compare names, order and quantities with the expected
// table. The tab tests go through the rename button instead, with the answer to the modal dialog
// queued before the click.
struct Sp {
    std::string name;
    int16_t quantity;
};

struct RenameCase {
    const char* title;
    std::vector<Sp> table;
    std::string oldName, newName;
    std::vector<Sp> after;
};

class RenameTable : public ::testing::TestWithParam<RenameCase> {};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.title;
}

// Robots 1..6 carry the names of the table's entries in turn; slot 7 is free but named.
TEST_P(RenameTable, RenamesRobotsAndMergesEntries) {
    const RenameCase& c = GetParam();
    World w;
    SimSettings& s = w.settings.pending;
    for (size_t i = 0; i < c.table.size(); ++i) {
        s.Specie[i].Name = c.table[i].name;
        s.Specie[i].Quantity = c.table[i].quantity;
    }
    s.SpeciesCount = static_cast<int16_t>(c.table.size());
    std::vector<std::string> before;
    for (int n = 1; n <= 6; ++n) {
        w.RobotTable[n].inuse = -1;
        // With two entries, robots 1, 3 and 5 get the first name and 2, 4 and 6 the second. The
        // names are kept in before because the rename overwrites them.
        w.RobotTable[n].speciesName = c.table[(n - 1) % c.table.size()].name;
        before.push_back(w.RobotTable[n].speciesName);
    }
    w.HighestRobot = 6;
    w.RobotTable[7].speciesName = c.oldName;

    RenameSpecies(w, c.oldName, c.newName);

    ASSERT_EQ(s.SpeciesCount, int(c.after.size()));
    for (size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(s.Specie[i].Name, c.after[i].name) << i;
        EXPECT_EQ(s.Specie[i].Quantity, c.after[i].quantity) << i;
    }
    // The entry just past the end must be blank. After a merge from two entries to one that is
    // Specie[1], which held a name before the call.
    EXPECT_TRUE(s.Specie[c.after.size()].Name.empty());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(w.RobotTable[n].speciesName, before[n - 1] == c.oldName ? c.newName : before[n - 1]) << n;
    EXPECT_EQ(w.RobotTable[7].speciesName, c.oldName); // above HighestRobot
}

// In a merge the renamed entry survives with its own quantity, and the entry that already had the
// new name goes. C into A drops A with its 1 and leaves B 2, A 3; quantities are not added. Two
// entries that share the old name are both renamed but not joined. Names that differ only in case
// are different names, so a into A is a merge too.
INSTANTIATE_TEST_SUITE_P(
    Species, RenameTable,
    ::testing::Values(RenameCase{"same name", {{"A", 1}, {"B", 2}}, "B", "B", {{"A", 1}, {"B", 2}}},
                      RenameCase{"plain rename", {{"A", 1}, {"B", 2}}, "B", "C", {{"A", 1}, {"C", 2}}},
                      RenameCase{"B into A", {{"A", 1}, {"B", 2}}, "B", "A", {{"A", 2}}},
                      RenameCase{"A into B", {{"A", 1}, {"B", 2}}, "A", "B", {{"B", 1}}},
                      RenameCase{"C into A", {{"A", 1}, {"B", 2}, {"C", 3}}, "C", "A", {{"B", 2}, {"A", 3}}},
                      RenameCase{"two entries of the old name",
                                 {{"A", 1}, {"A", 2}, {"B", 3}},
                                 "A",
                                 "Z",
                                 {{"Z", 1}, {"Z", 2}, {"B", 3}}},
                      RenameCase{"case counts", {{"a", 1}, {"A", 2}}, "a", "A", {{"A", 1}}},
                      RenameCase{
                          "empty name taken as typed", {{"A", 1}, {"B", 2}}, "A", "", {{"", 1}, {"B", 2}}}));

TEST(RenameSpecies, ASpeciesWithoutRobotsChangesOnlyTheTable) {
    World w;
    SimSettings& s = w.settings.pending;
    s.Specie[0].Name = "A";
    s.SpeciesCount = 1;
    // The only robot belongs to another species, so the table entry must be renamed without any
    // robot matching.
    w.RobotTable[1].inuse = -1;
    w.RobotTable[1].speciesName = "Other";
    w.HighestRobot = 1;
    RenameSpecies(w, "A", "B");
    EXPECT_EQ(s.Specie[0].Name, "B");
    EXPECT_EQ(w.RobotTable[1].speciesName, "Other");
}

using test::SpeciesTabTest;

// Fills the dialog once it is up and presses one of its buttons.
void AnswerRenameDialog(const QString& name, bool ok, std::string* prefilled) {
    // The button's click does not return until the modal dialog closes, so this must be queued
    // first and then runs inside the dialog's event loop. The lambda copies the pointer, not the
    // string, so prefilled must outlive the dialog.
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle().toStdString(), "New Species Name");
        auto* box = d->findChild<QLineEdit*>("NewSpeciesName");
        *prefilled = box->text().toStdString();
        // The name is typed before Cancel too, so a cancelled rename has a real new name to
        // ignore.
        box->setText(name);
        d->findChild<QPushButton*>(ok ? "OKButton" : "CancelButton")->click();
    });
}

TEST_F(SpeciesTabTest, TheRenameButtonMergesAndRebuildsTheList) {
    Put(0, "A.txt").Quantity = 1;
    Put(1, "B.txt").Quantity = 2;
    Put(2, "C.txt").Quantity = 3;
    // Only robot 3 carries the species being renamed; robots 1 and 2 already have the target name.
    for (int n = 1; n <= 3; ++n) {
        w.RobotTable[n].inuse = -1;
        w.RobotTable[n].speciesName = n == 3 ? "C.txt" : "A.txt";
    }
    w.HighestRobot = 3;
    tab->datatolist();
    Select(2);
    std::string prefilled;
    AnswerRenameDialog("A.txt", true, &prefilled);
    tab->RenameButton->click();
    EXPECT_EQ(prefilled, "C.txt");
    const SimSettings& s = w.settings.pending;
    ASSERT_EQ(s.SpeciesCount, 2);
    EXPECT_EQ(s.Specie[0].Name, "A.txt"); // sorted again by the rebuilt list
    // The 3 of C.txt survives, not the 1 of A.txt or their sum 4.
    EXPECT_EQ(s.Specie[0].Quantity, 3);
    EXPECT_EQ(s.Specie[1].Name, "B.txt");
    EXPECT_EQ(tab->SpecList->count(), 2);
    EXPECT_EQ(CurrSpec(p), -1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(w.RobotTable[n].speciesName, "A.txt");
    EXPECT_EQ(p.modalDepth(), 0);
}

TEST_F(SpeciesTabTest, CancelInTheRenameDialogChangesNothing) {
    Put(0, "A.txt");
    Put(1, "B.txt");
    w.RobotTable[1].inuse = -1;
    w.RobotTable[1].speciesName = "B.txt";
    w.HighestRobot = 1;
    tab->datatolist();
    Select(1);
    std::string prefilled;
    AnswerRenameDialog("A.txt", false, &prefilled);
    tab->RenameButton->click();
    EXPECT_EQ(w.settings.pending.SpeciesCount, 2);
    EXPECT_EQ(w.settings.pending.Specie[1].Name, "B.txt");
    EXPECT_EQ(w.RobotTable[1].speciesName, "B.txt");
    // Cancel keeps the data but still leaves the list with no row selected.
    EXPECT_TRUE(tab->SpecList->selectedItems().isEmpty());
}

TEST_F(SpeciesTabTest, TheRenameDialogWithoutASelection) {
    RenameForm d(p, std::nullopt, nullptr);
    EXPECT_EQ(d.NewSpeciesName->text().toStdString(), "Species Not Found");
    // This species is named exactly like the text shown when nothing is selected. OK must not take
    // that text as the old name, so the entry keeps its name.
    Put(0, "Species Not Found");
    d.NewSpeciesName->setText("X");
    d.OKButton->click();
    EXPECT_EQ(w.settings.pending.Specie[0].Name, "Species Not Found");
}

} // namespace
} // namespace ostrel
