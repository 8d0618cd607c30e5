/*
 * Saves worlds in the binary simulation form, loads them into other worlds and compares the
 * results, often by encoding again and matching bytes. Some tests go through a file on disk;
 * others encode to memory, patch or cut the bytes, and load from there. A second fixture builds on
 * the first and demands that a refused load leaves its target unchanged. Patch positions come from
 * searching for values the test worlds are known to hold, so a change to those values or to the
 * record layout also affects the offsets.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/shots.h"
#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/robot_record.h"
#include "storage/simulation_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Uses the storage code's own writer, so a pattern searched for has the same byte order as the
// file.
std::string Bytes32(int32_t v) {
    BinaryWriter o;
    o.I32(v);
    return o.data();
}
std::string BytesF(float v) {
    BinaryWriter o;
    o.F32(v);
    return o.data();
}
// Writes the low byte first, as the file does: -3 becomes FD FF. The bytes are overwritten in
// place, so later offsets stay correct.
void Put16(std::string& s, size_t at, int16_t v) {
    s[at] = char(uint16_t(v) & 0xFF);
    s[at + 1] = char(uint16_t(v) >> 8);
}
// Replaces four bytes with four, which keeps the length of the data.
void Put32(std::string& s, size_t at, int32_t v) {
    s.replace(at, 4, Bytes32(v));
}

class SimulationFile : public ::testing::Test {
  protected:
    void SetUp() override {
        Prepare(w);
        test::FillWorldTables(w);
    }
    void Prepare(World& x) {
        test::UseDefaults(x);
        x.MainDir = dir.path();
        x.host = &host;
    }
    // Three robots in slots 1..3, tied 1-2 and 2-3; robot 2 holds a virus in shot slot 4.
    void AddTiedRobots() {
        for (int k = 1; k <= 3; ++k)
            test::AddStoredRobot(w, k);
        // A tie is entered on both robots it joins, so two ties take four calls, and robot 2 uses
        // two slots.
        Tie(1, 1, 2);
        Tie(2, 1, 1);
        Tie(2, 2, 3);
        Tie(3, 1, 2);
        w.ShotTable[2].shooter = 1;
        // A held virus is linked from both sides: the shot names its robot and is marked held, and
        // the robot names the shot slot.
        w.ShotTable[4].shooter = 2;
        w.ShotTable[4].held = -1;
        w.R(2).virusShot = 4;
    }
    // Clears the next slot as well, since a tie list ends at the first 0. Ties of one robot
    // therefore have to be set in slot order; setting slot 1 after slot 2 would erase slot 2.
    void Tie(int n, int slot, int other) {
        w.R(n).ties[slot].other = int16_t(other);
        w.R(n).ties[slot + 1].other = 0;
    }
    std::string Path(const std::string& name) { return dir.path() + "/" + name; }

    test::TempDir dir;
    test::ScriptedHost host;
    World w;
};

TEST_F(SimulationFile, SaveLoadSaveGivesTheSameBytes) {
    AddTiedRobots();
    ASSERT_TRUE(SaveSimulationFile(w, Path("a.sim"))) << w.StorageError;
    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("a.sim"))) << back.StorageError;
    ASSERT_TRUE(SaveSimulationFile(back, Path("b.sim")));
    // Equal bytes cover each stored field, but not a field that is absent from the file; the
    // checks below look at values directly.
    EXPECT_EQ(test::ReadBytes(Path("a.sim")), test::ReadBytes(Path("b.sim")));

    EXPECT_EQ(back.HighestRobot, 3);
    EXPECT_EQ(back.RobotTableTop(), 500);
    EXPECT_EQ(back.A().TotalCycles, 4321);
    EXPECT_EQ(back.A().SpareText, "spare, text");
    EXPECT_EQ(back.A().Density, 0.0000125);
    EXPECT_EQ(back.A().Specie[1].Mutables, w.A().Specie[1].Mutables);
    EXPECT_EQ(back.A().Specie[1].PlaceRight, 0.875f);
    EXPECT_EQ(back.A().Costs, w.A().Costs);
    EXPECT_EQ(back.TeleporterCount, 2);
    EXPECT_EQ(back.TeleporterTable[2].path, "C:\\tele\\out2");
    EXPECT_EQ(back.TeleporterTable[2].pollCountdown, 7);
    EXPECT_EQ(back.ObstacleCount, 2);
    EXPECT_EQ(back.ObstacleTable[2].width, 700);
    EXPECT_EQ(back.ShotTableTop, 5);
    EXPECT_EQ(back.ShotTable[4].cargoLen, 3);
    EXPECT_EQ(back.ShotTable[4].dnaCargo, w.ShotTable[4].dnaCargo);
    // The id is compared with the robot of the loaded world, because a shot has to refer to the
    // robot now in its shooter's slot.
    EXPECT_EQ(back.ShotTable[4].shooterId, back.R(2).uniqueId);
    // The pending settings follow the loaded ones.
    EXPECT_EQ(back.settings.pending.TotalCycles, 4321);
}

TEST_F(SimulationFile, RobotsArePackedAndTiesAndShotsFollowThem) {
    for (int k = 1; k <= 12; ++k)
        test::AddStoredRobot(w, k);
    // Frees nine of the twelve slots. The robots left in 3, 7 and 12 are loaded into 1, 2 and 3,
    // so each tie and shooter that names them has to be renumbered the same way.
    for (int k = 1; k <= 12; ++k)
        if (k != 3 && k != 7 && k != 12) w.R(k).inuse = 0;
    Tie(3, 1, 7);
    Tie(7, 1, 3);
    Tie(7, 2, 12);
    Tie(12, 1, 7);
    w.ShotTable[2].shooter = 7;
    w.ShotTable[4].shooter = 12;
    w.ShotTable[4].held = -1;
    w.R(12).virusShot = 4;
    w.ShotTable[3] = w.ShotTable[4];
    w.ShotTable[3].shooter = 5; // a held virus whose robot is gone
    ASSERT_TRUE(SaveSimulationFile(w, Path("p.sim")));

    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("p.sim")));
    ASSERT_EQ(back.HighestRobot, 3);
    EXPECT_EQ(back.R(1).uniqueId, w.R(3).uniqueId);
    EXPECT_EQ(back.R(2).uniqueId, w.R(7).uniqueId);
    EXPECT_EQ(back.R(3).uniqueId, w.R(12).uniqueId);
    EXPECT_EQ(back.R(1).ties[1].other, 2);
    EXPECT_EQ(back.R(2).ties[1].other, 1);
    EXPECT_EQ(back.R(2).ties[2].other, 3);
    EXPECT_EQ(back.R(3).ties[1].other, 2);
    EXPECT_EQ(back.ShotTable[2].shooter, 2);
    // Shooter 12 becomes 3, but the shot itself stays in slot 4: robots are packed and shots are
    // not. That is why robot 3 still names shot 4 below.
    EXPECT_EQ(back.ShotTable[4].shooter, 3);
    EXPECT_EQ(back.ShotTable[4].held, -1);
    EXPECT_EQ(back.R(3).virusShot, 4);
    // Robot 5 was not saved, so the shot has nobody to hold it and loses both the held mark and
    // the shooter.
    EXPECT_EQ(back.ShotTable[3].held, 0);
    EXPECT_EQ(back.ShotTable[3].shooter, 0);
}

TEST_F(SimulationFile, ATieToARobotThatWasNotSavedEndsTheTieList) {
    AddTiedRobots();
    Tie(1, 1, 9); // slot 9 holds no robot
    // Slot 2 names a robot that is saved, behind the tie to the empty slot 9. As the first slot is
    // loaded as 0, the list already ends there.
    w.R(1).ties[2].other = 2;
    ASSERT_TRUE(SaveSimulationFile(w, Path("t.sim")));
    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("t.sim")));
    EXPECT_EQ(back.R(1).ties[1].other, 0);
}

TEST_F(SimulationFile, InternetTeleportersAreDropped) {
    w.TeleporterCount = 3;
    // Puts the internet teleporter between two ordinary ones, so dropping it must also move the
    // third into slot 2.
    w.TeleporterTable[3] = w.TeleporterTable[2];
    w.TeleporterTable[2].internet = -1;
    w.TeleporterTable[2].path = "net";
    w.TeleporterTable[3].path = "third";
    ASSERT_TRUE(SaveSimulationFile(w, Path("i.sim")));
    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("i.sim")));
    EXPECT_EQ(back.TeleporterCount, 2);
    EXPECT_EQ(back.TeleporterTable[1].path, "C:\\tele\\out1");
    EXPECT_EQ(back.TeleporterTable[2].path, "third");
}

// Where the guarded tail begins: the first byte that differs when WrapLeftRight does.
size_t GuardedTailOffset(World& w) {
    std::string a = EncodeSimulation(w);
    // Inverting all bits makes every byte of the field differ, so the first difference found is
    // the field's first byte. The cast is needed because ~ yields an int.
    w.A().WrapLeftRight = int16_t(~w.A().WrapLeftRight);
    std::string b = EncodeSimulation(w);
    // A second inversion restores the value, so the caller's world is unchanged afterwards.
    w.A().WrapLeftRight = int16_t(~w.A().WrapLeftRight);
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    return i;
}

TEST_F(SimulationFile, AnOlderFileEndingAfterRestartWhenAllDeadLoadsWithDefaults) {
    AddTiedRobots();
    std::string full = EncodeSimulation(w);
    // Ends the data right before the first guarded field. This is a valid end, while a cut one
    // byte later is refused, as the truncation test shows.
    std::string older = full.substr(0, GuardedTailOffset(w));

    World back;
    Prepare(back);
    // These values differ from what the loader fills in, so each check below tells a kept field
    // from a defaulted one. VegEnergyMode and ChartInterval are kept; MaxVelocity goes from 100 to
    // 40 and Daytime from 0 to -1.
    back.A().VegEnergyMode = 2; // no default: keeps its value
    back.A().ChartInterval = 123;
    back.A().MaxVelocity = 100;
    back.A().Daytime = 0;
    back.A().Elasticity = 0.9f;
    back.A().Specie[0].Native = 0;
    ASSERT_TRUE(LoadSimulationData(back, older, "older")) << back.StorageError;
    const SimSettings& s = back.A();
    EXPECT_EQ(s.VegEnergyMode, 2);
    EXPECT_EQ(s.ChartInterval, 123);
    EXPECT_EQ(s.MaxVelocity, 40);
    EXPECT_EQ(s.Daytime, -1);
    EXPECT_EQ(s.Elasticity, 0);
    EXPECT_EQ(s.SunUpThreshold, 500000);
    EXPECT_EQ(s.SpeciationMinPopulation, 10);
    EXPECT_EQ(back.TeleporterCount, 0);
    EXPECT_EQ(back.ObstacleCount, 0);
    // Without stored shots the table gets 100 free slots, and the loop also covers slot 0.
    ASSERT_EQ(back.ShotTableTop, 100);
    for (int k = 0; k <= 100; ++k)
        EXPECT_FALSE(back.ShotTable[k].inuse);
    // The stored robot count, raised to the highest id loaded.
    EXPECT_EQ(s.LastRobotId, std::max<int32_t>(3, back.R(3).uniqueId));
    EXPECT_EQ(s.Specie[0].Native, -1);
    EXPECT_EQ(s.Specie[1].Native, -1);
}

TEST_F(SimulationFile, AnUnusableShotTableTopGivesAHundredFreeSlots) {
    // With only slot 0 in the table no shot records are written, so the stored top is directly
    // followed by LastRobotId. The pair of values is then easy to find in the bytes.
    w.ShotTable.assign(1, Shot{});
    w.ShotTableTop = 0;
    w.A().LastRobotId = 0x0BADF00D;
    std::string bytes = EncodeSimulation(w);
    size_t at = bytes.find(Bytes32(0) + Bytes32(0x0BADF00D));
    ASSERT_NE(at, std::string::npos);
    // A top of 1000000 counts as unusable and falls back to 100 slots. 999999 is still taken as a
    // real count, and CountsBeyondTheirTablesAreRefused shows it failing because the data ends
    // first.
    for (int32_t top : {0, -5, 1000000}) {
        std::string patched = bytes;
        Put32(patched, at, top);
        World back;
        Prepare(back);
        ASSERT_TRUE(LoadSimulationData(back, patched, "shots")) << top << back.StorageError;
        EXPECT_EQ(back.ShotTableTop, 100) << top;
        // One more than the top, because slot 0 is part of the table.
        EXPECT_EQ(back.ShotTable.size(), 101u);
    }
}

TEST_F(SimulationFile, StoredFlagsAndCorrections) {
    w.A().DisableAllMutations = -1;
    // A stored sensitivity cost of 0 is replaced on loading by 500, which is not the built-in
    // default of 50.
    w.A().Costs[CostSensitivity] = 0;
    w.A().LastRobotId = 5;
    AddTiedRobots();
    // Higher than the stored last id of 5. Loading has to raise LastRobotId to 900, the highest id
    // among the robots.
    w.R(3).uniqueId = 900;
    ASSERT_TRUE(SaveSimulationFile(w, Path("f.sim")));
    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("f.sim")));
    EXPECT_EQ(back.A().DisableAllMutations, -1);
    EXPECT_EQ(back.A().Costs[CostSensitivity], 500);
    EXPECT_EQ(back.A().LastRobotId, 900);
}

TEST(SpeciesPath, ReRootedOnlyWhenItHoldsRobots) {
    const std::string main = "/opt/ostrel";
    struct Case {
        const char* stored;
        std::string loaded;
    };
    // A leading "&#" is replaced by the main folder, whatever follows it. Otherwise the path is
    // kept from its \Robots part on, in any letter case, and put under the main folder:
    // C:\old\install\Robots\mine becomes /opt/ostrel\Robots\mine. An empty path becomes the Robots
    // folder, and a path with neither mark is returned as it is.
    const Case cases[] = {
        {"&#\\Robots\\x", main + "\\Robots\\x"},
        {"C:\\old\\install\\Robots\\mine", main + "\\Robots\\mine"},
        {"C:\\old\\ROBOTS\\mine", main + "\\ROBOTS\\mine"},
        {"&#\\robots", main + "\\robots"},
        {"&#\\other\\x", main + "\\other\\x"},
        {"D:\\bots", "D:\\bots"},
        {"", main + "\\Robots"},
        {"abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RerootSpeciesPath(c.stored, main), c.loaded) << c.stored;
}

TEST_F(SimulationFile, AStoredSpeciesPathIsReRootedOnLoading) {
    w.A().Specie[0].Path = "&#\\Robots\\x";
    w.A().Specie[1].Path = "E:\\elsewhere";
    ASSERT_TRUE(SaveSimulationFile(w, Path("s.sim")));
    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationFile(back, Path("s.sim")));
    EXPECT_EQ(back.A().Specie[0].Path, dir.path() + "\\Robots\\x");
    EXPECT_EQ(back.A().Specie[1].Path, "E:\\elsewhere");
}

// Holds a valid encoding to damage and a victim world with contents of its own. The victim differs
// from the encoded world, so a load that took over even part of the data would show.
class DamagedSimulation : public SimulationFile {
  protected:
    void SetUp() override {
        // The base step has to come first, since it fills the world that is extended and encoded
        // here.
        SimulationFile::SetUp();
        AddTiedRobots();
        good = EncodeSimulation(w);
        Prepare(victim);
        test::AddStoredRobot(victim, 7);
        victim.A().TotalCycles = 99;
        victim.TeleporterCount = 1;
        victim.TeleporterTable[1].path = "victim";
        before = EncodeSimulation(victim);
    }
    // Clears the error first, so each refusal has to set its own. The victim is reused for every
    // call and compared with its encoding from before, which shows a partly applied load in any
    // stored field, not just in the robot count.
    void ExpectRefused(const std::string& bytes, const std::string& what) {
        victim.StorageError.clear();
        EXPECT_FALSE(LoadSimulationData(victim, bytes, "bad")) << what;
        EXPECT_FALSE(victim.StorageError.empty()) << what;
        EXPECT_EQ(EncodeSimulation(victim), before) << what;
        EXPECT_EQ(victim.HighestRobot, 1) << what;
    }
    World victim;
    std::string good, before;
};

TEST_F(DamagedSimulation, ATruncatedFileLeavesTheWorldAsItWas) {
    const size_t tail = GuardedTailOffset(w);
    // Tries every length below 40 bytes, then every 53rd to keep the run short. The loop stops
    // before the tail offset, because data ending exactly there is a valid older file.
    for (size_t cut = 0; cut < tail; cut += (cut < 40 ? 1 : 53))
        ExpectRefused(good.substr(0, cut), std::to_string(cut));
    // Inside a guarded field, or inside the teleporter, shape and shot records.
    size_t tele = good.find(BytesF(100) + BytesF(200) + BytesF(0.5f));
    ASSERT_NE(tele, std::string::npos);
    // The first cut splits the two-byte field that opens the tail, and the last one drops just the
    // final byte.
    for (size_t cut : {tail + 1, tele + 5, tele + 70, good.size() - 40, good.size() - 1})
        ExpectRefused(good.substr(0, cut), "tail " + std::to_string(cut));
}

TEST_F(DamagedSimulation, CountsBeyondTheirTablesAreRefused) {
    // The species count follows the spare text directly, and that text is 11 characters long.
    const size_t species = good.find("spare, text") + 11;
    // Each of these patterns is the start of a table's first record, and the two-byte count stands
    // right before it.
    const size_t teleporters = good.find(BytesF(100) + BytesF(200) + BytesF(0.5f)) - 2;
    const size_t shapes = good.find("\xFF\xFF" + BytesF(500) + BytesF(600)) - 2;
    // Steps over the shape count, two shape records of 41 bytes and the fields after them, 118
    // bytes in all. The assertion below stops the test if the sum no longer leads to the stored
    // top of 5.
    const size_t shotTop = shapes + 2 + 2 * 41 + 2 + 2 * 6 + 16 + 2 * 2;
    ASSERT_EQ(good.substr(shotTop, 4), Bytes32(5));
    struct Case {
        const char* what;
        size_t at;
        int width;
        int32_t value;
    };
    const Case cases[] = {
        {"robot count", 0, 16, 30000},
        {"robot count", 0, 16, -1},
        {"species", species, 16, 78},
        {"species", species, 16, -2},
        {"teleporters", teleporters, 16, 11},
        {"teleporters", teleporters, 16, -1},
        {"shapes", shapes, 16, 1001},
        {"shapes", shapes, 16, -1},
        {"shots beyond the file", shotTop, 32, 999999},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // Only the field's own width may be written; four bytes over a 16-bit count would damage
        // the next field too and hide which one was refused.
        if (c.width == 16)
            Put16(bad, c.at, int16_t(c.value));
        else
            Put32(bad, c.at, c.value);
        ExpectRefused(bad, std::string(c.what) + " " + std::to_string(c.value));
    }
}

TEST_F(DamagedSimulation, SettingsThatDescribeNoWorldAreRefused) {
    // Sides no other field has, to find them in the file.
    w.A().FieldHeight = 12111;
    w.A().FieldWidth = 16111;
    const std::string file = EncodeSimulation(w);
    const size_t height = file.find(Bytes32(12111));
    ASSERT_NE(height, std::string::npos);
    // The height is stored before the width, which starts six bytes after it: four bytes of height
    // and two bytes in between.
    ASSERT_EQ(file.substr(height + 6, 4), Bytes32(16111));
    // Patches a copy, so each case starts from the valid file. The parameters are width then
    // height, the reverse of the order in the file.
    auto withField = [&](int32_t width, int32_t high) {
        std::string f = file;
        Put32(f, height, high);
        Put32(f, height + 6, width);
        return f;
    };
    ExpectRefused("", "zero bytes");
    // Zero robots, empty texts and a field of 0 by 0: a file of zeros as long as a good one.
    ExpectRefused(std::string(file.size(), '\0'), "zeros");
    // A 0 by 0 field is refused here, whereas the settings text replaces it with the default size.
    // The last row is one above the largest side.
    const int32_t sides[][2] = {{0, 0},
                                {0, 12000},
                                {16000, 0},
                                {-16000, 12000},
                                {16000, -1},
                                {2147483647, 12000},
                                {16000, kMaxFieldSide + 1}};
    for (const auto& f : sides)
        ExpectRefused(withField(f[0], f[1]), std::to_string(f[0]) + " by " + std::to_string(f[1]));

    // Both limits are inclusive. A new world is loaded each time, because the victim must keep its
    // contents for the refusal checks.
    for (const auto& f : {std::array<int32_t, 2>{1, 1}, {kMaxFieldSide, kMaxFieldSide}}) {
        World x;
        Prepare(x);
        ASSERT_TRUE(LoadSimulationData(x, withField(f[0], f[1]), "edge")) << x.StorageError;
        EXPECT_EQ(x.A().FieldWidth, f[0]);
        EXPECT_EQ(x.A().FieldHeight, f[1]);
    }
}

TEST_F(DamagedSimulation, ShotFieldsOutsideTheirRangesAreRefused) {
    // The venom shot in slot 2: its kind and memory location.
    const size_t shot2 = good.find("\xFF\xFF" + BytesF(10) + BytesF(20));
    ASSERT_NE(shot2, std::string::npos);
    // The sums step over the fields in between: the kind lies 56 bytes into the record and the
    // memory location 16 bytes after the kind. The assertion confirms the first offset by finding
    // -3 there, stored as FD FF.
    const size_t kind = shot2 + 2 + 36 + 2 + 2 + 4 + 4 + 2 + 4;
    const size_t cell = kind + 2 + 2 + 2 + 10;
    ASSERT_EQ(good.substr(kind, 2), std::string("\xFD\xFF", 2));
    struct Case {
        size_t at;
        int16_t value;
    };
    // Kinds -9 and -99 are the ends of a refused gap, as -8 and -100 load in the next test. The
    // memory location is tried at 1001 and -1000, and a further field four bytes later at -1.
    for (Case c :
         {Case{kind, -9}, Case{kind, -99}, Case{cell, 1001}, Case{cell, -1000}, Case{cell + 4, -1}}) {
        std::string bad = good;
        Put16(bad, c.at, c.value);
        ExpectRefused(bad, "shot field " + std::to_string(c.value));
    }
}

TEST_F(SimulationFile, EveryShotKindTheEngineMakesLoads) {
    // Takes in small and large positive kinds up to the 16-bit maximum, and the negative ones on
    // both sides of the refused gap.
    for (int16_t kind :
         {int16_t(1), int16_t(999), int16_t(5000), int16_t(32767), int16_t(-1), int16_t(-8), int16_t(-100)}) {
        w.ShotTable[2].kind = kind;
        World back;
        Prepare(back);
        EXPECT_TRUE(LoadSimulationData(back, EncodeSimulation(w), "kinds")) << kind << back.StorageError;
        EXPECT_EQ(back.ShotTable[2].kind, kind);
    }
}

// A held virus carries its gene from index 0, a sperm shot a whole DNA from index 1; both
// come back token for token, and save again to the same bytes.
TEST_F(SimulationFile, VirusAndSpermCargoComeBackWhole) {
    const int n = test::AddStoredRobot(w, 1);
    const int32_t virus = FireShot(w, n, kShotVirus, 1, 2);
    ASSERT_GT(virus, 0);
    // The robot has to name its shot for the virus to count as held from both sides; the link is
    // checked again after loading.
    w.R(n).virusShot = virus;
    const int32_t sperm = FireShot(w, n, kShotSperm, 0, 2);
    ASSERT_GT(sperm, 0);
    ASSERT_GT(w.ShotTable[virus].cargoLen, 1);
    // Virus cargo starts at index 0, so its array is exactly cargoLen long. Sperm cargo starts at
    // index 1, so a loader that treated both alike would lose or shift a token.
    ASSERT_EQ(w.ShotTable[virus].dnaCargo.size(), size_t(w.ShotTable[virus].cargoLen));

    World back;
    Prepare(back);
    ASSERT_TRUE(LoadSimulationData(back, EncodeSimulation(w), "cargo")) << back.StorageError;
    for (int32_t s : {virus, sperm}) {
        EXPECT_EQ(back.ShotTable[s].cargoLen, w.ShotTable[s].cargoLen) << s;
        EXPECT_EQ(back.ShotTable[s].dnaCargo, w.ShotTable[s].dnaCargo) << s;
    }
    EXPECT_EQ(back.R(1).virusShot, virus);
    // Encoding again shows that cargo lengths and contents, and everything stored after them,
    // still line up.
    EXPECT_EQ(EncodeSimulation(back), EncodeSimulation(w));
}

TEST_F(SimulationFile, AFailedSaveIsReported) {
    // The folder does not exist, so the save must return false and leave its reason in
    // StorageError.
    EXPECT_FALSE(SaveSimulationFile(w, Path("missing-folder/x.sim")));
    EXPECT_FALSE(w.StorageError.empty());
}

} // namespace
} // namespace ostrel
