/*
 * Checks that a world's pending settings survive being written as text lines and read back, and
 * that damaged, older or newer texts get the right answer. Tests write a file from the fixture's
 * world, often cut or edit its lines, and read it into a second world set up on the same folder.
 * The scripted host collects the messages of both worlds, so a test that counts messages has to
 * start from an empty list. The last two tests leave worlds aside and drive the list writer and
 * reader directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/world.h"
#include "storage/list_io.h"
#include "storage/settings_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Cuts only at CR LF pairs, so a lone CR or LF stays inside its line. Text after the last pair is
// dropped: "a\r\nb" gives one entry, "a\r\nb\r\n" gives two.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t k; (k = text.find("\r\n", start)) != std::string::npos; start = k + 2)
        lines.push_back(text.substr(start, k - start));
    return lines;
}

// Gives each line its CR LF back, so joining all lines of a text that ends in CR LF restores it
// exactly. A count beyond the list stops at the list's end.
std::string JoinLines(const std::vector<std::string>& lines, size_t count) {
    std::string t;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        t += lines[i] + "\r\n";
    return t;
}

class SettingsFile : public ::testing::Test {
  protected:
    // The settings folder has to exist beforehand, because ReadSett asks the host what to do when
    // it is absent, as MissingFilesAndFolders shows.
    void SetUp() override {
        Prepare(w);
        std::filesystem::create_directories(dir.path() + "/settings");
    }
    // The world keeps a pointer to the fixture's host. Worlds declared inside a test are destroyed
    // before the fixture, and w is declared after host, so the pointer stays valid as long as each
    // world lives.
    void Prepare(World& x) {
        test::UseDefaults(x);
        x.MainDir = dir.path();
        x.host = &host;
    }
    // Pending settings with two native species and one that arrived from elsewhere.
    void FillPending() {
        SimSettings& p = w.settings.pending;
        test::FillWorldTables(w);
        // Replaces the whole pending record, so the species and texts below have to be set after
        // it.
        p = w.A();
        p.SpeciesCount = 3;
        p.Specie[0] = test::MakeSpecies("one.txt", 0);
        p.Specie[1] = test::MakeSpecies("visitor.txt", 1);
        // The foreign species sits between the two native ones on purpose: leaving it out must
        // move "two.txt" from slot 2 to slot 1 of the world that reads the file.
        p.Specie[1].Native = 0;
        p.Specie[2] = test::MakeSpecies("two.txt", 2);
        p.SpareText = "quote \" and, comma";
        p.DatabaseName = "C:\\db\\robots.csv";
        w.settings.scripts[2] = ScriptEntry{2, "Robot gains", ".nrg", "Kill robot"};
        w.settings.scripts[9] = ScriptEntry{9, "Robot DNA contains", "", "Take Snapshot"};
    }
    std::string Path(const std::string& name) { return dir.path() + "/settings/" + name; }
    std::string Write(const std::string& name) {
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded here and the test goes on to read the file.
        EXPECT_TRUE(savesett(w, Path(name)));
        return test::ReadBytes(Path(name));
    }

    test::TempDir dir;
    test::ScriptedHost host;
    World w;
};

TEST_F(SettingsFile, OnlyNativeSpeciesAreStored) {
    FillPending();
    std::vector<std::string> lines = SplitLines(Write("a.set"));
    // 187 lines do not depend on species, and each stored species adds 96, spread over four
    // sections of 40, 8, 44 and 4 lines. Two native species therefore give 379 lines.
    EXPECT_EQ(lines.size(), 187u + 2 * 96u);
    EXPECT_EQ(lines[0], "-1");
    // The second line holds the highest species index and not the count: two stored species give
    // 1, and none gives -1 as checked below.
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[2 + 80 + 1], "2"); // SpeciesCount in section 3
    // Species blocks of 40 lines start after the two opening lines, with the name at offset 7.
    // That puts the names at indices 9 and 49, and section 3 starts at index 82.
    EXPECT_EQ(lines[2 + 7], "\"one.txt\"");
    EXPECT_EQ(lines[2 + 40 + 7], "\"two.txt\"");
    // A double quote inside a text would end the quoted field early, so it is stored as an
    // apostrophe. The comma can stay because the field is quoted.
    EXPECT_EQ(lines[2 + 80], "\"quote ' and, comma\"");

    w.settings.pending.SpeciesCount = 0;
    lines = SplitLines(Write("none.set"));
    EXPECT_EQ(lines.size(), 187u);
    EXPECT_EQ(lines[1], "-1");
}

// Compares chosen fields by value first, then writes the world that was read and compares bytes.
// Slot 1 of the reading world matches slot 2 of the writing one, since the species between them
// was not stored.
TEST_F(SettingsFile, WrittenAndReadBackFieldForField) {
    FillPending();
    Write("a.set");
    World back;
    Prepare(back);
    ASSERT_EQ(ReadSett(back, Path("a.set")), SettingsRead::Read);
    EXPECT_TRUE(host.messages.empty());
    const SimSettings& p = back.settings.pending;
    ASSERT_EQ(p.SpeciesCount, 2);
    EXPECT_EQ(p.Specie[1].Name, "two.txt");
    EXPECT_EQ(p.Specie[1].Mutables, w.settings.pending.Specie[2].Mutables);
    EXPECT_EQ(p.Specie[1].PlaceBottom, 0.75f);
    EXPECT_EQ(p.Specie[1].Skin[12], w.settings.pending.Specie[2].Skin[12]);
    EXPECT_EQ(p.Specie[1].Native, -1);
    EXPECT_EQ(p.SpareText, "quote ' and, comma");
    EXPECT_EQ(p.DatabaseName, "C:\\db\\robots.csv");
    EXPECT_EQ(p.Costs, w.settings.pending.Costs);
    EXPECT_EQ(p.Density, 0.0000125);
    EXPECT_EQ(p.Viscosity, 0.00025);
    EXPECT_EQ(p.UserSeedNumber, 424242);
    EXPECT_EQ(p.MaxVelocity, 55);
    for (int i = 1; i <= kScriptSlots; ++i) {
        EXPECT_EQ(back.settings.scripts[i].slot, w.settings.scripts[i].slot);
        EXPECT_EQ(back.settings.scripts[i].condition, w.settings.scripts[i].condition);
        EXPECT_EQ(back.settings.scripts[i].sysvar, w.settings.scripts[i].sysvar);
        EXPECT_EQ(back.settings.scripts[i].action, w.settings.scripts[i].action);
    }
    // Every stored field: written again, the file is the same apart from the species that
    // did not belong to the simulation.
    back.settings.pending.Specie[1].Native = -1;
    // Gives w the contents the file handed back: the visitor's slot takes "two.txt", the count
    // drops from 3 to 2, and the quote becomes the stored apostrophe.
    w.settings.pending.Specie[1] = w.settings.pending.Specie[2];
    w.settings.pending.SpeciesCount = 2;
    w.settings.pending.SpareText = "quote ' and, comma";
    EXPECT_TRUE(savesett(back, Path("b.set")));
    // The byte comparison also covers stored fields that no check above names.
    EXPECT_EQ(test::ReadBytes(Path("b.set")), Write("a2.set"));
}

TEST_F(SettingsFile, TheBuiltInDefaultsReadBack) {
    const std::string first = Write("d.set");
    World back;
    Prepare(back);
    // A width the file does not hold, so the 16000 expected below has to come from ReadSett and
    // not from what Prepare left behind.
    back.settings.pending.FieldWidth = 1;
    ASSERT_EQ(ReadSett(back, Path("d.set")), SettingsRead::Read);
    EXPECT_TRUE(savesett(back, Path("d2.set")));
    EXPECT_EQ(test::ReadBytes(Path("d2.set")), first);
    EXPECT_EQ(back.settings.pending.FieldWidth, 16000);
    EXPECT_FLOAT_EQ(back.settings.pending.MoveEfficiency, 0.66f);
}

// Cuts a full file at each section border. A file may end after the third section or any later one
// and still be read; ending before the third leaves the world untouched.
TEST_F(SettingsFile, AFileCutAfterEachSection) {
    FillPending();
    const std::vector<std::string> lines = SplitLines(Write("full.set"));
    const int n = 2;
    // Line counts up to the end of each section.
    const size_t ends[] = {2,
                           2 + 40 * n,
                           2 + 40 * n + 47,
                           2 + 40 * n + 47 + 36,
                           2 + 40 * n + 47 + 36 + 7,
                           2 + 48 * n + 47 + 36 + 7,
                           2 + 48 * n + 47 + 36 + 7 + 8,
                           2 + 92 * n + 47 + 36 + 7 + 8,
                           2 + 92 * n + 47 + 36 + 7 + 8 + 71,
                           2 + 96 * n + 47 + 36 + 7 + 8 + 71,
                           lines.size()};
    for (size_t section = 0; section < std::size(ends); ++section) {
        test::WriteBytes(Path("cut.set"), JoinLines(lines, ends[section]));
        World back;
        Prepare(back);
        host.messages.clear();
        // Marker values that show, for each cut, whether the reader left a field alone or wrote to
        // it.
        back.settings.pending.Costs[CostShell] = 1234;
        back.settings.pending.VegEnergyMode = 2;
        SettingsRead got = ReadSett(back, Path("cut.set"));
        const SimSettings& p = back.settings.pending;
        // The index counts from 0, so 0 and 1 are files that stop after 2 and 82 lines, before the
        // third section with the species count.
        if (section < 2) {
            // The unguarded lines are missing: nothing is applied.
            EXPECT_EQ(got, SettingsRead::NotRead) << section;
            // A file that stops too early gets the same warning as one that does not exist.
            EXPECT_EQ(host.messages.front(), "Cannot locate the settings file") << section;
            EXPECT_EQ(p.SpeciesCount, 0);
            EXPECT_EQ(p.Costs[CostShell], 1234);
            continue;
        }
        ASSERT_EQ(got, SettingsRead::Read) << section;
        EXPECT_TRUE(host.messages.empty()) << section;
        EXPECT_EQ(p.SpeciesCount, 2);
        EXPECT_EQ(p.Specie[0].Native, -1);
        EXPECT_EQ(p.Specie[1].Native, -1);
        // With 129 lines, the fields of later sections fall into two groups. Some receive a
        // fallback, such as WasteThreshold -1 and MaxVelocity 40, which is not the built-in 60.
        // Others, here VegEnergyMode and the costs, keep what the world held before.
        if (section == 2) {
            EXPECT_FLOAT_EQ(p.VegBodyFraction, 0.1f);
            EXPECT_EQ(p.VegEnergyMode, 2);
            EXPECT_EQ(p.Costs[CostShell], 1234);
            EXPECT_EQ(p.WasteThreshold, -1);
            EXPECT_EQ(p.ChartInterval, 200);
            EXPECT_EQ(p.MaxVelocity, 40);
            EXPECT_EQ(p.SunUpThreshold, 500000);
            EXPECT_EQ(p.SunDownThreshold, 1000000);
            EXPECT_EQ(p.Specie[0].PlaceBottom, 1); // the whole field until section 10
        }
        // Costs are compared from the cut at 355 lines onwards. For the cuts between 165 and 284
        // lines the test makes no statement about them.
        if (section >= 8) {
            EXPECT_EQ(p.Costs[CostShell], w.settings.pending.Costs[CostShell]);
        }
        // The last cut is the whole file, so the stored 55 and 250 replace the fallbacks 40 and -1
        // seen at the third cut.
        if (section == std::size(ends) - 1) {
            EXPECT_EQ(p.MaxVelocity, 55);
            EXPECT_EQ(p.WasteThreshold, 250);
        }
    }
}

// The wording of the refusal depends on the file's name, with one text for lastexit.set, one for
// default.set and one for other names.
TEST_F(SettingsFile, AnIncompatibleFileIsNotRead) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"lastexit.set",
         "The settings from your last exit are incomptable with this version.  Last exit settings not "
         "loaded.  When you exit the program, a new lastexit settings file will be created "
         "automatically."},
        {"default.set",
         "The default settings file is incomptable with this version.  You can save your settings to "
         "default.set to create a new one.  Settings not loaded."},
        {"mine.set", "The settings file is incomptable with this version.  Settings not loaded."},
    };
    for (const Case& c : cases) {
        std::string text = Write(c.name);
        // The first line is "-1", so replacing two characters changes just that line to "3" and
        // leaves the rest of the file valid.
        text.replace(0, 2, "3");
        test::WriteBytes(Path(c.name), text);
        World back;
        Prepare(back);
        back.settings.pending.FieldWidth = 999;
        host.messages.clear();
        EXPECT_EQ(ReadSett(back, Path(c.name)), SettingsRead::NotRead);
        // Exactly one message: unlike a file that cannot be found, an incompatible one does not
        // bring up the "Cannot locate" warning as well.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], c.message);
        EXPECT_EQ(back.settings.pending.FieldWidth, 999);
    }
}

// Texts may hold CR, LF, commas and edge blanks, and reals may be infinite, denormal or negative
// zero. None of these may change a value or shift the fields that follow.
TEST_F(SettingsFile, TextsWithLineBreaksAndOddRealsReadBackWhole) {
    FillPending();
    SimSettings& p = w.settings.pending;
    p.Specie[0].Name = "two\r\nlines.txt";
    // Slot 2 is read back as slot 1, because the species in slot 1 is not native and is left out
    // of the file.
    p.Specie[2].Path = "&#\\Robots\nnew";
    p.SpareText = "\r";
    p.DatabaseName = "\n, \r\n";
    p.AutoSimPath = "  edge blanks  ";
    w.settings.scripts[4] = ScriptEntry{4, "Robot\r\ngains", "\n", "Kill, robot"};
    p.Costs[CostShell] = std::numeric_limits<float>::infinity();
    p.Costs[CostSlime] = -std::numeric_limits<float>::infinity();
    p.Costs[CostVenom] = std::numeric_limits<float>::denorm_min();
    p.Costs[CostPoison] = -0.0f;
    const std::string first = Write("odd.set");
    World back;
    Prepare(back);
    ASSERT_EQ(ReadSett(back, Path("odd.set")), SettingsRead::Read);
    EXPECT_TRUE(host.messages.empty());
    const SimSettings& b = back.settings.pending;
    EXPECT_EQ(b.Specie[0].Name, p.Specie[0].Name);
    EXPECT_EQ(b.Specie[1].Path, p.Specie[2].Path);
    EXPECT_EQ(b.SpareText, p.SpareText);
    EXPECT_EQ(b.DatabaseName, p.DatabaseName);
    EXPECT_EQ(b.AutoSimPath, p.AutoSimPath);
    EXPECT_EQ(back.settings.scripts[4].condition, "Robot\r\ngains");
    EXPECT_EQ(back.settings.scripts[4].sysvar, "\n");
    EXPECT_EQ(back.settings.scripts[4].action, "Kill, robot");
    // The slot after the one with line breaks has to match too; a break taken as the end of a
    // field would move every later value.
    EXPECT_EQ(back.settings.scripts[5].action, w.settings.scripts[5].action);
    EXPECT_EQ(b.Costs[CostShell], p.Costs[CostShell]);
    EXPECT_EQ(b.Costs[CostSlime], p.Costs[CostSlime]);
    EXPECT_EQ(b.Costs[CostVenom], p.Costs[CostVenom]);
    // Negative zero compares equal to zero, so only the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(b.Costs[CostPoison]));
    EXPECT_EQ(b.MaxVelocity, p.MaxVelocity);
    EXPECT_TRUE(savesett(back, Path("again.set")));
    EXPECT_EQ(test::ReadBytes(Path("again.set")), first);
}

TEST_F(SettingsFile, AFieldThatDescribesNoWorldIsRefused) {
    const std::vector<std::string> lines = SplitLines(Write("f.set"));
    // Section 3 of a file without species: FieldWidth and FieldHeight are its lines 4 and 5.
    const size_t width = 2 + 3, height = 2 + 4;
    ASSERT_EQ(lines[width], "16000");
    ASSERT_EQ(lines[height], "12000");
    struct Case {
        const char *w, *h;
        // The size expected after reading. A width of 0 marks a refused case, which works because
        // no accepted case ends with width 0.
        int32_t readW, readH; // 0: refused
    };
    // 0 by 0 is replaced by 16000 by 12000, while a negative side refuses the file. The largest
    // accepted side is 2496000: as a height it is read, and 2496001 is refused.
    const Case cases[] = {
        {"0", "0", 16000, 12000}, // the file's own repair
        {"1", "2496000", 1, 2496000},  {"-16000", "12000", 0, 0},  {"16000", "-1", 0, 0},
        {"2147483647", "12000", 0, 0}, {"16000", "2496001", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> edited = lines;
        edited[width] = c.w;
        edited[height] = c.h;
        test::WriteBytes(Path("f.set"), JoinLines(edited, edited.size()));
        World back;
        Prepare(back);
        // Differs from the widths in the table, so a refused file must leave 777 and an accepted
        // one must replace it.
        back.settings.pending.FieldWidth = 777;
        host.messages.clear();
        const SettingsRead got = ReadSett(back, Path("f.set"));
        if (c.readW == 0) {
            EXPECT_EQ(got, SettingsRead::NotRead) << c.w << " by " << c.h;
            ASSERT_FALSE(host.messages.empty());
            EXPECT_EQ(host.messages[0], "Cannot locate the settings file");
            EXPECT_EQ(back.settings.pending.FieldWidth, 777);
        } else {
            ASSERT_EQ(got, SettingsRead::Read) << c.w << " by " << c.h;
            EXPECT_EQ(back.settings.pending.FieldWidth, c.readW);
            EXPECT_EQ(back.settings.pending.FieldHeight, c.readH);
        }
    }
}

// Two files with the same contents are read under different names. Only default.set has its 500000
// turned into 50; the other keeps the stored value.
TEST_F(SettingsFile, DefaultSetGetsItsRepair) {
    w.settings.pending.VegEnergyPerCycle = 500000;
    Write("default.set");
    Write("other.set");
    World a, b;
    Prepare(a);
    Prepare(b);
    ASSERT_EQ(ReadSett(a, Path("default.set")), SettingsRead::Read);
    ASSERT_EQ(ReadSett(b, Path("other.set")), SettingsRead::Read);
    EXPECT_EQ(a.settings.pending.VegEnergyPerCycle, 50);
    EXPECT_EQ(b.settings.pending.VegEnergyPerCycle, 500000);
}

TEST_F(SettingsFile, TheNumberFormsOfSuchFilesAreRead) {
    std::vector<std::string> lines = SplitLines(Write("n.set"));
    // Section 3 of a file without species: lines 21..23 are BrownianMotion, MoveEfficiency and
    // TagSfValue; the chart interval is the third line of section 11.
    const size_t s3 = 2;
    lines[s3 + 20] = ".5";
    lines[s3 + 21] = "-.5";
    lines[s3 + 22] = "1E-05";
    lines[s3 + 12] = "2.5D+02";
    // The last section has 16 lines, so its third line is at 187 - 16 + 2 = 173. The -3 put there
    // is not kept; the interval comes back as 200.
    const size_t chart = lines.size() - 16 + 2;
    lines[chart] = "-3";
    test::WriteBytes(Path("n.set"), JoinLines(lines, lines.size()));
    World back;
    Prepare(back);
    ASSERT_EQ(ReadSett(back, Path("n.set")), SettingsRead::Read);
    const SimSettings& p = back.settings.pending;
    EXPECT_EQ(p.BrownianMotion, 0.5f);
    EXPECT_EQ(p.MoveEfficiency, -0.5f);
    EXPECT_EQ(p.TagSfValue, 1e-05f);
    EXPECT_EQ(p.TagAcValue, 250.0f);
    EXPECT_EQ(p.ChartInterval, 200);

    // The earlier edits stay in place and were just read successfully, so this word alone makes
    // the reader refuse the whole file.
    lines[s3 + 20] = "abc";
    test::WriteBytes(Path("n.set"), JoinLines(lines, lines.size()));
    World bad;
    Prepare(bad);
    EXPECT_EQ(ReadSett(bad, Path("n.set")), SettingsRead::NotRead);
    EXPECT_EQ(bad.settings.pending.BrownianMotion, 0.5f); // the built-in default stays
}

TEST_F(SettingsFile, ANewerFileIsReadWithANotice) {
    // One line more than the reader knows. The known part is still applied, and a single notice
    // tells the user that something was left over.
    std::string text = Write("new.set") + "42\r\n";
    test::WriteBytes(Path("new.set"), text);
    World back;
    Prepare(back);
    ASSERT_EQ(ReadSett(back, Path("new.set")), SettingsRead::Read);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "This settings file is a newer version than this version can read.  \r\nNot all "
              "the information it contains can be \r\ntransfered.");
}

TEST_F(SettingsFile, MissingFilesAndFolders) {
    // The last exit's file missing: a notice, and the defaults stay.
    EXPECT_EQ(ReadSett(w, Path("lastexit.set")), SettingsRead::NotRead);
    ASSERT_EQ(host.messages.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the message and leaves its remaining text open.
    EXPECT_EQ(host.messages[0].rfind("Cannot find the settings file from your last exit.", 0), 0u);

    // Another missing file: the warning, then the dialog; the file picked there is read.
    Write("picked.set");
    host.messages.clear();
    host.titles.clear();
    // Queues the path that the file dialog will return after the warning.
    host.openFiles.push_back(Path("picked.set"));
    // The picked file was written before this line and holds 16000, so that width below proves the
    // picked file was read.
    w.settings.pending.FieldWidth = 5;
    EXPECT_EQ(ReadSett(w, Path("gone.set")), SettingsRead::Read);
    EXPECT_EQ(host.messages[0], "Cannot locate the settings file");
    EXPECT_EQ(host.titles[0], "Warning!");
    EXPECT_EQ(w.settings.pending.FieldWidth, 16000);

    // No settings folder: OK creates it, Cancel ends the program.
    World fresh;
    // A second folder without a settings subfolder is needed here, which is why Prepare is not
    // used: it would point the world at the fixture's folder.
    test::TempDir other;
    test::UseDefaults(fresh);
    fresh.MainDir = other.path();
    fresh.host = &host;
    host.messages.clear();
    host.answers = {Answer::Cancel};
    // Cancel has its own result, so a caller can tell that the program must end from a file that
    // merely was not read.
    EXPECT_EQ(ReadSett(fresh, other.path() + "\\settings\\lastexit.set"), SettingsRead::ExitProgram);
    EXPECT_EQ(host.messages.back(), "Ostrelbots cannot continue.  Program will exit.");
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/settings"));
    host.answers = {Answer::Ok};
    // OK creates the folder, but there is still no file in it, so the result is NotRead.
    EXPECT_EQ(ReadSett(fresh, other.path() + "\\settings\\lastexit.set"), SettingsRead::NotRead);
    EXPECT_TRUE(std::filesystem::is_directory(other.path() + "/settings"));
}

TEST_F(SettingsFile, AFailedSaveIsReported) {
    // The target folder does not exist, so the file cannot be created. The save must return false
    // and tell the user once.
    EXPECT_FALSE(savesett(w, dir.path() + "/no-folder/x.set"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Unable to save settings: some error occurred");
}

// Exact comparison is intended: the text must carry enough digits to restore each value, from the
// smallest normal float to the largest. The list holds no field names, so values have to be read
// in the order and with the types they were written.
TEST(ListForm, RealsReadBackToTheSameBits) {
    const float singles[] = {0.66f, 1e-05f, -0.5f, 3.4028235e38f, 1.1754944e-38f, 123456.78f, 0.1f};
    ListWriter out;
    for (float f : singles)
        out.Single(f);
    out.Double(0.1);
    out.Double(1e-300);
    EXPECT_EQ(SingleText(1e-05f), "1E-05");
    ListReader in(out.data());
    for (float f : singles)
        EXPECT_EQ(in.Single(), f);
    // The double 0.1 differs from the float 0.1f, so a writer that shortened doubles to single
    // precision would fail here.
    EXPECT_EQ(in.Double(), 0.1);
    EXPECT_EQ(in.Double(), 1e-300);
    EXPECT_TRUE(in.AtEnd());
}

// Commas and line ends both separate fields, and blanks around a field are ignored. A comma inside
// quotes belongs to the text, and #TRUE# read as a number gives -1.
TEST(ListForm, FieldsSplitAtCommasOutsideQuotes) {
    ListReader in("\"a, b\" ,c\r\nd,#TRUE#\r\n  7  \r\n");
    EXPECT_EQ(in.Text(), "a, b");
    EXPECT_EQ(in.Text(), "c");
    EXPECT_EQ(in.Text(), "d");
    EXPECT_EQ(in.Int16(), -1);
    EXPECT_EQ(in.Int16(), 7);
    EXPECT_TRUE(in.AtEnd());
    // Reading past the end is not reported by the call itself; the reader remembers it, and ok()
    // turns false.
    in.Int16();
    EXPECT_FALSE(in.ok());
    // 40000 is above 32767, the largest 16-bit value, so it must be an error and not wrap to a
    // negative number.
    ListReader range("40000\r\n");
    range.Int16();
    EXPECT_FALSE(range.ok());
}

} // namespace
} // namespace ostrel
