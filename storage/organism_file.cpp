/*
 * Moves whole organisms between the robot table and a file made of a cell count followed by one
 * record per cell. Loading reads and checks every cell in a side list before it takes a slot, so a
 * damaged file or a full table leaves the simulation as it was. Then each cell is moved into its
 * slot, given a species entry if needed, placed or filed, and at last its ties are relinked.
 * Relinking must wait until all cells have slots, because ties in the file name the slots used
 * when it was saved.
 */
#include "storage/organism_file.h"

#include <algorithm>

#include "engine/buckets.h"
#include "engine/numeric.h"
#include "engine/organism.h"
#include "engine/random.h"
#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/robot_record.h"

namespace ostrel {

bool SaveOrganismFile(World& w, const std::string& path, int n) {
    if (!w.InUse(n)) {
        w.StorageError = "no robot to save";
        return false;
    }
    std::vector<int> cells(kMaxOrganismCells + 1, 0);
    cells[0] = n;
    CollectOrganismCells(w, n, cells);
    // When the collected list does not start with n, robot n is saved alone.
    if (cells.empty() || cells[0] != n) {
        cells.assign(kMaxOrganismCells + 1, 0);
        cells[0] = n;
    }
    // Filtered before writing, because the count stands ahead of the records and must equal their
    // number. The cells end at the first 0.
    std::vector<int> list;
    for (size_t i = 0; i < cells.size() && i < kMaxOrganismCells && cells[i] > 0; ++i)
        if (w.InUse(cells[i])) list.push_back(cells[i]);

    BinaryWriter out;
    out.I16(static_cast<int16_t>(list.size()));
    for (int cell : list) {
        // Set before the record is written, so that the file carries the new owner.
        w.R(cell).lastOwner = w.NetNickname;
        WriteRobotRecord(w, out, cell);
    }
    std::string error;
    if (!WriteFileAtomically(NativePath(w, path), out.data(), error)) {
        w.StorageError = error;
        return false;
    }
    return true;
}

int LoadOrganismFile(World& w, const std::string& path, float x, float y) {
    std::string data, error;
    if (!ReadWholeFile(NativePath(w, path), data, error)) {
        w.StorageError = error;
        return -1;
    }
    return LoadOrganismData(w, std::move(data), path, x, y);
}

int LoadOrganismData(World& w, std::string data, const std::string& name, float x, float y) {
    BinaryReader in(std::move(data));
    int16_t n = in.I16();
    // Checked before the resize below, where a negative count would turn into a huge size.
    if (in.ok() && (n < 1 || n > kMaxOrganismCells)) in.Fail("cell count out of range");
    std::vector<Robot> cells;
    std::vector<char> storedId;
    if (in.ok()) {
        cells.resize(n);
        storedId.resize(n);
        for (int i = 0; i < n && in.ok(); ++i) {
            bool had = false;
            if (ReadRobotFields(w, in, cells[i], &had) && !cells[i].inuse) in.Fail("a cell not in use");
            storedId[i] = had;
        }
    }
    // Room for every cell, or none is placed.
    if (in.ok()) {
        // Slots above HighestRobot plus the unused ones below it. With HighestRobot at 100 and 3
        // unused slots, that is 32667 + 3 = 32670. The limit of 32767 keeps slot numbers within
        // the 16 bits a tie has for them.
        int free = 32767 - w.HighestRobot;
        for (int i = 1; i <= w.HighestRobot; ++i)
            if (!w.RobotTable[i].inuse) ++free;
        if (free < n) in.Fail("the robot table is full");
    }
    if (!in.ok()) {
        w.StorageError = "Damaged organism file " + name + ": " + in.error();
        return -1;
    }

    // The spare zeros end the list for PlaceOrganismAt, which stops at the first number below 1.
    std::vector<int> slots(kMaxOrganismCells + 1, 0);
    int last = -1;
    for (int i = 0; i < n; ++i) {
        int slot = AllocateRobotSlot(w);
        slots[i] = slot;
        // The id that came with the slot is kept aside, since the move overwrites the whole robot.
        // It is put back only when the record held no id of its own.
        int32_t given = w.R(slot).uniqueId;
        w.R(slot) = std::move(cells[i]);
        if (!storedId[i]) w.R(slot).uniqueId = given;
        PrepareLoadedRobot(w, slot);
        Robot& r = w.R(slot);
        // Raised to the highest loaded id, so that the counter does not lag behind a robot already
        // in the table.
        w.A().LastRobotId = std::max(w.A().LastRobotId, r.uniqueId);
        bool known = false;
        // Looked up anew for each cell: while the table has room, the first cell of an unknown
        // species adds the entry and the next ones find it.
        for (int k = 0; k < w.A().SpeciesCount && k < kSpeciesSlots; ++k)
            if (w.A().Specie[k].Name == r.speciesName) known = true;
        if (!known) AddSpeciesForRobot(w, slot, false);
        last = slot;
    }
    if (x > -1 && y > -1) {
        PlaceOrganismAt(w, slots, x, y);
    } else {
        // Unplaced cells still have to be filed, or collisions and vision never find them.
        for (int i = 0; i < n; ++i) {
            w.R(slots[i]).bucketPos = VecMake(-2, -2);
            RebucketRobot(w, slots[i]);
        }
    }
    RelinkOrganismTies(w, slots, n);
    return last;
}

void PlaceOrganismAt(World& w, const std::vector<int>& cells, float x, float y) {
    if (cells.empty() || cells[0] < 1) return;
    // The shift is taken from the first cell before the loop moves it, and the same shift for all
    // keeps the organism's shape. With cells at (100, 50) and (130, 50) and the target (500, 400),
    // the shift is (400, 350) and the second cell lands at (530, 400).
    const float dx = x - w.R(cells[0]).pos.x;
    const float dy = y - w.R(cells[0]).pos.y;
    for (int c : cells) {
        if (c < 1) break;
        Robot& r = w.R(c);
        r.pos.x += dx;
        r.pos.y += dy;
        r.bucketPos = VecMake(-2, -2);
        RebucketRobot(w, c);
    }
}

// Finds each tie's partner through savedIndex. If cells saved from slots 7 and 3 now sit in 3 and
// 9, a tie to 3 becomes a tie to 9. A tie to a robot not among the cells becomes 0, which ends
// that cell's list.
void RelinkOrganismTies(World& w, const std::vector<int>& cells, int n) {
    const int count = std::min<int>(n, static_cast<int>(cells.size()));
    // All matches are made against the saved indices first, so that a new slot number that
    // equals an old one is never matched twice.
    std::vector<std::array<int16_t, kTieSlots + 1>> relinked(count);
    for (int i = 0; i < count; ++i) {
        const Robot& r = w.R(cells[i]);
        relinked[i].fill(0);
        for (int k = 1; k <= kTieSlots; ++k) {
            int16_t other = r.ties[k].other;
            if (other <= 0) break;
            for (int j = 0; j < count; ++j) {
                if (w.R(cells[j]).savedIndex == other) {
                    relinked[i][k] = static_cast<int16_t>(cells[j]);
                    break;
                }
            }
            if (relinked[i][k] == 0) break;
        }
    }
    for (int i = 0; i < count; ++i) {
        Robot& r = w.R(cells[i]);
        for (int k = 1; k <= kTieSlots; ++k) {
            if (r.ties[k].other <= 0) break;
            r.ties[k].other = relinked[i][k];
            if (relinked[i][k] == 0) break;
        }
    }
}

int InsertOrganismInView(World& w, const std::string& path) {
    // The whole field is the range unless VisibleField changes these values.
    float left = 0, top = 0;
    float width = static_cast<float>(w.A().FieldWidth), height = static_cast<float>(w.A().FieldHeight);
    w.host->VisibleField(left, top, width, height);
    float x = static_cast<float>(RandomInRange(w.rng, left, left + width));
    float y = static_cast<float>(RandomInRange(w.rng, top, top + height));
    return LoadOrganismFile(w, path, x, y);
}

int AddSpeciesForRobot(World& w, int n, bool native) {
    if (!w.InUse(n)) return 0;
    const Robot& r = w.R(n);
    if (r.speciesName == "Corpse" || r.corpse) return 0;
    SimSettings& s = w.A();
    // The new entry goes just past those in use: a count of 4 gives index 4 and a count of 5. The
    // clamp keeps the index inside the table.
    int k = ClampRange<int>(s.SpeciesCount, 0, kSpeciesSlots - 1);
    if (s.SpeciesCount < kSpeciesSlots - 1) s.SpeciesCount = static_cast<int16_t>(k + 1);
    SpeciesEntry& e = s.Specie[k];
    e.Name = r.speciesName;
    e.IsVeg = r.veg;
    e.NoVision = r.disableVision;
    e.NoDNA = r.disableDNA;
    e.NoMovement = r.disableMovementSysvars;
    e.NoReproduction = r.disableReproduction;
    e.VirusImmune = r.virusImmune;
    e.Population = 1;
    e.SubSpeciesCounter = 0;
    e.Color = r.color;
    e.Comment = "Species arrived from the Internet";
    e.PlaceTop = 0;
    e.PlaceLeft = 0;
    e.PlaceBottom = 1;
    e.PlaceRight = 1;
    // The robot's own mutation rates are not taken over: the species starts from the defaults, and
    // only the Enabled switch comes from the robot.
    e.Mutables = MutationSettings{};
    SetDefaultMutationRates(e.Mutables);
    e.Mutables.Enabled = r.Mutables.Enabled;
    e.Quantity = 5;
    e.StartEnergy = 3000;
    e.Native = native ? -1 : 0;
    e.Path = w.MainDir + "\\robots";
    return k;
}

} // namespace ostrel
