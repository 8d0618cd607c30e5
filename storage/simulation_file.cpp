/*
 * Packs the running world into one binary image and builds a world from such an image. Saving
 * writes the robots in use, then the settings, the tables of teleporters, shapes and shots, and
 * further settings between and after them. Loading decodes into a separate SimImage, translates
 * the robot indexes held by ties and shots, and replaces the world's tables only when the reader
 * reports no error. After the swap it prepares the robots and derives the ids that the file lacks.
 * Fields have no tags, so each writer and its reader must keep the same order, and the tail is
 * read only while bytes remain.
 */
#include "storage/simulation_file.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/numeric.h"
#include "engine/world.h"
#include "storage/paths.h"
#include "storage/robot_record.h"
#include "storage/settings_fields.h"

namespace ostrel {

namespace {

// The smallest records the formats allow, to bound counts by the bytes left.
constexpr size_t kMinRobotRecordBytes = 2809;
// The sizes add up from the fixed fields, with 12 bytes for a vector, 2 for an empty text and 3
// for the end mark. The five fields a teleporter record may lack are not counted.
constexpr size_t kMinTeleporterRecordBytes = 63;
// For example 2 + 12 + 4 + 4 + 4 + 12 + 3 = 41. A field that becomes a fixed part of a record
// raises its minimum.
constexpr size_t kMinShapeRecordBytes = 41;
// Counted with an empty species name and no cargo.
constexpr size_t kMinShotRecordBytes = 75;
constexpr int kMaxShotTableTop = 1000000;

// A decoded file waits here until all of it has been read, so a damaged one can be dropped without
// harm to the tables in use. The tables start at index 1, as the world's do, and slot 0 stays
// unused.
struct SimImage {
    std::vector<Robot> robots; // 1..n used
    int16_t robotCount = 0;
    SimSettings s;
    std::array<Teleporter, kMaxTeleporters + 1> teleporters{};
    int16_t teleporterCount = 0;
    std::vector<Obstacle> shapes = std::vector<Obstacle>(kMaxObstacles + 1);
    int16_t shapeCount = 0;
    std::vector<Shot> shots;
    int32_t shotTop = 0;
    // Set when the file ends before the run id; LoadSimulationData then draws a new one.
    bool simRunIdMissing = false;
};

// The record holds a shot's c cargo tokens in order. A virus carries its gene from index 0,
// sperm a copy of the shooter's DNA, which is used from index 1.
int CargoFirstIndex(int16_t kind) {
    // Three tokens fill indexes 0 to 2 in a virus shot and 1 to 3 in a shot of another kind.
    return kind == kShotVirus ? 0 : 1;
}

// The shared fields in the binary form, a truth value as a 16-bit number.
using BinaryFieldWriter = FieldWriter<BinaryWriter, &BinaryWriter::I16, &BinaryWriter::I16,
                                      &BinaryWriter::I32, &BinaryWriter::F32, &BinaryWriter::F64>;
using BinaryFieldReader = GuardedFieldReader<BinaryReader, &BinaryReader::I16, &BinaryReader::I32,
                                             &BinaryReader::F32, &BinaryReader::F64>;

// The count stands in the file twice and both values pass through here, because the species loops
// index Specie with no further check.
bool CheckSpeciesCount(BinaryReader& in, int16_t count) {
    if (count < 0 || count > kSpeciesSlots) return in.Fail("species count out of range");
    return true;
}

void WriteSettingsAndTables(const World& w, BinaryWriter& out) {
    const SimSettings& s = w.A();
    // Clamped once, then used for the stored counts and for each species loop, so the number of
    // records agrees with the count even when SpeciesCount is out of range.
    const int species = ClampRange<int>(s.SpeciesCount, 0, kSpeciesSlots);
    out.Text32(s.AutoRobPath);
    out.I16(s.AutoRobMinutes);
    out.Text32(s.AutoSimPath);
    out.I16(s.AutoSimMinutes);
    out.I16(s.SpareFlag);
    out.F32(s.Costs[CostShot]);
    out.F32(s.TagAcValue);
    out.F32(s.Costs[CostStores]);
    out.I16(s.DatabaseEnabled);
    out.I16(s.DatabaseExcludeVegs);
    out.Text32(s.DatabaseName);
    out.I16(s.SpareNumber);
    out.I16(s.DisableTies);
    out.I16(s.ShotExchangeProportional);
    out.I16(s.ShotExchangeFixed);
    out.F32(s.ShotExchangeProportion);
    // Height precedes width here, and further down DecayPeriod precedes DecayType and the seed
    // number its switch. The settings file has each of these pairs the other way round, so the two
    // orders must not be copied from one another.
    out.I32(s.FieldHeight);
    out.I16(s.FieldSizeStep);
    out.I32(s.FieldWidth);
    out.I16(s.KillDistVegs);
    out.I32(s.VegEnergyPerCycle);
    out.I16(s.MaxVegPopulation);
    out.I16(s.RepopThreshold);
    out.F32(s.MutationMultiplier);
    out.I32(s.OscillationCyclesHigh);
    out.I32(s.OscillationCyclesLow);
    out.I16(s.MutationOscillation);
    out.F32(s.BrownianMotion);
    out.F32(s.YGravity);
    out.F32(s.ZGravity);
    out.F32(s.MoveEfficiency);
    out.F32(s.TagSfValue);
    out.I16(s.PopControlMode);
    out.Text32(s.SpareText);
    // The count appears here and again just ahead of the species records. The reader lets the
    // second one decide when it is present.
    out.I16(static_cast<int16_t>(species));
    out.I16(s.Toroidal);
    out.I32(s.TotalBorn);
    out.I32(s.TotalCycles);
    out.I32(s.RunSeconds);
    out.I16(s.PondMode);
    out.I16(0);
    out.I16(s.LightIntensity);
    out.I16(s.CorpseMode);
    out.F32(s.DecaySize);
    out.F32(s.SedimentLevel);
    out.I16(s.DayNightEnabled);
    out.I16(s.DayNightPeriod);
    out.I16(s.DecayPeriod);
    out.I16(s.DecayType);
    out.F32(s.Costs[CostMove]);
    out.I16(s.F1Conditions);
    out.I16(s.RestartWhenAllDead);
    BinaryFieldWriter put{out};
    VisitEdgeAndRepopFields(s, put);
    out.I32(s.UserSeedNumber);
    out.I16(s.UserSeedEnabled);
    out.I16(static_cast<int16_t>(species));
    for (int i = 0; i < species; ++i) {
        const SpeciesEntry& e = s.Specie[i];
        out.I16(e.ColorIndex);
        out.I32(e.Color);
        out.I16(e.Fixed);
        // All of Rate goes out, and all of Skin below, so the sizes of these arrays are part of
        // the file format. Changing either one shifts everything after it.
        for (float r : e.Mutables.Rate)
            out.F32(r);
        out.I16(e.Mutables.Enabled);
        out.Text32(e.Name);
        // The reader discards this value and the four 32-bit ones after the path. They must still
        // be written, because they hold places in the record.
        out.I16(8);
        out.Text32(e.Path);
        out.I32(s.FieldHeight);
        out.I32(0);
        out.I32(s.FieldWidth);
        out.I32(0);
        out.I16(e.Quantity);
        for (int16_t v : e.Skin)
            out.I16(v);
        out.I16(e.StartEnergy);
        out.I16(e.IsVeg);
    }
    VisitPhysicsAndSpeciesFields(s, FirstSpecies{species}, put);
    out.I16(s.WasteThreshold);
    out.I16(s.ChartInterval);
    out.F32(s.Elasticity);
    out.I16(s.FluidSolidMode);
    out.I16(s.CostMode);
    out.F32(s.MaxVelocity);
    VisitSunAndSaveFields(s, put);
    out.I32(s.DayNightCounter);
    out.I16(s.Daytime);
    out.I16(s.SunThresholdMode);

    // The stored count is limited to the table, so that it equals the number of records that
    // follow.
    const int teleporters = ClampRange<int>(w.TeleporterCount, 0, kMaxTeleporters);
    out.I16(static_cast<int16_t>(teleporters));
    for (int k = 1; k <= teleporters; ++k)
        WriteTeleporterRecord(out, w.TeleporterTable[k]);
    const int shapes = ClampRange<int>(w.ObstacleCount, 0, kMaxObstacles);
    out.I16(static_cast<int16_t>(shapes));
    for (int k = 1; k <= shapes; ++k)
        WriteShapeRecord(out, w.ObstacleTable[k]);
    out.I16(s.KeepLastTenRude);
    // The species records above have no end mark, so a field added inside them would shift all
    // that comes after. These further species fields form groups of their own, each in species
    // order.
    for (int i = 0; i < species; ++i) {
        out.I16(s.Specie[i].NoVision);
        out.I16(s.Specie[i].NoDNA);
        out.I16(s.Specie[i].NoMovement);
    }
    out.I16(s.ShapesVisible);
    out.I16(s.ShapesDriftVertical);
    out.I16(s.ShapesDriftHorizontal);
    out.I16(s.ShapesSeeThrough);
    out.I16(s.ShapesAbsorbShots);
    out.I16(s.ShapeDriftRate);
    out.I16(s.ShapesTransparent);
    out.I16(s.ShapesBlack);
    for (int i = 0; i < species; ++i)
        out.I16(s.Specie[i].NoReproduction);
    // Limits the top to the slots that exist. An empty vector gives -1, which is stored as 0, and
    // the loop below then writes nothing.
    const int32_t shotTop = std::min<int32_t>(w.ShotTableTop, static_cast<int32_t>(w.ShotTable.size()) - 1);
    out.I32(std::max<int32_t>(shotTop, 0));
    for (int32_t k = 1; k <= shotTop; ++k)
        WriteShotRecord(out, w.ShotTable[k]);
    out.I32(s.LastRobotId);
    for (int i = 0; i < species; ++i)
        out.I16(s.Specie[i].VirusImmune);
    for (int i = 0; i < species; ++i) {
        out.I16(s.Specie[i].Population);
        out.I16(s.Specie[i].SubSpeciesCounter);
    }
    for (int i = 0; i < species; ++i)
        out.I16(s.Specie[i].Native);
    out.I16(s.EGridSize);
    out.I16(s.EGridEnabled);
    out.F32(s.SavedCostMultiplier);
    out.I16(s.DisableAllMutations);
    out.I32(s.SimRunId);
    out.I16(s.MaxGenerationalDistance);
    out.I16(s.MaxGeneticDistance);
    out.I16(s.AutoSpeciation);
    out.I16(s.SpeciationMinPopulation);
}

// Everything after the robot records. A guarded field is read only while the file goes on.
bool ReadSettingsAndTables(const World& w, BinaryReader& in, SimImage& img) {
    SimSettings& s = img.s;
    s.AutoRobPath = in.Text32();
    s.AutoRobMinutes = in.I16();
    s.AutoSimPath = in.Text32();
    s.AutoSimMinutes = in.I16();
    s.SpareFlag = in.I16();
    s.Costs[CostShot] = in.F32();
    s.TagAcValue = in.F32();
    s.Costs[CostStores] = in.F32();
    s.DatabaseEnabled = in.I16();
    s.DatabaseExcludeVegs = in.I16();
    s.DatabaseName = in.Text32();
    s.SpareNumber = in.I16();
    s.DisableTies = in.I16();
    s.ShotExchangeProportional = in.I16();
    s.ShotExchangeFixed = in.I16();
    s.ShotExchangeProportion = in.F32();
    s.FieldHeight = in.I32();
    s.FieldSizeStep = in.I16();
    s.FieldWidth = in.I32();
    // Unlike the settings file, a side of 0 is not replaced before the check. The size must be
    // usable as stored.
    if (in.ok() && !FieldSidesUsable(s.FieldWidth, s.FieldHeight)) return in.Fail("field size out of range");
    s.KillDistVegs = in.I16();
    s.VegEnergyPerCycle = in.I32();
    s.MaxVegPopulation = in.I16();
    s.RepopThreshold = in.I16();
    s.MutationMultiplier = in.F32();
    s.OscillationCyclesHigh = in.I32();
    s.OscillationCyclesLow = in.I32();
    s.MutationOscillation = in.I16();
    s.BrownianMotion = in.F32();
    s.YGravity = in.F32();
    s.ZGravity = in.F32();
    s.MoveEfficiency = in.F32();
    s.TagSfValue = in.F32();
    s.PopControlMode = in.I16();
    s.SpareText = in.Text32(true);
    s.SpeciesCount = in.I16();
    if (in.ok() && !CheckSpeciesCount(in, s.SpeciesCount)) return false;
    s.Toroidal = in.I16();
    s.TotalBorn = in.I32();
    s.TotalCycles = in.I32();
    s.RunSeconds = in.I32();
    s.PondMode = in.I16();
    in.I16(); // reserved
    s.LightIntensity = in.I16();
    s.CorpseMode = in.I16();
    s.DecaySize = in.F32();
    s.SedimentLevel = in.F32();
    s.DayNightEnabled = in.I16();
    s.DayNightPeriod = in.I16();
    s.DecayPeriod = in.I16();
    s.DecayType = in.I16();
    s.Costs[CostMove] = in.F32();
    s.F1Conditions = in.I16();
    s.RestartWhenAllDead = in.I16();
    // End of the required part: a file that stops earlier is refused, while one that stops later
    // gets defaults or keeps the values copied from the running world.
    if (!in.ok()) return false;

    BinaryFieldReader get{in};
    VisitEdgeAndRepopFields(s, get);
    get.Int32(s.UserSeedNumber);
    get.Int16(s.UserSeedEnabled);
    // Replaces the count read earlier. If the file ends here, the earlier one stays and has
    // already passed its check.
    get.Int16(s.SpeciesCount);
    if (in.ok() && !CheckSpeciesCount(in, s.SpeciesCount)) return false;
    const int species = s.SpeciesCount;

    for (int i = 0; i < species; ++i) {
        SpeciesEntry& e = s.Specie[i];
        get.Int16(e.ColorIndex);
        get.Int32(e.Color);
        get.Int16(e.Fixed);
        for (float& r : e.Mutables.Rate)
            get.Single(r);
        get.Int16(e.Mutables.Enabled);
        // The visitor has no member for texts or for discarded values, so More() is asked
        // directly.
        if (get.More()) e.Name = in.Text32(true);
        if (get.More()) in.I16(); // reserved
        if (get.More()) e.Path = RerootSpeciesPath(in.Text32(), w.MainDir);
        for (int k = 0; k < 4; ++k)
            if (get.More()) in.I32(); // reserved
        // The whole range from 0 to 1 serves as the placement until VisitPhysicsAndSpeciesFields
        // reads the real one, and remains if the file ends before it.
        e.PlaceTop = 0;
        e.PlaceLeft = 0;
        e.PlaceBottom = 1;
        e.PlaceRight = 1;
        get.Int16(e.Quantity);
        for (int16_t& v : e.Skin)
            get.Int16(v);
        get.Int16(e.StartEnergy);
        get.Int16(e.IsVeg);
    }
    VisitPhysicsAndSpeciesFields(s, FirstSpecies{species}, get);
    get.Int16(s.WasteThreshold);
    // From here some values that can't be used are replaced and do not fail the load.
    if (s.WasteThreshold == 0) s.WasteThreshold = 400;
    get.Int16(s.ChartInterval);
    // An interval of 0 or of 32500 becomes 200.
    if (s.ChartInterval < 1 || s.ChartInterval > 32000) s.ChartInterval = 200;
    s.Elasticity = 0;
    get.Single(s.Elasticity);
    get.Int16(s.FluidSolidMode, 2);
    if (s.FluidSolidMode < 0 || s.FluidSolidMode > 2) s.FluidSolidMode = 2;
    get.Int16(s.CostMode, 2);
    if (s.CostMode < 0 || s.CostMode > 2) s.CostMode = 2;
    s.MaxVelocity = 40;
    get.Single(s.MaxVelocity);
    // The test is written as a negation so that a NaN is caught too: it fails both comparisons and
    // becomes 40, as 0 and 250 do.
    if (!(s.MaxVelocity > 0 && s.MaxVelocity <= 200)) s.MaxVelocity = 40;
    VisitSunAndSaveFields(s, get);
    get.Int32(s.DayNightCounter, 0);
    get.Int16(s.Daytime, -1);
    get.Int16(s.SunThresholdMode, 0);

    // Starts at 0, so a file that ends before the count has no teleporters.
    int16_t teleporters = 0;
    get.Int16(teleporters);
    if (in.ok() && (teleporters < 0 || teleporters > kMaxTeleporters))
        return in.Fail("teleporter count out of range");
    // Refuses a count whose smallest possible records would not fit in the bytes left, before any
    // record is read.
    if (!in.Need(teleporters, kMinTeleporterRecordBytes, "teleporter records")) return false;
    // Internet teleporters are dropped: internet mode makes its own again.
    for (int k = 1; k <= teleporters; ++k) {
        Teleporter t;
        if (!ReadTeleporterRecord(in, t)) return false;
        // A dropped record still had to be read in full, since the next one starts where it ends.
        // The kept ones close up: if the second of three is an internet teleporter, the first and
        // third land in slots 1 and 2 and the count is 2.
        if (!t.internet) img.teleporters[++img.teleporterCount] = std::move(t);
    }
    int16_t shapes = 0;
    get.Int16(shapes);
    if (in.ok() && (shapes < 0 || shapes > kMaxObstacles)) return in.Fail("shape count out of range");
    if (!in.Need(shapes, kMinShapeRecordBytes, "shape records")) return false;
    for (int k = 1; k <= shapes; ++k)
        if (!ReadShapeRecord(in, img.shapes[k])) return false;
    img.shapeCount = shapes;

    get.Int16(s.KeepLastTenRude, 0);
    for (int i = 0; i < species; ++i) {
        get.Int16(s.Specie[i].NoVision, 0);
        get.Int16(s.Specie[i].NoDNA, 0);
        get.Int16(s.Specie[i].NoMovement, 0);
    }
    get.Int16(s.ShapesVisible, 0);
    get.Int16(s.ShapesDriftVertical, 0);
    get.Int16(s.ShapesDriftHorizontal, 0);
    get.Int16(s.ShapesSeeThrough, 0);
    get.Int16(s.ShapesAbsorbShots, 0);
    get.Int16(s.ShapeDriftRate, 0);
    get.Int16(s.ShapesTransparent, 0);
    get.Int16(s.ShapesBlack, 0);
    for (int i = 0; i < species; ++i)
        get.Int16(s.Specie[i].NoReproduction, 0);

    int32_t shotTop = 0;
    get.Int32(shotTop);
    // A failed read must not be taken for an empty shot table, so this test comes before the top
    // is looked at.
    if (!in.ok()) return false;
    if (shotTop > 0 && shotTop < kMaxShotTableTop) {
        if (!in.Need(shotTop, kMinShotRecordBytes, "shot records")) return false;
        // One entry more than the top, because slot 0 is unused: a top of 3 needs four entries.
        img.shots.assign(static_cast<size_t>(shotTop) + 1, Shot{});
        for (int32_t k = 1; k <= shotTop; ++k)
            if (!ReadShotRecord(in, img.shots[k])) return false;
        img.shotTop = shotTop;
    } else {
        // A top of 0, as stored for an empty table, or a missing one gives a table of 100 unused
        // shots.
        img.shots.assign(101, Shot{});
        img.shotTop = 100;
    }

    // The default is only a starting point; LoadSimulationData raises the number to the highest id
    // among the loaded robots.
    get.Int32(s.LastRobotId, img.robotCount);
    for (int i = 0; i < species; ++i)
        get.Int16(s.Specie[i].VirusImmune, 0);
    for (int i = 0; i < species; ++i) {
        get.Int16(s.Specie[i].Population, 0);
        get.Int16(s.Specie[i].SubSpeciesCounter, 0);
    }
    // Where the file does not say, a species counts as native.
    for (int i = 0; i < species; ++i)
        get.Int16(s.Specie[i].Native, -1);
    // Fields read without a default, such as this one, keep the running world's value when the
    // file ends before them.
    get.Int16(s.EGridSize);
    get.Int16(s.EGridEnabled, 0);
    get.Single(s.SavedCostMultiplier);
    get.Int16(s.DisableAllMutations, 0);
    // Only -1 and 0 are accepted as truth values here; anything else turns into 0.
    if (s.DisableAllMutations != -1 && s.DisableAllMutations != 0) s.DisableAllMutations = 0;
    // Must be asked before the id is read. Afterwards a file that ends right behind the id would
    // look as if it had none.
    img.simRunIdMissing = !get.More();
    get.Int32(s.SimRunId);
    get.Int16(s.MaxGenerationalDistance);
    get.Int16(s.MaxGeneticDistance);
    get.Int16(s.AutoSpeciation);
    get.Int16(s.SpeciationMinPopulation, 10);
    return in.ok();
}

// Ties and shots name robots by the index they had when saved; the robots are now packed
// into slots 1..n. A tie to a robot that was not saved ends the robot's tie list there.
void RelinkImage(SimImage& img) {
    // Robots saved from slots 3, 7 and 9 now sit in 1, 2 and 3, so a tie to 7 becomes a tie to 2
    // and a tie to 8 finds nothing. If two records carry the same saved index, emplace keeps the
    // first.
    std::map<int, int> bySaved;
    for (int j = 1; j <= img.robotCount; ++j)
        bySaved.emplace(img.robots[j].savedIndex, j);
    for (int i = 1; i <= img.robotCount; ++i) {
        for (int k = 1; k <= kTieSlots; ++k) {
            Tie& t = img.robots[i].ties[k];
            // A tie list ends at its first slot without a partner, so nothing after it needs
            // translating.
            if (t.other < 1) break;
            auto it = bySaved.find(t.other);
            if (it == bySaved.end()) {
                t.other = 0;
                break;
            }
            t.other = static_cast<int16_t>(it->second);
        }
    }
    // Shots need a shooter that is in use, whereas ties were matched against all records. A map of
    // its own also keeps an unused record from hiding a live robot with the same saved index.
    std::map<int, int> liveBySaved;
    for (int j = 1; j <= img.robotCount; ++j)
        if (img.robots[j].inuse) liveBySaved.emplace(img.robots[j].savedIndex, j);
    for (int32_t k = 1; k <= img.shotTop; ++k) {
        Shot& sh = img.shots[k];
        if (!sh.inuse) {
            sh.held = 0;
            continue;
        }
        auto it = liveBySaved.find(sh.shooter);
        // Without its shooter the shot remains in the table, but it is no longer held and belongs
        // to nobody.
        if (it == liveBySaved.end()) {
            sh.held = 0;
            sh.shooter = 0;
            continue;
        }
        sh.shooter = static_cast<int16_t>(it->second);
        // The link runs both ways: the robot must know the table index of the shot it holds. If
        // several held shots name one robot, the last one stands.
        if (sh.held) img.robots[it->second].virusShot = k;
    }
}

} // namespace

// Moves a path saved under another main folder to this one. With mainDir "C:\sim",
// "D:\old\Robots\fly.txt" becomes "C:\sim\Robots\fly.txt". A path without "\robots" is left to
// FromMainDirRelative.
std::string RerootSpeciesPath(const std::string& stored, const std::string& mainDir) {
    std::string lower = stored;
    // The lowered copy serves only the search. Lowering byte by byte keeps the positions equal, so
    // `at` also fits the original and its letter case survives. The unsigned char matters because
    // tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t at = lower.find("\\robots");
    if (at != std::string::npos) return mainDir + stored.substr(at);
    std::string p = stored;
    return FromMainDirRelative(p, mainDir);
}

void WriteTeleporterRecord(BinaryWriter& out, const Teleporter& t) {
    out.Vec3(t.pos);
    out.F32(t.width);
    out.F32(t.height);
    out.I32(t.color);
    out.Vec3(t.vel);
    out.Text16(t.path);
    out.I16(t.inbound);
    out.I16(t.outbound);
    out.I16(t.intrasim);
    out.I16(t.driftX);
    out.I16(t.driftY);
    out.I16(t.highlight);
    out.I16(t.teleportVeggies);
    out.I16(t.teleportCorpses);
    out.I16(t.respectShapes);
    out.I32(t.numTeleported);
    out.I16(t.teleportHeterotrophs);
    out.I16(t.pollCycles);
    out.I16(t.rudePerPoll);
    out.I16(t.pollCountdown);
    out.I16(t.internet);
    // The mark shows the reader where the record ends, which is what allows the last five fields
    // to be absent. A new field belongs just before it, after the existing ones.
    out.EndMarker();
}

bool ReadTeleporterRecord(BinaryReader& in, Teleporter& t) {
    t.pos = in.Vec3();
    t.width = in.F32();
    t.height = in.F32();
    t.color = in.I32();
    t.vel = in.Vec3();
    t.path = in.Text16();
    t.inbound = in.I16();
    t.outbound = in.I16();
    t.intrasim = in.I16();
    t.driftX = in.I16();
    t.driftY = in.I16();
    t.highlight = in.I16();
    t.teleportVeggies = in.I16();
    t.teleportCorpses = in.I16();
    t.respectShapes = in.I16();
    t.numTeleported = in.I32();
    // Set before the optional fields, so a record that ends early leaves these values. `internet`
    // gets none here and keeps what the caller's Teleporter holds, which is why a fresh one is
    // passed for each record.
    t.teleportHeterotrophs = -1;
    t.pollCycles = t.rudePerPoll = t.pollCountdown = 10;
    // Asked again before each field, because the record may end after any of them.
    auto more = [&] { return in.ok() && in.MoreRecordFields(); };
    if (more()) t.teleportHeterotrophs = in.I16();
    if (more()) t.pollCycles = in.I16();
    if (more()) t.rudePerPoll = in.I16();
    if (more()) t.pollCountdown = in.I16();
    if (more()) t.internet = in.I16();
    in.FinishRecord();
    // The slot holds a teleporter once it is read.
    t.inuse = -1;
    return in.ok();
}

void WriteShapeRecord(BinaryWriter& out, const Obstacle& o) {
    out.I16(o.inuse);
    out.Vec3(o.pos);
    out.F32(o.width);
    out.F32(o.height);
    out.I32(o.color);
    out.Vec3(o.vel);
    out.EndMarker();
}

bool ReadShapeRecord(BinaryReader& in, Obstacle& o) {
    o.inuse = in.I16();
    o.pos = in.Vec3();
    o.width = in.F32();
    o.height = in.F32();
    o.color = in.I32();
    o.vel = in.Vec3();
    // All fields of a shape are required, so only the end of the record is left to deal with
    // before the next one.
    in.FinishRecord();
    return in.ok();
}

void WriteShotRecord(BinaryWriter& out, const Shot& s) {
    out.I16(s.inuse);
    out.Vec3(s.pos);
    out.Vec3(s.lastPos);
    out.Vec3(s.vel);
    out.I16(s.shooter);
    out.I16(s.age);
    out.F32(s.nrg);
    out.F32(s.reach);
    out.I16(s.payload);
    out.I32(s.color);
    out.I16(s.kind);
    out.I16(s.byVeg);
    out.Text16(s.shooterSpecies);
    out.I16(s.targetCell);
    out.I16(s.targetValue);
    int cargo = 0;
    const int first = CargoFirstIndex(s.kind);
    // Only virus and sperm shots in use store cargo, and no more tokens than the vector really
    // holds: a sperm shot with cargoLen 10 and 8 entries has 7 from index 1 on. The size is cast
    // to int before the subtraction, so an empty vector gives -1 and not a huge unsigned number.
    if (s.inuse && (s.kind == kShotVirus || s.kind == kShotSperm) && s.cargoLen > 0)
        cargo = std::min<int>({s.cargoLen, static_cast<int>(s.dnaCargo.size()) - first, kMaxStoredDnaLength});
    // Turns that -1 into 0. The count is written even then, as the reader expects it in each
    // record.
    cargo = std::max(cargo, 0);
    out.I16(static_cast<int16_t>(cargo));
    for (int p = 0; p < cargo; ++p) {
        out.I16(s.dnaCargo[first + p].kind);
        out.I16(s.dnaCargo[first + p].code);
    }
    out.I16(s.cargoGene);
    out.I16(s.held);
    out.EndMarker();
}

bool ReadShotRecord(BinaryReader& in, Shot& s) {
    s.inuse = in.I16();
    s.pos = in.Vec3();
    s.lastPos = in.Vec3();
    s.vel = in.Vec3();
    s.shooter = in.I16();
    s.age = in.I16();
    s.nrg = in.F32();
    s.reach = in.F32();
    s.payload = in.I16();
    s.color = in.I32();
    s.kind = in.I16();
    s.byVeg = in.I16();
    s.shooterSpecies = in.Text16();
    s.targetCell = in.I16();
    s.targetValue = in.I16();
    int16_t cargo = in.I16();
    if (!in.ok()) return false;
    // Unused slots may carry any kind or cell, so only shots in use are checked.
    if (s.inuse) {
        // Memory shots carry any cell number above 0; the kinds below 0 are -1..-8 and particles.
        bool kindOk = s.kind == kShotParticle || s.kind >= kShotSperm;
        if (!kindOk) return in.Fail("shot kind out of range");
        if (s.targetCell < -999 || s.targetCell > kMemCells)
            return in.Fail("shot memory location out of range");
    }
    if (cargo < 0 || cargo > kMaxStoredDnaLength) return in.Fail("shot cargo length out of range");
    // A token takes 4 bytes, two 16-bit numbers. Testing this first keeps a false count from
    // causing a large allocation.
    if (!in.Need(cargo, 4, "shot cargo")) return false;
    s.cargoLen = cargo;
    s.dnaCargo.clear();
    if (cargo > 0) {
        const int first = CargoFirstIndex(s.kind);
        // Where the cargo starts at index 1, the extra entry at 0 stays a default token, so 5
        // tokens make a vector of 6.
        s.dnaCargo.assign(static_cast<size_t>(cargo + first), DnaToken{});
        for (int p = 0; p < cargo; ++p) {
            s.dnaCargo[first + p].kind = in.I16();
            s.dnaCargo[first + p].code = in.I16();
        }
    }
    s.cargoGene = in.I16();
    s.held = in.I16();
    // Not stored in the record, so it is reset here.
    s.impact = 0;
    in.FinishRecord();
    return in.ok();
}

bool SaveSimulationFile(World& w, const std::string& path) {
    w.host->BusyPointer(true);
    std::string error;
    // The image is complete before the write starts, because it is an argument of the call. The
    // result is kept in `ok` so that the pointer is restored after a failure as well.
    bool ok = WriteFileAtomically(NativePath(w, path), EncodeSimulation(w), error);
    if (!ok) w.StorageError = error;
    w.host->BusyPointer(false);
    return ok;
}

// The count stands ahead of the records, so the robots are walked twice, and both loops must use
// the same conditions. Empty slots are left out, which changes the robots' indexes on loading and
// makes RelinkImage necessary.
std::string EncodeSimulation(World& w) {
    BinaryWriter out;
    int count = 0;
    for (int i = 1; i <= w.HighestRobot && i <= w.RobotTableTop(); ++i)
        if (w.R(i).inuse) ++count;
    out.I16(static_cast<int16_t>(count));
    for (int i = 1; i <= w.HighestRobot && i <= w.RobotTableTop(); ++i)
        if (w.R(i).inuse) WriteRobotRecord(w, out, i);
    WriteSettingsAndTables(w, out);
    return out.data();
}

bool LoadSimulationFile(World& w, const std::string& path) {
    w.host->BusyPointer(true);
    std::string data, error;
    bool ok = ReadWholeFile(NativePath(w, path), data, error);
    if (!ok)
        w.StorageError = error;
    else
        ok = LoadSimulationData(w, std::move(data), path);
    w.host->BusyPointer(false);
    return ok;
}

// Works in three stages: decode into the image, relink it, then move it into the world. A failure
// in the first two is reported at one place and returns before the tables are replaced.
bool LoadSimulationData(World& w, std::string data, const std::string& name) {
    BinaryReader in(std::move(data));
    auto img = std::make_unique<SimImage>();
    // Starting from the active settings gives a meaning to fields that a short file lacks: they
    // keep the running values.
    img->s = w.A();

    int16_t n = in.I16();
    if (in.ok() && n < 0) in.Fail("negative robot count");
    if (in.Need(n, kMinRobotRecordBytes, "robot records")) {
        img->robotCount = n;
        // Rounds up to the next multiple of 500 above n, plus the unused slot 0. So 7 robots give
        // 501 entries and 500 give 1001, and at least one free slot is left behind the loaded
        // robots.
        img->robots.resize(static_cast<size_t>(n - n % 500 + 500) + 1);
        for (int i = 1; i <= n && in.ok(); ++i)
            ReadRobotFields(w, in, img->robots[i]);
    }
    if (in.ok()) ReadSettingsAndTables(w, in, *img);
    if (in.ok()) RelinkImage(*img);
    if (!in.ok()) {
        w.StorageError = "Damaged simulation file " + name + ": " + in.error();
        return false;
    }

    // The whole file was read: replace the world.
    w.RobotTable.assign(std::make_move_iterator(img->robots.begin()),
                        std::make_move_iterator(img->robots.end()));
    w.HighestRobot = img->robotCount;
    // The focus and the picked teleporter and shape are indexes into the old tables, so they are
    // cleared.
    w.FocusRobot = 0;
    w.settings.active = std::move(img->s);
    w.TeleporterTable = img->teleporters;
    w.TeleporterCount = img->teleporterCount;
    w.PickedTeleporter = 0;
    w.ObstacleTable = std::move(img->shapes);
    w.ObstacleCount = img->shapeCount;
    w.PickedObstacle = 0;
    w.ShotTable = std::move(img->shots);
    w.ShotTableTop = img->shotTop;
    w.ShotCursor = 1;
    SimSettings& s = w.A();
    // Files that end before the run id get a random one, so the id of the world just replaced does
    // not carry over.
    if (img->simRunIdMissing) s.SimRunId = RoundToInt32(w.rng.Next());
    int32_t highestId = 0;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (!w.R(i).inuse) continue;
        PrepareLoadedRobot(w, i);
        highestId = std::max(highestId, w.R(i).uniqueId);
    }
    // Keeps the number at or above each id in use: with 40 in the file and a robot numbered 57, it
    // becomes 57.
    s.LastRobotId = std::max(s.LastRobotId, highestId);
    for (int32_t k = 1; k <= w.ShotTableTop; ++k) {
        Shot& sh = w.ShotTable[k];
        // The record holds the shooter only as an index, so its id is looked up again here. That
        // needs the relinked index and the robots already in the world's table; a shot without a
        // live shooter gets 0.
        sh.shooterId = (sh.inuse && w.InUse(sh.shooter)) ? w.R(sh.shooter).uniqueId : 0;
    }
    // A stored 0 becomes 500 here, whereas loading a settings file puts 50 in its place.
    if (s.Costs[CostSensitivity] == 0) s.Costs[CostSensitivity] = 500;
    // Comes after the last change to the active settings, so that the corrections above are
    // included in what is pulled from them.
    w.settings.PullFromActive();
    w.host->WorkingSettingsChanged();
    return true;
}

} // namespace ostrel
