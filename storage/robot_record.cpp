/*
 * Turns a robot into a stream record and back. WriteRobotRecord and ReadRobotFields handle the
 * same fields in the same order, and since no field carries a name or tag, a change to one needs
 * the same change in the other. The reader refuses lengths and indexes that are out of range, but
 * repairs doubtful flags, stores and mutation settings. LoadRobotFromFile reads into a table slot
 * and then lets PrepareLoadedRobot rebuild what depends on the DNA and the slot.
 */
#include "storage/robot_record.h"

#include <algorithm>
#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/senses.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/genes.h"
#include "genome/robot_file.h"

namespace ostrel {

namespace {

constexpr int kMaxDefs = 1001;

// Positions run from 1 to count, and those beyond the vector go out as default tokens, so the
// number of tokens always matches the length written before them. A count of 5 with tokens only at
// 1 to 3 adds two default ones.
void WriteTokens(BinaryWriter& out, const Dna& dna, int count) {
    for (int p = 1; p <= count; ++p) {
        DnaToken t = p < static_cast<int>(dna.size()) ? dna[p] : DnaToken{};
        out.I16(t.kind);
        out.I16(t.code);
    }
}

// Keeps -1 and 0 and turns anything else, 1 included, into 0, so a stray value cannot leave a flag
// set.
int16_t ValidTruth(int16_t v) {
    return (v == -1 || v == 0) ? v : int16_t(0);
}

// NaN is handled first because it compares false with both bounds. -5 becomes 0 and 40000 becomes
// 32000.
float ClampStore(float v) {
    if (std::isnan(v)) return 0;
    return ClampRange(v, 0.0f, 32000.0f);
}

// The NaN test is needed because both comparisons are false for NaN, which would otherwise pass as
// good.
bool BadSpread(float v) {
    return std::isnan(v) || v < 0 || v > 32000;
}
bool BadPercent(int16_t v) {
    return v < 0 || v > 32000;
}

// An optional text: its length and its bytes are each read only while the record goes on.
std::string OptionalText16(BinaryReader& in, const std::string& current) {
    // Without a length in the record the text the robot already had stays.
    if (!in.MoreRecordFields()) return current;
    int16_t n = in.I16();
    if (n < 0) {
        in.Fail("negative text length");
        return current;
    }
    // A record that ends between the length and the bytes gives an empty text, not the current
    // one.
    if (!in.MoreRecordFields()) return {};
    return in.Bytes(n);
}

} // namespace

// Index 0 is not used for a token. A vector of size 4 without an end token gives 4, one past its
// last index, and an empty vector gives 1, so the result is at least 1.
int EndTokenPosition(const Dna& dna) {
    for (size_t p = 1; p < dna.size(); ++p)
        if (dna[p] == kEndToken) return static_cast<int>(p);
    return std::max<int>(1, static_cast<int>(dna.size()));
}

void WriteRobotRecord(World& w, BinaryWriter& out, int n) {
    Robot& r = w.R(n);
    if (r.fertilized < 0) r.spermLen = 0;

    out.I16(r.veg);
    out.I16(r.spare1);
    out.I16(r.fixed);
    out.Vec2(r.pos);
    out.Vec2(r.vel);
    out.F32(r.aim);
    out.F32(r.spin);
    out.F32(r.spare2);
    // All tie slots go out without a count, empty ones too, so changing the number of slots would
    // shift every field after them.
    for (const Tie& t : r.ties) {
        out.I16(t.num);
        out.I16(t.other);
        out.I16(t.otherSlot);
        out.F32(t.tieAngle);
        out.F32(t.angleDelta);
        out.I16(t.angleFixed);
        out.I32(t.lengthSet);
        out.I32(t.spare1);
        out.I16(t.spare2);
        out.I16(t.lifeCount);
        out.I16(t.spare3);
        out.I16(t.receiver);
        out.I16(t.flashTransfer);
        out.I16(t.flashMemory);
        out.I16(t.flashShare);
    }
    out.F32(r.nrg);
    // Exactly 50 entries are written, padded with empty labels, because the reader expects that
    // number. Entries above 50 are not stored, although nextDef below may still count them.
    for (int i = 1; i <= kStoredDefs; ++i) {
        if (i < static_cast<int>(r.defs.size())) {
            out.Text16(r.defs[i].label);
            out.I16(r.defs[i].number);
        } else {
            out.Text16("");
            out.I16(0);
        }
    }
    out.I16(r.nextDef);
    for (int16_t v : r.mem)
        out.I16(v);

    // The length written here comes from the DNA itself, not from r.dnalen, which follows later as
    // a field of its own.
    int len = std::min(EndTokenPosition(r.dna), kMaxStoredDnaLength);
    out.I16(static_cast<int16_t>(len));
    for (int p = 1; p <= len; ++p) {
        // The last position always gets an end token. DNA without one gains it, and DNA longer
        // than 32000 keeps its first 31999 tokens and ends there.
        DnaToken t = (p == len) ? kEndToken : (p < static_cast<int>(r.dna.size()) ? r.dna[p] : DnaToken{});
        out.I16(t.kind);
        out.I16(t.code);
    }
    for (float rate : r.Mutables.Rate)
        out.F32(rate);
    out.I16(r.offspring);
    out.I16(r.mutations);
    out.I16(r.newMutations);
    out.I32(r.parentId);
    out.I32(r.age);
    out.I32(r.birthCycle);
    out.I16(r.genes);
    out.I16(r.generation);
    out.I16(r.dnalen);
    for (int16_t v : r.skin)
        out.I16(v);
    out.I32(r.color);

    // Optional fields.
    out.F32(r.body);
    out.F32(r.buoyancy);
    out.I16(r.corpse);
    out.F32(r.pwaste);
    out.F32(r.waste);
    out.F32(r.poison);
    out.F32(r.venom);
    out.I16(r.shape);
    out.I16(r.inuse);
    out.I16(r.dead);
    out.Text16(r.speciesName);
    out.Text16(r.lastOwner);
    // Only the record gets the replacement text; the robot in memory keeps its log.
    if (w.SaveWithoutMutations) {
        out.Text16(kMutationsRemovedText);
    } else {
        size_t l = r.mutationLog.size();
        // A 16-bit length of 1 is the marker for a 32-bit length that follows. A log of 40000
        // characters is therefore written as 1, then 40000, then the text, and a log of a single
        // character has to take the same way, or its length would be taken for the marker.
        if (l == 0 || (l >= 2 && l <= 32767)) {
            out.Text16(r.mutationLog);
        } else {
            out.I16(1);
            out.Text32(r.mutationLog);
        }
    }
    out.I16(r.Mutables.Enabled);
    for (int k = 0; k < kMutationTypes; ++k) {
        out.F32(r.Mutables.Mean[k]);
        out.F32(r.Mutables.StdDev[k]);
    }
    out.I16(r.Mutables.CopyErrorValueChangePercent);
    out.I16(r.Mutables.PointValueChangePercent);
    out.I16(r.eyesNeeded);
    out.I16(r.newMove);
    // The robot's own slot number, which the reader puts into savedIndex.
    out.I16(static_cast<int16_t>(n));
    out.I16(r.disableVision);
    out.I16(r.disableDNA);
    out.I16(r.disableMovementSysvars);
    out.I16(r.disableReproduction);
    out.F32(r.shell);
    out.F32(r.slime);
    out.I16(r.virusImmune);
    out.I16(r.subSpecies);
    int sperm = ClampRange<int>(r.spermLen, 0, kMaxStoredDnaLength);
    out.I16(static_cast<int16_t>(sperm));
    WriteTokens(out, r.spermDna, sperm);
    out.I16(r.fertilized);
    out.I16(r.ancestorHead);
    for (const Ancestor& a : r.ancestors) {
        out.I32(a.newMutations);
        out.I32(a.id);
        out.I32(a.simId);
    }
    out.I32(r.simId);
    out.I32(r.uniqueId);
    // Optional fields are known only by their position, so a new one belongs directly before this
    // marker and at the end of the reader's list. Placed earlier, it would make existing records
    // read wrongly.
    out.EndMarker();
}

bool ReadRobotFields(const World& w, BinaryReader& in, Robot& r, bool* storedId) {
    if (storedId) *storedId = false;

    // --- fixed part
    r.veg = in.I16();
    r.spare1 = in.I16();
    r.fixed = in.I16();
    r.pos.x = in.F32();
    r.pos.y = in.F32();
    r.vel.x = in.F32();
    r.vel.y = in.F32();
    r.aim = in.F32();
    r.spin = in.F32();
    r.spare2 = in.F32();
    for (Tie& t : r.ties) {
        t.num = in.I16();
        t.other = in.I16();
        t.otherSlot = in.I16();
        t.tieAngle = in.F32();
        t.angleDelta = in.F32();
        t.angleFixed = in.I16();
        t.lengthSet = in.I32();
        t.spare1 = in.I32();
        t.spare2 = in.I16();
        t.lifeCount = in.I16();
        t.spare3 = in.I16();
        t.receiver = in.I16();
        t.flashTransfer = in.I16();
        t.flashMemory = in.I16();
        t.flashShare = in.I16();
        // These four are not in the record, so they are reset here instead of keeping what the
        // robot held before.
        t.restLength = 0;
        t.stiffness = 0;
        t.damping = 0;
        t.kind = 0;
        if (in.ok() && (t.otherSlot < 0 || t.otherSlot > kTieSlots)) return in.Fail("tie slot out of range");
    }
    r.nrg = in.F32();
    // Entries are numbered from 1, so 50 of them need 51 elements.
    if (r.defs.size() < kStoredDefs + 1) r.defs.resize(kStoredDefs + 1);
    for (int i = 1; i <= kStoredDefs; ++i) {
        r.defs[i].label = in.Text16();
        r.defs[i].number = in.I16();
    }
    r.nextDef = in.I16();
    if (in.ok() && (r.nextDef < 0 || r.nextDef > kMaxDefs)) return in.Fail("def count out of range");
    // Makes room for all entries below nextDef: 60 gives 60 elements with 59 as the last index.
    // Those above 50 stay at their defaults, and nextDef itself may be one past the end.
    if (in.ok() && r.nextDef > static_cast<int>(r.defs.size())) r.defs.resize(r.nextDef);
    for (int16_t& v : r.mem)
        v = in.I16();

    int16_t len = in.I16();
    if (!in.ok()) return false;
    // The range is checked before the vector is sized, since a negative length such as -5 would
    // turn into a huge size_t.
    if (len < 1 || len > kMaxStoredDnaLength) return in.Fail("DNA length out of range");
    // A token is two 16-bit values, hence 4 bytes each.
    if (!in.Need(len, 4, "DNA tokens")) return false;
    r.dna.assign(static_cast<size_t>(len) + 1, DnaToken{});
    for (int p = 1; p <= len; ++p) {
        r.dna[p].kind = in.I16();
        r.dna[p].code = in.I16();
    }
    // Whatever was stored last, the DNA ends with an end token, so a search from position 1 finds
    // one inside the vector.
    r.dna[len] = kEndToken;

    // The defaults go in first so that the stored rates have the last word.
    SetDefaultMutationRates(r.Mutables);
    for (float& rate : r.Mutables.Rate)
        rate = in.F32();
    r.offspring = in.I16();
    r.mutations = in.I16();
    r.newMutations = in.I16();
    r.parentId = in.I32();
    r.age = in.I32();
    r.birthCycle = in.I32();
    r.genes = in.I16();
    r.generation = in.I16();
    r.dnalen = in.I16();
    for (int16_t& v : r.skin)
        v = in.I16();
    r.color = in.I32();
    if (!in.ok()) return false;

    // --- optional part: defaults first, then each field only while the record goes on
    r.savedIndex = 0;
    r.disableVision = r.disableDNA = r.disableMovementSysvars = r.disableReproduction = 0;
    r.virusImmune = 0;
    r.shell = r.slime = 0;
    r.subSpecies = 0;
    r.spermLen = 0;
    r.fertilized = -1;
    r.simId = 0;
    r.mutationLog.clear();

    // Fields given no default above, such as body, eyesNeeded, the ancestors and uniqueId, keep
    // what the robot held on entry when the record ends early. Testing in.ok() as well leaves the
    // remaining fields alone once the stream has failed.
    auto more = [&] { return in.ok() && in.MoreRecordFields(); };
    if (more()) {
        r.body = in.F32();
        // The radius is not stored but derived from the body, so without a body field it is left
        // as it was too.
        r.radius = RadiusFromBody(w, r.body);
    }
    if (more()) r.buoyancy = in.F32();
    if (more()) r.corpse = in.I16();
    if (more()) r.pwaste = in.F32();
    if (more()) r.waste = in.F32();
    if (more()) r.poison = in.F32();
    if (more()) r.venom = in.F32();
    if (more()) r.shape = in.I16();
    if (more()) r.inuse = in.I16();
    if (more()) r.dead = in.I16();
    r.speciesName = OptionalText16(in, r.speciesName);
    r.lastOwner = OptionalText16(in, r.lastOwner);
    // Covers an owner stored as empty as well as a record that ends before the owner when the
    // robot had none.
    if (r.lastOwner.empty()) r.lastOwner = "Local";
    if (!in.ok()) return false;

    if (more()) {
        int64_t logLen = in.I16();
        if (logLen < 0) {
            // A damaged record: keep what is safe and skip the rest.
            r.mutationLog = kDamagedLogText;
            int16_t enabled = -1;
            SetDefaultMutationRates(r.Mutables);
            r.Mutables.Enabled = enabled;
            r.newMove = 0;
            r.savedIndex = 0;
            r.disableVision = r.disableDNA = r.disableMovementSysvars = r.disableReproduction = 0;
            r.virusImmune = 0;
            r.shell = r.slime = 0;
            r.eyesNeeded = -1;
            // This way out skips the checks at the end of the method, which is why the flags,
            // shell and slime are set to valid values here. spermLen stays 0, fertilized stays -1
            // and storedId stays false.
            in.FinishRecord();
            r.vtimer = 0;
            r.virusShot = 0;
            return in.ok();
        }
        // The marker from WriteRobotRecord: the real length follows in 32 bits and may itself be
        // 1.
        if (logLen == 1) {
            logLen = in.I32();
            if (in.ok() && logLen < 0) return in.Fail("negative mutation log length");
        }
        if (more()) r.mutationLog = in.Bytes(logLen);
    }

    bool badMutables = false;
    if (more()) r.Mutables.Enabled = in.I16();
    for (int k = 0; k < kMutationTypes; ++k) {
        if (more()) {
            r.Mutables.Mean[k] = in.F32();
            badMutables |= BadSpread(r.Mutables.Mean[k]);
        }
        if (more()) {
            r.Mutables.StdDev[k] = in.F32();
            badMutables |= BadSpread(r.Mutables.StdDev[k]);
        }
    }
    if (more()) {
        r.Mutables.CopyErrorValueChangePercent = in.I16();
        badMutables |= BadPercent(r.Mutables.CopyErrorValueChangePercent);
    }
    if (more()) {
        r.Mutables.PointValueChangePercent = in.I16();
        badMutables |= BadPercent(r.Mutables.PointValueChangePercent);
    }
    // One bad value, such as a mean of -1, discards the whole set, rates included, and only
    // Enabled survives. The check waits until all the values are read, so that the stream stays in
    // step with the record.
    if (badMutables) {
        int16_t enabled = r.Mutables.Enabled;
        r.Mutables = MutationSettings{};
        SetDefaultMutationRates(r.Mutables);
        r.Mutables.Enabled = enabled;
    }
    if (more()) r.eyesNeeded = in.I16();
    if (more()) r.newMove = in.I16();
    if (more()) r.savedIndex = in.I16();
    if (more()) r.disableVision = in.I16();
    if (more()) r.disableDNA = in.I16();
    if (more()) r.disableMovementSysvars = in.I16();
    if (more()) r.disableReproduction = in.I16();
    if (more()) r.shell = in.F32();
    if (more()) r.slime = in.F32();
    if (more()) r.virusImmune = in.I16();
    if (more()) r.subSpecies = in.I16();
    if (more()) {
        r.spermLen = in.I16();
        if (in.ok() && (r.spermLen < 0 || r.spermLen > kMaxStoredDnaLength))
            return in.Fail("sperm length out of range");
        if (!in.Need(r.spermLen, 4, "sperm tokens")) return false;
        // Tokens count from 1, so there is one element more than spermLen. If the record ends
        // among the tokens, the rest keep their defaults.
        r.spermDna.assign(static_cast<size_t>(r.spermLen) + 1, DnaToken{});
        for (int p = 1; p <= r.spermLen; ++p) {
            if (more()) r.spermDna[p].kind = in.I16();
            if (more()) r.spermDna[p].code = in.I16();
        }
    }
    if (more()) r.fertilized = in.I16();
    if (more()) {
        r.ancestorHead = in.I16();
        if (in.ok() && (r.ancestorHead < 0 || r.ancestorHead > kAncestorSlots))
            return in.Fail("ancestor head out of range");
    }
    for (Ancestor& a : r.ancestors) {
        if (more()) a.newMutations = in.I32();
        if (more()) a.id = in.I32();
        if (more()) a.simId = in.I32();
    }
    if (more()) r.simId = in.I32();
    if (more()) {
        r.uniqueId = in.I32();
        if (storedId) *storedId = true;
    }
    in.FinishRecord();
    if (!in.ok()) return false;

    // These values are repaired rather than refused, so one odd flag or amount does not cost the
    // whole robot.
    r.disableVision = ValidTruth(r.disableVision);
    r.disableDNA = ValidTruth(r.disableDNA);
    r.disableMovementSysvars = ValidTruth(r.disableMovementSysvars);
    r.disableReproduction = ValidTruth(r.disableReproduction);
    r.virusImmune = ValidTruth(r.virusImmune);
    r.shell = ClampStore(r.shell);
    r.slime = ClampStore(r.slime);
    // Neither field is in the record, so both start from 0.
    r.vtimer = 0;
    r.virusShot = 0;
    return true;
}

bool ReadRobotRecord(World& w, BinaryReader& in, int slot) {
    return ReadRobotFields(w, in, w.R(slot));
}

void PrepareLoadedRobot(World& w, int n) {
    AssignRobotId(w, n);
    InitReadCells(w, n);
    AddReadCells(w, n);
    CountOwnCommands(w, n);
    Robot& r = w.R(n);
    // The stored dnalen and genes give way to values taken from the DNA, and the memory cells get
    // the same numbers, so the fields, the cells and the DNA agree. This has to follow the reading
    // of the record, which fills both the fields and the memory.
    r.dnalen = static_cast<int16_t>(EndTokenPosition(r.dna));
    r.genes = GeneCount(r.dna);
    r.mem[cell::kDnaLen] = r.dnalen;
    r.mem[cell::kGenes] = r.genes;
}

bool LoadRobotFromFile(World& w, BinaryReader& in, int slot) {
    if (!ReadRobotRecord(w, in, slot)) return false;
    // A record not in use still counts as a success but gets no id or read cells, so callers must
    // look at inuse before treating the slot as a robot.
    if (w.R(slot).inuse) PrepareLoadedRobot(w, slot);
    return true;
}

} // namespace ostrel
