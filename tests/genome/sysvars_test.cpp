/*
 * Checks the fixed table that pairs sysvar names with cell addresses, and the two conversions
 * built on it: ParseNumberOrSysvar turns a word into an int16, NumberToSysvarText turns a number
 * back into a word. Both take a robot number, where 0 stands for no robot, and names added with
 * DefDirective go before the shared table for their robot. The tests fix exact addresses, the
 * rounding, the overflow flag and the way larger or negative numbers are brought back to a cell.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/world.h"
#include "genome/cells.h"
#include "genome/sysvars.h"
#include "genome_test_support.h"

namespace ostrel {
namespace {

TEST(Sysvars, TableShape) {
    const SysvarTableType& t = SysvarTable();
    struct Entry {
        int index;
        const char* label;
        int16_t number;
    } spots[] = {
        {1, "up", 1},           {5, "aimdx", 5},          {6, "aimright", 5},    {8, "aimleft", 6},
        {12, "mass", 10},       {24, "vel", 200},         {42, "ypos", 217},     {54, "setboy", 314},
        {55, "rdboy", 315},     {101, "fertilized", 303}, {121, "eye5", 505},    {136, "refvelup", 699},
        {180, "mkpoison", 826}, {196, "focuseye", 511},   {215, "reftype", 685}, {216, "totalbots", 401},
        {228, "tout1", 410},    {247, "tin10", 429},
    };
    for (const Entry& e : spots) {
        EXPECT_EQ(t[e.index].label, e.label) << e.index;
        EXPECT_EQ(t[e.index].number, e.number) << e.index;
    }
    // The set drops repeats, so 247 entries with six shared addresses leave 241; aimdx and
    // aimright, for example, are both 5.
    std::set<int> addresses;
    for (int i = 1; i <= 247; ++i) {
        EXPECT_FALSE(t[i].label.empty()) << i;
        EXPECT_GE(t[i].number, 1);
        EXPECT_LE(t[i].number, 1000);
        addresses.insert(t[i].number);
    }
    EXPECT_EQ(addresses.size(), 247u - 6u); // six addresses carry two names
    // Address 472 has to stay without a name: NumberToText uses it as a cell that prints as digits
    // until a robot defs it.
    EXPECT_EQ(addresses.count(472), 0u);
    for (int i = 248; i <= 1000; ++i) {
        EXPECT_TRUE(t[i].label.empty()) << i;
        EXPECT_EQ(t[i].number, 0) << i;
    }
}

TEST(Sysvars, NamedCellsAreTheCellsOfTheirNames) {
    const struct {
        int cell;
        int address;
        const char* name;
    } cases[] = {{cell::kSetAim, 19, ".setaim"},
                 {cell::kTimer, 12, ".timer"},
                 {cell::kFixPos, 216, ".fixpos"},
                 {cell::kDnaLen, 336, ".dnalen"},
                 {cell::kGenes, 339, ".genes"},
                 {cell::kThisGene, 341, ".thisgene"},
                 {cell::kEdge, 214, ".edge"},
                 {cell::kPWaste, 829, ".pwaste"},
                 {cell::kBackShot, 900, ".backshot"},
                 {cell::kAimRight, 5, ".aimright"},
                 {cell::kTrefVelYourUp, 448, ".trefvelyourup"},
                 {cell::kTIn10, 429, ".tin10"}};
    World w;
    for (const auto& c : cases) {
        EXPECT_EQ(c.cell, c.address) << c.name;
        EXPECT_EQ(ParseNumberOrSysvar(w, c.name, 0), c.address) << c.name;
        // Where an address has two names only one comes back: for 5 it has to be .aimright, not
        // .aimdx.
        EXPECT_EQ(NumberToSysvarText(w, static_cast<int16_t>(c.cell), 0), c.name) << c.name;
    }
}

TEST(Sysvars, BuiltOnceAcrossThreads) {
    // Each thread writes only its own element, and the array is read after the joins, so the test
    // needs no lock. Equal pointers show a single table, which a later explicit build must not
    // move.
    const SysvarTableType* seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = &SysvarTable(); });
    for (auto& th : threads)
        th.join();
    BuildSysvarTable();
    for (auto* p : seen)
        EXPECT_EQ(p, &SysvarTable());
}

// An unknown name gives 0. Blanks inside a number are skipped ("1 7" is 17), halves go to the even
// neighbour (5.5 to 6, -4.5 to -4), and &HFFFF fills all 16 bits and so reads as -1.
TEST(Sysvars, ParseWords) {
    struct Case {
        const char* text;
        int16_t value;
    } cases[] = {
        {".nrg", 310}, {".NRG", 310}, {".nRg", 310},  {".aimright", 5}, {".ypos", 217}, {".depth", 217},
        {".", 0},      {".zzz", 0},   {"17", 17},     {"  17", 17},     {"1 7", 17},    {"-4.5", -4},
        {"5.5", 6},    {"&HFF", 255}, {"&HFFFF", -1}, {"x", 0},         {"", 0},        {"1.5e2", 150},
    };
    World w;
    for (const Case& c : cases) {
        // Starting from true proves that a successful parse clears the flag.
        bool overflow = true;
        EXPECT_EQ(ParseNumberOrSysvar(w, c.text, 0, &overflow), c.value) << c.text;
        EXPECT_FALSE(overflow) << c.text;
    }
    bool overflow = false;
    EXPECT_EQ(ParseNumberOrSysvar(w, "40000", 0, &overflow), 0);
    EXPECT_TRUE(overflow);
}

TEST(Sysvars, DefNamesHideSysvarsForTheirRobotOnly) {
    World w;
    int a = test::NewRobot(w);
    int b = test::NewRobot(w);
    std::string err;
    ASSERT_TRUE(DefDirective(w, a, "def nrg 5", err));
    ASSERT_TRUE(DefDirective(w, a, "def Food 77", err));
    EXPECT_EQ(ParseNumberOrSysvar(w, ".nrg", a), 5);
    EXPECT_EQ(ParseNumberOrSysvar(w, ".nrg", b), 310);
    EXPECT_EQ(ParseNumberOrSysvar(w, ".nrg", 0), 310);
    // Def names are matched exactly; sysvar names are not.
    EXPECT_EQ(ParseNumberOrSysvar(w, ".Food", a), 77);
    EXPECT_EQ(ParseNumberOrSysvar(w, ".food", a), 0);
    // The def is spelled nrg, so .NRG misses it and falls through to the sysvar.
    EXPECT_EQ(ParseNumberOrSysvar(w, ".NRG", a), 310);
    // The last def of a name wins.
    ASSERT_TRUE(DefDirective(w, a, "def Food 78", err));
    EXPECT_EQ(ParseNumberOrSysvar(w, ".Food", a), 78);
}

// The sign is dropped and the number taken modulo 1000 before the lookup: 2310 becomes 310, .nrg,
// and -505 becomes 505, .eye5. If that cell has no name the original number is printed, so 1000
// gives "1000" and not "0".
TEST(Sysvars, NumberToText) {
    struct Case {
        int16_t value;
        const char* text;
    } cases[] = {
        {217, ".ypos"},   {-505, ".eye5"}, {1000, "1000"},     {0, "0"},           {472, "472"},
        {5, ".aimright"}, {6, ".aimleft"}, {200, ".vel"},      {699, ".refvelup"}, {826, ".mkpoison"},
        {-1, ".up"},      {1001, ".up"},   {-32768, "-32768"}, {310, ".nrg"},      {2310, ".nrg"},
    };
    World w;
    for (const Case& c : cases)
        EXPECT_EQ(NumberToSysvarText(w, c.value, 0), c.text) << c.value;

    int n = test::NewRobot(w);
    std::string err;
    ASSERT_TRUE(DefDirective(w, n, "def spot 472", err));
    ASSERT_TRUE(DefDirective(w, n, "def mine 310", err));
    ASSERT_TRUE(DefDirective(w, n, "def zero 0", err));
    EXPECT_EQ(NumberToSysvarText(w, 472, n), ".spot");
    EXPECT_EQ(NumberToSysvarText(w, -1472, n), ".spot");
    EXPECT_EQ(NumberToSysvarText(w, 310, n), ".mine");
    EXPECT_EQ(NumberToSysvarText(w, 0, n), "0"); // the value 0 keeps its digit
    EXPECT_EQ(NumberToSysvarText(w, 472, 0), "472");
}

} // namespace
} // namespace ostrel
