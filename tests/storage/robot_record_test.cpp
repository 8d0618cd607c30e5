/*
 * Checks the binary record of a single robot, from WriteRobotRecord through ReadRobotFields to
 * LoadRobotFromFile, which also makes the robot ready to run. Most tests encode a robot, perhaps
 * patch or cut the bytes, and read them into a blank Robot. LayoutOf works out where fields lie so
 * that patches hit the right place. A record ends in a three-byte marker, which lets the reader
 * accept shorter old records and skip fields it does not know.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/world.h"
#include "storage/robot_record.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Where the fields of a written record lie, for patching records by hand.
struct Layout {
    // All are byte offsets from the start of the record; end is where the closing marker begins.
    size_t tie0OtherSlot, nextDef, dnaLength, color, speciesLen, logLen, spermLen, ancestorHead, end;
};

// Walks the record in writing order, adding up field sizes, so it must change together with
// WriteRobotRecord. Call it after encoding, because writing can clear spermLen. It assumes the
// short form of the log length: a log of 1 or more than 32767 characters takes 4 more bytes, and
// the offsets after logLen no longer hold.
Layout LayoutOf(const Robot& r) {
    Layout l{};
    size_t p = 2 + 2 + 2 + 8 + 8 + 4 + 4 + 4;
    // The fixed fields before the ties take 34 bytes. Two 16-bit fields precede otherSlot in a
    // tie, which puts it at offset 38 for tie 0.
    l.tie0OtherSlot = p + 4;
    // Ties 0 to 10 are all stored, 38 bytes each, whether used or not.
    p += 11 * 38 + 4;
    // Each of the kStoredDefs definitions takes 4 bytes even when unused, plus the text of its
    // label. Entries beyond the vector count as having an empty label.
    for (int i = 1; i <= kStoredDefs; ++i)
        p += 4 + (i < int(r.defs.size()) ? r.defs[i].label.size() : 0);
    l.nextDef = p;
    p += 2 + 2002;
    l.dnaLength = p;
    // The DNA is a 16-bit length and 4 bytes per token up to and including the end token; the rest
    // is of fixed size. With the end token at position 3 this step adds 2 + 12 + 136 = 150 bytes.
    p += 2 + 4 * EndTokenPosition(r.dna) + 84 + 6 + 12 + 6 + 28;
    l.color = p;
    p += 4 + 32;
    l.speciesLen = p;
    // Strings are a 16-bit length followed by the characters, so each adds 2 bytes to its size.
    p += 2 + r.speciesName.size() + 2 + r.lastOwner.size();
    l.logLen = p;
    p += 2 + r.mutationLog.size() + 2 + 168 + 4 + 2 + 2 + 2 + 8 + 4 + 4 + 2 + 2;
    l.spermLen = p;
    p += 2 + 4 * r.spermLen + 2;
    l.ancestorHead = p;
    // Ancestor slots 0 to 500 are written in full at 12 bytes each, however many are in use.
    p += 2 + 501 * 12 + 4 + 4;
    l.end = p;
    return l;
}

// Overwrites two bytes in place, low byte first, so the record keeps its size and later offsets
// stay valid. The value -5 becomes FB FF in hex; going through uint16_t keeps the sign out of the
// shift.
void Put16(std::string& s, size_t at, int16_t v) {
    s[at] = char(uint16_t(v) & 0xFF);
    s[at + 1] = char(uint16_t(v) >> 8);
}

// Compares what the record carries and leaves out the tie fields that are not stored. The ASSERT
// lines guard the loops below them against reading past the end of b, but on failure they leave
// only this helper, and the calling test goes on.
void ExpectSameStoredFields(const Robot& a, const Robot& b) {
    EXPECT_EQ(a.veg, b.veg);
    EXPECT_EQ(a.spare1, b.spare1);
    EXPECT_EQ(a.fixed, b.fixed);
    EXPECT_EQ(a.pos.x, b.pos.x);
    EXPECT_EQ(a.pos.y, b.pos.y);
    EXPECT_EQ(a.vel.x, b.vel.x);
    EXPECT_EQ(a.vel.y, b.vel.y);
    EXPECT_EQ(a.aim, b.aim);
    EXPECT_EQ(a.spin, b.spin);
    EXPECT_EQ(a.spare2, b.spare2);
    for (int t = 0; t <= kTieSlots; ++t) {
        const Tie &x = a.ties[t], &y = b.ties[t];
        EXPECT_EQ(x.num, y.num);
        EXPECT_EQ(x.other, y.other);
        EXPECT_EQ(x.otherSlot, y.otherSlot);
        EXPECT_EQ(x.tieAngle, y.tieAngle);
        EXPECT_EQ(x.angleDelta, y.angleDelta);
        EXPECT_EQ(x.angleFixed, y.angleFixed);
        EXPECT_EQ(x.lengthSet, y.lengthSet);
        EXPECT_EQ(x.spare1, y.spare1);
        EXPECT_EQ(x.spare2, y.spare2);
        EXPECT_EQ(x.lifeCount, y.lifeCount);
        EXPECT_EQ(x.spare3, y.spare3);
        EXPECT_EQ(x.receiver, y.receiver);
        EXPECT_EQ(x.flashTransfer, y.flashTransfer);
        EXPECT_EQ(x.flashMemory, y.flashMemory);
        EXPECT_EQ(x.flashShare, y.flashShare);
    }
    EXPECT_EQ(a.nrg, b.nrg);
    // Definitions start at index 1 and nextDef is the first free one, so it is excluded.
    for (int i = 1; i < a.nextDef; ++i) {
        EXPECT_EQ(a.defs[i].label, b.defs[i].label);
        EXPECT_EQ(a.defs[i].number, b.defs[i].number);
    }
    EXPECT_EQ(a.nextDef, b.nextDef);
    EXPECT_EQ(a.mem, b.mem);
    ASSERT_EQ(EndTokenPosition(a.dna), EndTokenPosition(b.dna));
    // Positions after the end token are not stored and may differ. DNA starts at index 1.
    for (int p = 1; p <= EndTokenPosition(a.dna); ++p)
        EXPECT_EQ(a.dna[p], b.dna[p]);
    EXPECT_EQ(a.Mutables, b.Mutables);
    EXPECT_EQ(a.offspring, b.offspring);
    EXPECT_EQ(a.mutations, b.mutations);
    EXPECT_EQ(a.newMutations, b.newMutations);
    EXPECT_EQ(a.parentId, b.parentId);
    EXPECT_EQ(a.age, b.age);
    EXPECT_EQ(a.birthCycle, b.birthCycle);
    EXPECT_EQ(a.genes, b.genes);
    EXPECT_EQ(a.generation, b.generation);
    EXPECT_EQ(a.dnalen, b.dnalen);
    EXPECT_EQ(a.skin, b.skin);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(a.buoyancy, b.buoyancy);
    EXPECT_EQ(a.corpse, b.corpse);
    EXPECT_EQ(a.pwaste, b.pwaste);
    EXPECT_EQ(a.waste, b.waste);
    EXPECT_EQ(a.poison, b.poison);
    EXPECT_EQ(a.venom, b.venom);
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.inuse, b.inuse);
    EXPECT_EQ(a.dead, b.dead);
    EXPECT_EQ(a.speciesName, b.speciesName);
    EXPECT_EQ(a.lastOwner, b.lastOwner);
    EXPECT_EQ(a.mutationLog, b.mutationLog);
    EXPECT_EQ(a.eyesNeeded, b.eyesNeeded);
    EXPECT_EQ(a.newMove, b.newMove);
    EXPECT_EQ(a.disableVision, b.disableVision);
    EXPECT_EQ(a.disableDNA, b.disableDNA);
    EXPECT_EQ(a.disableMovementSysvars, b.disableMovementSysvars);
    EXPECT_EQ(a.disableReproduction, b.disableReproduction);
    EXPECT_EQ(a.shell, b.shell);
    EXPECT_EQ(a.slime, b.slime);
    EXPECT_EQ(a.virusImmune, b.virusImmune);
    EXPECT_EQ(a.subSpecies, b.subSpecies);
    ASSERT_EQ(a.spermLen, b.spermLen);
    for (int p = 1; p <= a.spermLen; ++p)
        EXPECT_EQ(a.spermDna[p], b.spermDna[p]);
    EXPECT_EQ(a.fertilized, b.fertilized);
    EXPECT_EQ(a.ancestorHead, b.ancestorHead);
    for (int i = 0; i <= kAncestorSlots; ++i) {
        EXPECT_EQ(a.ancestors[i].id, b.ancestors[i].id);
        EXPECT_EQ(a.ancestors[i].newMutations, b.ancestors[i].newMutations);
        EXPECT_EQ(a.ancestors[i].simId, b.ancestors[i].simId);
    }
    EXPECT_EQ(a.simId, b.simId);
    EXPECT_EQ(a.uniqueId, b.uniqueId);
}

class RobotRecord : public ::testing::Test {
  protected:
    void SetUp() override { test::UseDefaults(w); }
    // Encoding is not free of side effects: an unfertilised robot loses its sperm in w as well.
    std::string Encode(int n) {
        BinaryWriter out;
        WriteRobotRecord(w, out, n);
        return out.data();
    }
    World w;
};

TEST_F(RobotRecord, WrittenAndReadBackGivesEveryStoredField) {
    int n = test::AddStoredRobot(w, 1);
    for (Tie& t : w.R(n).ties) {
        // These four fields are not part of the record. Giving them nonzero values in the source
        // makes the zeros expected in the copy meaningful.
        t.restLength = 5;
        t.stiffness = 6;
        t.damping = 7;
        t.kind = 3;
    }
    std::string bytes = Encode(n);
    // The 3 extra bytes are the end marker.
    EXPECT_EQ(bytes.size(), LayoutOf(w.R(n)).end + 3);

    Robot back;
    BinaryReader in(bytes);
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_TRUE(in.AtEnd());
    ExpectSameStoredFields(w.R(n), back);
    // The slot number at saving time travels with the record, so a loader can match old tie
    // numbers to new slots.
    EXPECT_EQ(back.savedIndex, n);
    for (const Tie& t : back.ties) {
        EXPECT_EQ(t.restLength, 0);
        EXPECT_EQ(t.stiffness, 0);
        EXPECT_EQ(t.damping, 0);
        EXPECT_EQ(t.kind, 0);
    }
}

TEST_F(RobotRecord, AnOlderRecordEndingAfterColourLoadsWithDefaults) {
    int n = test::AddStoredRobot(w, 2);
    std::string bytes = Encode(n);
    Layout l = LayoutOf(w.R(n));
    // Keeps the 4 colour bytes and closes the record there with a fresh marker.
    std::string older = bytes.substr(0, l.color + 4) + "\xFE\xFE\xFE";

    Robot back;
    // Set beforehand to show that a field missing from the record is left as it was, unlike those
    // that get a default.
    back.uniqueId = 4711;
    BinaryReader in(older);
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    MutationSettings expected;
    SetDefaultMutationRates(expected);
    // Rate is stored ahead of the colour and so comes from the file; the other mutation settings
    // are the defaults.
    expected.Rate = w.R(n).Mutables.Rate;
    EXPECT_EQ(back.Mutables, expected);
    EXPECT_EQ(back.inuse, 0); // as the slot held it
    EXPECT_EQ(back.speciesName, "");
    EXPECT_EQ(back.lastOwner, "Local");
    EXPECT_EQ(back.mutationLog, "");
    EXPECT_EQ(back.savedIndex, 0);
    // The default here is -1, meaning not fertilised, and not 0 as for most of its neighbours.
    EXPECT_EQ(back.fertilized, -1);
    EXPECT_EQ(back.spermLen, 0);
    EXPECT_EQ(back.simId, 0);
    EXPECT_EQ(back.shell, 0);
    EXPECT_EQ(back.disableVision, 0);
    EXPECT_EQ(back.uniqueId, 4711);
    EXPECT_EQ(back.color, w.R(n).color);
}

TEST_F(RobotRecord, UnknownFieldsBeforeTheMarkerAreSkipped) {
    int a = test::AddStoredRobot(w, 1);
    int b = test::AddStoredRobot(w, 2);
    std::string first = Encode(a);
    // The explicit length of 5 inserts the bytes just before the 3-byte marker.
    first.insert(first.size() - 3, "\x01\x02\x03\x04\x05", 5); // a newer version's fields
    std::string stream = first + Encode(b);
    BinaryReader in(stream);
    Robot ra, rb;
    ASSERT_TRUE(ReadRobotFields(w, in, ra));
    // This succeeds only if the first read went on past the extra bytes and its marker, leaving
    // the reader at the start of the second record.
    ASSERT_TRUE(ReadRobotFields(w, in, rb));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(rb.uniqueId, w.R(b).uniqueId);
    EXPECT_EQ(rb.speciesName, w.R(b).speciesName);
}

// A short log stores its length in 16 bits. The value 1 there is a flag for a 32-bit length to
// follow, so a log of exactly 1 character must use the long form, as must those above 32767.
TEST_F(RobotRecord, MutationLogLengthForms) {
    int n = test::AddStoredRobot(w, 1);
    struct Case {
        size_t length;
        bool longForm;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{32767, false}, Case{32768, true},
                   Case{40000, true}}) {
        w.R(n).mutationLog = std::string(c.length, 'm');
        std::string bytes = Encode(n);
        Layout l = LayoutOf(w.R(n));
        // Six bytes cover the 16-bit value and the 32-bit length that may follow it.
        BinaryReader field(bytes.substr(l.logLen, 6));
        int16_t first = field.I16();
        EXPECT_EQ(first, c.longForm ? 1 : int16_t(c.length)) << c.length;
        if (c.longForm) {
            EXPECT_EQ(field.I32(), int32_t(c.length));
        }
        Robot back;
        BinaryReader in(bytes);
        ASSERT_TRUE(ReadRobotFields(w, in, back)) << c.length;
        EXPECT_EQ(back.mutationLog, w.R(n).mutationLog);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST_F(RobotRecord, SaveWithoutMutationsStoresThePlaceholder) {
    int n = test::AddStoredRobot(w, 1);
    w.SaveWithoutMutations = -1;
    BinaryReader in(Encode(n));
    Robot back;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_EQ(back.mutationLog, "Mutation Details removed in last save.");
    EXPECT_EQ(w.R(n).mutationLog, "point mutation at 3\r\n"); // the robot keeps its own
}

TEST_F(RobotRecord, AnUnfertilisedRobotLosesItsSperm) {
    int n = test::AddStoredRobot(w, 1);
    w.R(n).fertilized = -1;
    // Makes sure there is sperm to lose, or the checks below would prove nothing.
    ASSERT_EQ(w.R(n).spermLen, 2);
    BinaryReader in(Encode(n));
    // The writer clears the length in the world's own robot, not only in the file.
    EXPECT_EQ(w.R(n).spermLen, 0);
    Robot back;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_EQ(back.spermLen, 0);
    EXPECT_EQ(back.fertilized, -1);
}

TEST_F(RobotRecord, ANegativeLogLengthMarksADamagedRecord) {
    int n = test::AddStoredRobot(w, 1);
    int m = test::AddStoredRobot(w, 2);
    std::string bytes = Encode(n);
    // The log text and later fields are still in the bytes, but with a negative length the reader
    // cannot tell where they lie. It puts a message in the log, uses defaults for what follows and
    // moves on to the marker.
    Put16(bytes, LayoutOf(w.R(n)).logLen, -5);
    BinaryReader in(bytes + Encode(m));
    Robot back, next;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_EQ(back.mutationLog, "Problem reading mutation details.  May be a very old sim.  Please tell the "
                                "developers.  Mutation Details deleted.");
    MutationSettings def;
    SetDefaultMutationRates(def);
    def.Enabled = -1;
    EXPECT_EQ(back.Mutables, def);
    EXPECT_EQ(back.eyesNeeded, -1);
    EXPECT_EQ(back.newMove, 0);
    EXPECT_EQ(back.disableVision, 0);
    EXPECT_EQ(back.virusImmune, 0);
    EXPECT_EQ(back.shell, 0);
    // The species name comes before the log and is therefore kept.
    EXPECT_EQ(back.speciesName, w.R(n).speciesName);
    // The damage stays within one record; the next one reads normally.
    ASSERT_TRUE(ReadRobotFields(w, in, next));
    EXPECT_EQ(next.uniqueId, w.R(m).uniqueId);
}

TEST_F(RobotRecord, OutOfRangeSpreadsRestoreTheDefaultMutationSettings) {
    int n = test::AddStoredRobot(w, 1);
    // One negative spread is enough to discard the whole set of mutation settings, including valid
    // ones, but the record still loads.
    w.R(n).Mutables.StdDev[4] = -1;
    BinaryReader in(Encode(n));
    Robot back;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    MutationSettings def;
    SetDefaultMutationRates(def);
    def.Enabled = -1;
    EXPECT_EQ(back.Mutables, def);
}

TEST_F(RobotRecord, StoredSwitchesAndStoresAreHeldToTheirRanges) {
    int n = test::AddStoredRobot(w, 1);
    // Switches use 0 and -1; the values 5 and 1 are neither and are read as off.
    w.R(n).disableDNA = 5;
    w.R(n).virusImmune = 1;
    w.R(n).shell = 99999;
    // NaN fails every ordered comparison, so limiting by minimum and maximum alone may let it
    // through. It is expected to become 0.
    w.R(n).slime = std::nanf("");
    BinaryReader in(Encode(n));
    Robot back;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_EQ(back.disableDNA, 0);
    EXPECT_EQ(back.virusImmune, 0);
    EXPECT_EQ(back.shell, 32000);
    EXPECT_EQ(back.slime, 0);
}

TEST_F(RobotRecord, AnOptionalSingleThatLooksLikeTheMarkerDoesNotEndTheRecord) {
    int n = test::AddStoredRobot(w, 1);
    // In little-endian order this single is FE FE FE 44, whose first three bytes equal the marker.
    // A reader looking for the marker before an optional field would stop there. Copying the bits
    // avoids a numeric conversion.
    uint32_t bits = 0x44FEFEFE;
    std::memcpy(&w.R(n).body, &bits, 4);
    BinaryReader in(Encode(n));
    Robot back;
    ASSERT_TRUE(ReadRobotFields(w, in, back));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.uniqueId, w.R(n).uniqueId);
    // The value is about 2039.97, where neighbouring singles lie about 0.00012 apart, so the
    // tolerance allows the stored one to be off by a few steps.
    EXPECT_NEAR(back.body, w.R(n).body, 0.001);
}

TEST_F(RobotRecord, CountsIndicesAndLengthsOutsideTheirBoundsFail) {
    int n = test::AddStoredRobot(w, 1);
    const std::string good = Encode(n);
    const Layout l = LayoutOf(w.R(n));
    struct Case {
        const char* what;
        size_t at;
        int16_t value;
    };
    // Some values break a fixed bound, such as tie slot 11 when the last is 10, or ancestor head
    // 501 when the last is 500. Others, such as a DNA length of 30000, ask for more bytes than
    // remain.
    const Case cases[] = {
        {"tie slot", l.tie0OtherSlot, 11},
        {"tie slot", l.tie0OtherSlot, -1},
        {"def count", l.nextDef, 1002},
        {"def count", l.nextDef, -1},
        {"no DNA", l.dnaLength, 0},
        {"DNA beyond the file", l.dnaLength, 30000},
        {"species name length", l.speciesLen, -2},
        {"species name beyond the file", l.speciesLen, 32000},
        {"sperm length", l.spermLen, 32001},
        {"sperm beyond the file", l.spermLen, 20000},
        {"ancestor head", l.ancestorHead, 501},
        {"ancestor head", l.ancestorHead, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from an intact copy, so a failure can come only from the one patched
        // field.
        std::string bad = good;
        Put16(bad, c.at, c.value);
        BinaryReader in(bad);
        Robot back;
        EXPECT_FALSE(ReadRobotFields(w, in, back)) << c.what << " " << c.value;
    }
    // A record cut anywhere fails: the marker must be there.
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        BinaryReader in(good.substr(0, cut));
        Robot back;
        EXPECT_FALSE(ReadRobotFields(w, in, back)) << cut;
    }
}

TEST_F(RobotRecord, LoadingMakesTheRobotReady) {
    int n = test::AddStoredRobot(w, 1);
    // A wrong length is stored on purpose; loading has to count the DNA again instead of believing
    // it.
    w.R(n).dnalen = 99;
    w.R(n).uniqueId = 0;
    std::string bytes = Encode(n);
    int slot = AllocateRobotSlot(w);
    // Cleared so that an id left in the slot cannot pass for the one given while loading.
    w.R(slot).uniqueId = 0;
    BinaryReader in(bytes);
    ASSERT_TRUE(LoadRobotFromFile(w, in, slot));
    const Robot& r = w.R(slot);
    EXPECT_EQ(r.dnalen, EndTokenPosition(r.dna));
    // These memory cells repeat the DNA length and gene count for the robot's own program, so they
    // must follow the recounted values and not the stored memory.
    EXPECT_EQ(r.mem[336], r.dnalen);
    EXPECT_EQ(r.mem[339], r.genes);
    EXPECT_EQ(r.uniqueId, w.A().LastRobotId); // a stored 0 gets the next id
    // A loaded robot starts with no virus under way.
    EXPECT_EQ(r.vtimer, 0);
    EXPECT_EQ(r.virusShot, 0);
}

} // namespace
} // namespace ostrel
