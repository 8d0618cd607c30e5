// The species list editor: add, duplicate and delete through a scripted file prompt, the
// properties frame writing the working settings in place, comments, sorting and colours.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "genome/mutation_settings.h"
#include "species_fixture.h"
#include "ui/dialogs/species/species_table.h"

namespace ostrel {
namespace {

using test::SpeciesTabTest;

// Row texts in display order, so a comparison checks order and duplicates as well as content.
std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

TEST_F(SpeciesTabTest, AddFillsANewEntryFromTheChosenFile) {
    // The line without an apostrophe ends the comment. The space after the first apostrophe must
    // survive, as only the marker itself is removed.
    WriteFile("Robots/Mine.txt", "' first line\r\n'second\r\ncond\r\n");
    sp.prompter->files = {root.path + "/Robots/Mine.txt"};
    // Colour red, green, blue, then the skin's four (length, angle) pairs.
    w.rng.Script({0.5f, 0.0f, 0.999f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    tab->AddSpec->click();

    ASSERT_EQ(sp.prompter->filePrompts, std::vector<std::string>{"Choose a DNA file to load"});
    // A reference to the live working settings, so later checks see the edits as they happen.
    const SimSettings& s = w.settings.pending;
    ASSERT_EQ(s.SpeciesCount, 1);
    const SpeciesEntry& e = s.Specie[0];
    EXPECT_EQ(e.Name, "Mine.txt");
    // The leading &# stands for the main folder, so the stored path doesn't depend on where that
    // folder lies.
    EXPECT_EQ(e.Path, "&#/Robots");
    EXPECT_EQ(e.Comment, " first line\r\nsecond\r\n");
    EXPECT_EQ(e.Quantity, 5);
    EXPECT_EQ(e.StartEnergy, 3000);
    // Flags are stored as -1 for true and 0 for false, so compare with -1, not 1.
    EXPECT_EQ(e.Native, -1);
    EXPECT_EQ(e.IsVeg, 0);
    EXPECT_EQ(e.Fixed, 0);
    EXPECT_EQ(e.ColorIndex, 0);
    EXPECT_EQ(e.PlaceLeft, 0);
    EXPECT_EQ(e.PlaceTop, 0);
    EXPECT_EQ(e.PlaceRight, 1);
    EXPECT_EQ(e.PlaceBottom, 1);
    // Each draw is scaled by 256 and cut to a whole number: 0.5 gives 128 and 0.999 gives 255. Red
    // takes the lowest byte, then green, then blue.
    EXPECT_EQ(e.Color, 128 + 256 * 0 + 65536 * 255);
    // Lengths run from 0 to 60 and angles from 0 to 628, in hundredths of a radian. The draw 0.1
    // gives 0.1 * 61 = 6.1, cut to 6, and 0.2 gives 0.2 * 629 = 125.8, cut to 125.
    const std::array<int16_t, 8> skin{6, 125, 18, 251, 30, 377, 42, 503};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(e.Skin[i], skin[i]) << i;
    MutationSettings defaults;
    SetDefaultMutationRates(defaults);
    EXPECT_EQ(e.Mutables.Enabled, -1);
    EXPECT_EQ(e.Mutables.Rate, defaults.Rate);
    EXPECT_EQ(Items(tab->SpecList), std::vector<std::string>{"Mine.txt"});
    EXPECT_TRUE(tab->SpecList->selectedItems().isEmpty());
    // Adding leaves nothing selected, and -1 stands for that; a test that goes on to edit the new
    // entry must call Select first.
    EXPECT_EQ(CurrSpec(p), -1);
}

TEST_F(SpeciesTabTest, AddSortsTheListAndTakesTheSameFileTwice) {
    for (const char* f : {"Stalker.txt", "Grazer.txt", "Grazer.txt"}) {
        sp.prompter->files = {root.path + "/Robots/" + f};
        tab->AddSpec->click();
    }
    EXPECT_EQ(Items(tab->SpecList), (std::vector<std::string>{"Grazer.txt", "Grazer.txt", "Stalker.txt"}));
    EXPECT_EQ(w.settings.pending.SpeciesCount, 3);
    // The table itself is sorted, not just the widget, so the rows and the entries behind them
    // keep the same order.
    EXPECT_EQ(w.settings.pending.Specie[2].Name, "Stalker.txt");
}

TEST_F(SpeciesTabTest, CancelledFilePromptsChangeNothing) {
    Put(0, "A.txt");
    tab->datatolist();
    // Duplicate refuses before it prompts when no species is selected, so without this its file
    // prompt would never open. No files are scripted, which makes both prompts count as cancelled.
    Select(0);
    tab->AddSpec->click();
    tab->DuplicaButt->click();
    EXPECT_EQ(sp.prompter->filePrompts.size(), 2u);
    EXPECT_EQ(w.settings.pending.SpeciesCount, 1);
    EXPECT_EQ(Items(tab->SpecList), std::vector<std::string>{"A.txt"});
}

// Add and Duplicate open in the robots folder beside the program, whatever the case of its name.
TEST_F(SpeciesTabTest, FilePromptsOpenInTheRobotsFolder) {
    Put(0, "A.txt");
    tab->datatolist();
    Select(0);
    // Holds the folder's present name, as each round renames the folder left by the round before.
    // The first round renames it to itself, which does nothing.
    std::string current = "Robots";
    for (const char* folder : {"Robots", "ROBOTS", "robots"}) {
        std::filesystem::rename(root.path + "/" + current, root.path + "/" + folder);
        current = folder;
        sp.prompter->fileAsked.clear();
        tab->AddSpec->click();
        tab->DuplicaButt->click();
        ASSERT_EQ(sp.prompter->fileAsked.size(), 2u);
        for (const auto& asked : sp.prompter->fileAsked)
            EXPECT_EQ(asked.folder, root.path + "/" + folder) << asked.filter;
    }
}

// Sets up a source through the controls and by direct writes, then duplicates it with another
// file. Name, comment and colour must come from the new file or a new draw, the other checked
// values from the source.
TEST_F(SpeciesTabTest, DuplicateCopiesSettingsButKeepsItsOwnFileColourAndSkin) {
    sp.prompter->files = {root.path + "/Robots/Stalker.txt"};
    tab->AddSpec->click();
    Select(0);
    tab->IndNum[2]->click(); // 15
    tab->InNrg[2]->click();  // 30000
    tab->SpecVeg->setChecked(true);
    tab->SpecCol->setCurrentIndex(3);
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test sends it by
    // hand to run the colour handler.
    Q_EMIT tab->SpecCol->activated(3);
    SpeciesEntry& src = w.settings.pending.Specie[0];
    src.PlaceLeft = 0.25f;
    src.Mutables.Rate[4] = 77;

    sp.prompter->files = {root.path + "/Robots/Sprout.txt"};
    // Three draws for the copy's colour: 0.1 * 256 = 25.6, cut to 25 for each part.
    w.rng.Script({0.1f, 0.1f, 0.1f});
    tab->DuplicaButt->click();
    const SimSettings& s = w.settings.pending;
    ASSERT_EQ(s.SpeciesCount, 2);
    const SpeciesEntry& d = s.Specie[1];
    EXPECT_EQ(d.Name, "Sprout.txt");
    EXPECT_EQ(d.Quantity, 15);
    EXPECT_EQ(d.StartEnergy, 30000);
    EXPECT_EQ(d.IsVeg, -1);
    // The colour choice is copied although the colour isn't, so index and colour of a duplicate
    // need not agree.
    EXPECT_EQ(d.ColorIndex, 3);
    EXPECT_EQ(d.PlaceLeft, 0.25f);
    EXPECT_EQ(d.Mutables.Rate[4], 77);
    EXPECT_EQ(d.Color, 25 + 256 * 25 + 65536 * 25); // its own draw, not the source's yellow
    EXPECT_EQ(s.Specie[0].Color, 3988700);
    EXPECT_NE(d.Comment, s.Specie[0].Comment);
    // The new item stays last.
    EXPECT_EQ(Items(tab->SpecList), (std::vector<std::string>{"Stalker.txt", "Sprout.txt"}));
}

TEST_F(SpeciesTabTest, DuplicateNeedsASelectedNativeSpecies) {
    Put(0, "A.txt");
    // The false marks the entry as non-native, which keeps it off the list until every entry is
    // shown.
    Put(1, "B.txt", false);
    tab->datatolist();
    const char* sorry = "Sorry, but you can only duplicate bots that originated in this simulation.";
    tab->DuplicaButt->click();
    tab->NativeSpeciesButton->click(); // list every entry
    Select(1);
    tab->DuplicaButt->click();
    // One refusal for having no selection and one for the non-native entry, both with the same
    // text and both before any file prompt.
    EXPECT_EQ(sp.Asked(), (std::vector<std::string>{sorry, sorry}));
    EXPECT_TRUE(sp.prompter->filePrompts.empty());
    EXPECT_EQ(w.settings.pending.SpeciesCount, 2);
}

TEST_F(SpeciesTabTest, DeleteRemovesTheSelectedEntryAndDisablesTheFrame) {
    // The different quantities show whether whole entries move when a gap closes, not just their
    // names.
    Put(0, "A.txt").Quantity = 1;
    Put(1, "B.txt", false).Quantity = 2;
    Put(2, "C.txt").Quantity = 3;
    Put(3, "D.txt").Quantity = 4;
    tab->datatolist();
    ASSERT_EQ(Items(tab->SpecList), (std::vector<std::string>{"A.txt", "C.txt", "D.txt"}));
    tab->DelSpec->click(); // nothing selected: nothing happens
    EXPECT_EQ(w.settings.pending.SpeciesCount, 4);

    // Rows aren't table slots: B.txt is hidden, so row 1 is C.txt in slot 2.
    Select(1);
    tab->DelSpec->click();
    const SimSettings& s = w.settings.pending;
    ASSERT_EQ(s.SpeciesCount, 3);
    EXPECT_EQ(s.Specie[0].Name, "A.txt");
    EXPECT_EQ(s.Specie[1].Name, "B.txt");
    EXPECT_EQ(s.Specie[2].Name, "D.txt");
    EXPECT_EQ(s.Specie[2].Quantity, 4);
    // The slot freed at the end is cleared, so no second copy of D.txt stays behind the count.
    EXPECT_TRUE(s.Specie[3].Name.empty());
    EXPECT_EQ(Items(tab->SpecList), (std::vector<std::string>{"A.txt", "D.txt"}));
    EXPECT_FALSE(tab->Frame1->isEnabled());
    EXPECT_TRUE(tab->SpecList->selectedItems().isEmpty());

    // The item after the deleted one stands for the entry one place lower.
    Select(1);
    EXPECT_TRUE(tab->Frame1->isEnabled());
    // D.txt moved from slot 3 to slot 2, so the map from rows to entries must be rebuilt after a
    // delete; an old map would point past the last species.
    EXPECT_EQ(CurrSpec(p), 2);
    EXPECT_EQ(tab->SpecQty->text().toStdString(), "4");

    Select(1);
    tab->DelSpec->click();
    Select(0);
    tab->DelSpec->click();
    // Deleting both listed species leaves the hidden B.txt, so the count is 1 while the list is
    // empty.
    EXPECT_EQ(s.SpeciesCount, 1);
    EXPECT_EQ(tab->SpecList->count(), 0);
    EXPECT_FALSE(tab->Frame1->isEnabled());
}

// Covers both directions: selecting copies the entry into the controls, and a change in a control
// is written to the entry at once. Filling a box counts as a change too, so selecting alone can
// alter an entry.
TEST_F(SpeciesTabTest, SelectingFillsTheFrameAndStoresValuesBack) {
    SpeciesEntry& e = Put(0, "Alpha.txt");
    e.Quantity = 7;
    e.StartEnergy = 32500;
    e.IsVeg = -1;
    e.NoDNA = -1;
    e.Fixed = -1;
    // The box works the other way round from the field: Enabled 0 shows as checked and greys the
    // rates button, and clearing the box further down stores -1.
    e.Mutables.Enabled = 0;
    // Left 1.5 and right -0.2 lie outside 0 to 1. Each is reset to its own default edge, 0 and 1,
    // not moved to the nearest limit, while the valid top and bottom stay.
    e.PlaceLeft = 1.5f;
    e.PlaceRight = -0.2f;
    e.PlaceTop = 0.3f;
    e.PlaceBottom = 0.7f;
    e.Comment = "stale";
    tab->datatolist();
    Select(0);
    EXPECT_EQ(CurrSpec(p), 0);
    EXPECT_EQ(tab->Frame1->title().toStdString(), "Properties for:Alpha.txt");
    EXPECT_EQ(tab->SpecQty->text().toStdString(), "7");
    EXPECT_EQ(tab->SpecNrg->text().toStdString(), " 32500");
    EXPECT_EQ(e.StartEnergy, 500); // the filled box stores its value back through the remainder rule
    EXPECT_TRUE(tab->SpecVeg->isChecked());
    EXPECT_TRUE(tab->DisableDNACheck->isChecked());
    EXPECT_TRUE(tab->BlockSpec->isChecked());
    EXPECT_FALSE(tab->DisableVisionCheck->isChecked());
    EXPECT_TRUE(tab->MutEnabledCheck->isChecked());
    EXPECT_FALSE(tab->MutRatesBut->isEnabled());
    EXPECT_EQ(e.PlaceLeft, 0);
    EXPECT_EQ(e.PlaceRight, 1);
    EXPECT_EQ(e.PlaceTop, 0.3f);
    EXPECT_EQ(e.PlaceBottom, 0.7f);
    // The comment was read again from the (missing) file when the list was built.
    EXPECT_EQ(tab->CommentBox->toPlainText().toStdString(), kNotValidBotFile);

    // The text is rounded half to even, then the remainder by 32000 is stored, with the sign kept:
    // 40000 gives 8000, -64001 gives -1, and 31999.5 rounds to 32000 and gives 0. Text that isn't
    // a number gives 0.
    const struct {
        const char* typed;
        int16_t energy;
    } energies[] = {{"40000", 8000}, {"-5", -5}, {"12.5", 12}, {"abc", 0}, {" 31999.5", 32000 % 32000},
                    {"-64001", -1},  {"1e12", 0}};
    for (const auto& c : energies) {
        // Resets the entry so that a refused input shows as 1234 and not as the result of the row
        // before.
        e.StartEnergy = 1234;
        tab->SpecNrg->setText(c.typed);
        const int16_t expect = std::string(c.typed) == "1e12" ? 1234 : c.energy; // beyond 32 bits: kept
        EXPECT_EQ(e.StartEnergy, expect) << c.typed;
    }
    // The order of the rows matters: 40000 doesn't fit in 16 bits and is refused, so the -3 of the
    // row before stays. The halves go to the even neighbour, 12.5 to 12 and 13.5 to 14.
    const struct {
        const char* typed;
        int16_t qty;
    } quantities[] = {{"12.5", 12}, {"13.5", 14}, {"x", 0}, {"-3", -3}, {"40000", -3}};
    for (const auto& c : quantities) {
        tab->SpecQty->setText(c.typed);
        EXPECT_EQ(e.Quantity, c.qty) << c.typed;
    }

    tab->MutEnabledCheck->setChecked(false);
    EXPECT_EQ(e.Mutables.Enabled, -1);
    EXPECT_TRUE(tab->MutRatesBut->isEnabled());
    tab->VirusImmuneCheck->setChecked(true);
    tab->DisableMovementSysvarsCheck->setChecked(true);
    tab->DisableReproductionCheck->setChecked(true);
    tab->DisableVisionCheck->setChecked(true);
    tab->SpecVeg->setChecked(false);
    EXPECT_EQ(e.VirusImmune, -1);
    EXPECT_EQ(e.NoMovement, -1);
    EXPECT_EQ(e.NoReproduction, -1);
    EXPECT_EQ(e.NoVision, -1);
    EXPECT_EQ(e.IsVeg, 0);
}

TEST_F(SpeciesTabTest, UpDownsStepTheirBoxWithinRange) {
    SpeciesEntry& e = Put(0, "A.txt");
    // The first click reaches 200 and the second is held there.
    e.Quantity = 199;
    e.StartEnergy = 31800;
    tab->datatolist();
    Select(0);
    tab->UpDown1->upButton()->click();
    tab->UpDown1->upButton()->click();
    EXPECT_EQ(e.Quantity, 200);
    tab->UpDown3->upButton()->click();
    EXPECT_EQ(e.StartEnergy, 0); // 32000 is stored through the remainder rule
    tab->SpecNrg->setText("300");
    // The step down from 300 ends at 10, not at zero or below.
    tab->UpDown3->downButton()->click();
    EXPECT_EQ(e.StartEnergy, 10);
}

// The controls stay usable with nothing selected, so each handler has to check for a selection
// before it writes to an entry.
TEST_F(SpeciesTabTest, ControlsChangeNothingWithoutASelection) {
    SpeciesEntry& e = Put(0, "A.txt");
    e.Quantity = 9;
    tab->datatolist();
    tab->IndNum[1]->click();
    tab->SpecVeg->setChecked(true);
    Q_EMIT tab->SpecCol->activated(1);
    tab->SkinChange->click();
    EXPECT_EQ(e.Quantity, 9);
    EXPECT_EQ(e.IsVeg, 0);
    EXPECT_EQ(e.Color, 0);
    // The box shows 5 while the entry keeps 9: the box and the table part ways until a species is
    // selected.
    EXPECT_EQ(tab->SpecQty->text().toStdString(), "5"); // the button still writes its box
    tab->MutRatesBut->click();
    tab->RenameButton->click();
    EXPECT_EQ(sp.Asked(), (std::vector<std::string>{"Please select a species.", "No Species Selected."}));
}

TEST_F(SpeciesTabTest, NonNativeEntriesAreSkippedUntilShown) {
    Put(0, "A.txt").Quantity = 1;
    Put(1, "B.txt", false).Quantity = 2;
    Put(2, "C.txt").Quantity = 3;
    tab->datatolist();
    EXPECT_EQ(Items(tab->SpecList), (std::vector<std::string>{"A.txt", "C.txt"}));
    // Gives the table slot behind each row. Row 1 stands for slot 2, so code that takes the row
    // number as a slot would edit B.txt.
    EXPECT_EQ(SpeciesListEntries(p), (std::vector<int>{0, 2}));
    Select(1);
    EXPECT_EQ(CurrSpec(p), 2);
    EXPECT_EQ(tab->SpecQty->text().toStdString(), "3");

    tab->NativeSpeciesButton->click();
    EXPECT_EQ(Items(tab->SpecList), (std::vector<std::string>{"A.txt", "B.txt", "C.txt"}));
    EXPECT_EQ(tab->SpeciesLabel->text().toStdString(), "Native and Non-Native Species:");
    // The label names what is listed now, the button what the next click will list.
    EXPECT_EQ(tab->NativeSpeciesButton->text().toStdString(), "Show Native Species Only");
    // Relisting drops the selection, because the same row may now stand for another entry.
    EXPECT_EQ(CurrSpec(p), -1);
    EXPECT_EQ(SpeciesListEntries(p), (std::vector<int>{0, 1, 2}));
    tab->NativeSpeciesButton->click();
    EXPECT_EQ(tab->SpeciesLabel->text().toStdString(), "Native Species:");
    EXPECT_EQ(tab->NativeSpeciesButton->text().toStdString(), "Show Non-Native Species");
    EXPECT_EQ(tab->SpecList->count(), 2);
}

TEST(SpeciesTable, SortComparesUpperCaseByCharacterCode) {
    SimSettings s;
    const char* names[] = {"b.txt", "A.txt", "a.txt", "C.txt", "_x.txt"};
    for (int i = 0; i < 5; ++i) {
        s.Specie[i].Name = names[i];
        // Tags each entry with its starting slot, so the last check can tell that the fields moved
        // along with the name.
        s.Specie[i].Quantity = static_cast<int16_t>(i);
    }
    s.SpeciesCount = 5;
    // Lies beyond SpeciesCount. Its name would sort first, so it shows that unused slots are left
    // out of the sort.
    s.Specie[5].Name = "0-unused.txt";
    SortSpecies(s);
    // Upper-casing makes A.txt and a.txt equal, and they keep their earlier order. It also puts
    // the underscore, code 95, after C, code 67; in lower case it would come before the letters.
    const char* sorted[] = {"A.txt", "a.txt", "b.txt", "C.txt", "_x.txt", "0-unused.txt"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.Specie[i].Name, sorted[i]) << i;
    EXPECT_EQ(s.Specie[0].Quantity, 1); // whole entries move
}

TEST_F(SpeciesTabTest, CommentsAreTheLeadingCommentLines) {
    // A comment line starts with an apostrophe or a slash in its first column, and one such
    // character is removed, so //abc leaves /abc. The first other line ends the comment, be it
    // blank, indented or code, and each kept line ends in CR LF.
    const struct {
        const char* text;
        const char* comment;
    } cases[] = {
        {"cond\n' late\n", ""},
        {"//abc\n'def\n", "/abc\r\ndef\r\n"},
        {"'one\n\n'after blank\n", "one\r\n"},
        {"'crlf\r\n/slash\r\n 'blank first\r\n", "crlf\r\nslash\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        WriteFile("c.txt", c.text);
        // A fresh entry for each text, so a comment left from the row before can't pass for a
        // result.
        SpeciesEntry e;
        ReadSpeciesComment(e, root.path + "/c.txt", w.MainDir);
        EXPECT_EQ(e.Comment, c.comment) << c.text;
    }
    SpeciesEntry e;
    ReadSpeciesComment(e, root.path + "/missing.txt", w.MainDir);
    EXPECT_EQ(e.Comment, "ATTENTION!  NOT A VALID BOT FILE.");
}

TEST_F(SpeciesTabTest, AnEmptyFolderReadsTheCommentFromTheRobotsFolder) {
    WriteFile("Robots/Here.txt", "'from robots\n");
    Put(0, "Here.txt").Path = "";
    // Backslashes are accepted after &# as well as the forward slash that Add stores; both entries
    // must find the same file.
    Put(1, "Here.txt").Path = "&#\\Robots";
    tab->datatolist();
    EXPECT_EQ(w.settings.pending.Specie[0].Comment, "from robots\r\n");
    EXPECT_EQ(w.settings.pending.Specie[1].Comment, "from robots\r\n");
}

TEST_F(SpeciesTabTest, ColourChoices) {
    SpeciesEntry& e = Put(0, "A.txt");
    // Index 8 is the random choice and 9 the custom one; the indices below them pick from
    // kSpeciesColours.
    e.ColorIndex = 8;
    e.Color = 4242;
    Put(1, "B.txt").ColorIndex = 9;
    tab->datatolist();
    Select(0);
    EXPECT_EQ(e.Color, 4242); // selecting a "Random" species keeps its colour
    EXPECT_EQ(tab->SpecCol->currentIndex(), 8);
    EXPECT_EQ(tab->Cerchio->colour(), 4242);

    // Two colours of three draws each. The first has just blue, 0.5 * 256 = 128; the second gives
    // 255 for all three parts.
    w.rng.Script({0.0f, 0.0f, 0.5f, 0.999f, 0.999f, 0.999f});
    Q_EMIT tab->SpecCol->activated(8);
    EXPECT_EQ(e.Color, 65536 * 128);
    Q_EMIT tab->SpecCol->activated(8); // a new draw on each choice
    EXPECT_EQ(e.Color, 255 + 256 * 255 + 65536 * 255);
    for (int i = 0; i < 8; ++i) {
        Q_EMIT tab->SpecCol->activated(i);
        EXPECT_EQ(e.Color, kSpeciesColours[i].value);
        EXPECT_EQ(e.ColorIndex, i);
        EXPECT_EQ(tab->Cerchio->colour(), e.Color);
    }
    // The colour window opens modally; left by its close box it keeps the colour.
    QTimer::singleShot(0, [] {
        // Set up before the choice below, because the modal window holds that call until it
        // closes; the timer fires inside the window's own event loop.
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    Q_EMIT tab->SpecCol->activated(9);
    EXPECT_EQ(e.ColorIndex, 9);
    // The loop above ended on entry 7, so that is the colour kept. The choice itself still changes
    // to 9.
    EXPECT_EQ(e.Color, kSpeciesColours[7].value);

    Select(1); // a "Custom" species opens no colour window and keeps its colour
    EXPECT_EQ(w.settings.pending.Specie[1].Color, 0);
    EXPECT_EQ(tab->SpecCol->currentIndex(), 9);
}

TEST_F(SpeciesTabTest, SkinChangeRerollsAndThePreviewFollowsTheCells) {
    SpeciesEntry& e = Put(0, "A.txt");
    // Four pairs of length and angle. Length 60 at angle 0 puts the first point 60 * 5 = 300 twips
    // right of the centre, at 742, and length 0 puts the third on the centre.
    e.Skin = {60, 0, 10, 314, 0, 0, 20, 157};
    tab->datatolist();
    Select(0);
    const auto& pts = tab->Cerchio->points();
    // Centre 442 twips (442.5 to even), scale 5 twips per length unit.
    EXPECT_NEAR(pts[0].x(), 742, 1e-6);
    EXPECT_NEAR(pts[0].y(), 442, 1e-6);
    // The angle 3.14 falls a little short of pi, so x isn't exactly 50 left of the centre; hence
    // the wider tolerance.
    EXPECT_NEAR(pts[1].x(), 442 - 50, 0.01);
    EXPECT_NEAR(pts[1].y(), 442 + 50 * std::sin(3.14), 1e-6);
    EXPECT_NEAR(pts[2].x(), 442, 1e-6);
    EXPECT_NEAR(pts[3].y(), 442 + 100 * std::sin(1.57), 1e-6);

    // Length and angle draws alternate: 0.999 gives the largest values, 60 and 628, and 0 the
    // smallest. The angle 628 is used as 6.28 radians for the redrawn preview.
    w.rng.Script({0.999f, 0.999f, 0, 0, 0.5f, 0.5f, 0.25f, 0.75f});
    tab->SkinChange->click();
    const std::array<int16_t, 8> skin{60, 628, 0, 0, 30, 314, 15, 471};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(e.Skin[i], skin[i]) << i;
    EXPECT_NEAR(tab->Cerchio->points()[0].x(), 442 + 300 * std::cos(6.28), 1e-6);
}

TEST_F(SpeciesTabTest, AFullTableTakesNoMoreSpecies) {
    for (int i = 0; i < kSpeciesSlots; ++i)
        Put(i, "S" + std::to_string(100 + i) + ".txt");
    tab->datatolist();
    // A file is ready to be chosen, so the unchanged count can't be put down to a cancelled
    // prompt.
    sp.prompter->files = {root.path + "/Robots/Grazer.txt"};
    tab->AddSpec->click();
    EXPECT_EQ(w.settings.pending.SpeciesCount, kSpeciesSlots);
    EXPECT_EQ(tab->SpecList->count(), kSpeciesSlots);
    EXPECT_EQ(sp.Asked(), std::vector<std::string>{"The species list is full."});
}

} // namespace
} // namespace ostrel
