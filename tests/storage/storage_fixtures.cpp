/*
 * Builds robots, species and world tables with recognisable values, so that a field lost or
 * swapped on its way through a file shows up in a comparison. The number k shifts many of the
 * values, which keeps two records from the same function apart. Robots and species meet in their
 * names: a robot made with k 0 or 1 names a species that FillWorldTables enters. The last
 * functions move whole files as raw bytes and count line ends.
 */
#include "storage/storage_fixtures.h"

#include <fstream>
#include <sstream>

#include "storage/robot_record.h"

namespace ostrel::test {

// Returns the slot's index for w.R(). Flags are -1 for set and 0 for clear. Many fractions are
// sums of powers of two, such as 1000.5 or 2.75, which a float holds exactly for small k.
int AddStoredRobot(World& w, int k) {
    int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = -1;
    // With fixed below, k 0 to 3 give all four pairs: 0 is only fixed, 1 only veg, 2 neither and 3
    // both.
    r.veg = (k % 2) ? -1 : 0;
    r.spare1 = int16_t(11 + k);
    r.fixed = (k % 3 == 0) ? -1 : 0;
    r.pos = VecMake(1000.5f + 100 * k, 2000.25f + 50 * k);
    r.vel = VecMake(-1.5f, 2.75f + k);
    r.aim = 1.25f + k;
    r.spin = -0.125f;
    r.spare2 = 3.5f;
    for (int t = 0; t <= kTieSlots; ++t) {
        Tie& tie = r.ties[t];
        tie.num = int16_t(t * 3 + k);
        tie.otherSlot = int16_t(t % 10);
        tie.tieAngle = 0.5f * t;
        tie.angleDelta = -0.25f * t;
        tie.angleFixed = (t % 2) ? -1 : 0;
        tie.lengthSet = 100 + t;
        tie.spare1 = 7 * t;
        tie.spare2 = int16_t(t);
        tie.lifeCount = int16_t(20 - t);
        tie.spare3 = int16_t(t + 1);
        tie.receiver = (t == 2) ? -1 : 0;
        tie.flashTransfer = -1;
        tie.flashMemory = 0;
        tie.flashShare = -1;
    }
    r.nrg = 1234.5f + k;
    // Entry 0 stays blank and the labels start at 1, so nextDef is 3, one past the last.
    r.defs.assign(3, LabelNumber{});
    r.defs[1] = {"foo", int16_t(50 + k)};
    r.defs[2] = {"bar", -7};
    r.nextDef = 3;
    // The modulus keeps the values within int16_t, from -16000 to 15999 for k from 0 up. With k 0,
    // cell 1 gets 37 - 16000 = -15963.
    for (int i = 0; i <= kMemCells; ++i)
        r.mem[i] = int16_t((i * 37 + k) % 32000 - 16000);
    // Index 0 is a blank token; the program runs from index 1 to the end token at index 9.
    r.dna = {DnaToken{}, {5, 1}, {1, 5},   {0, int16_t(10 + k)}, {5, 2}, {9, 2}, {0, 3},
             {7, 1},     {9, 4}, kEndToken};
    for (int m = 0; m < kMutationTypes; ++m) {
        r.Mutables.Rate[m] = 100.0f * (m + 1);
        r.Mutables.Mean[m] = 1.5f + m;
        r.Mutables.StdDev[m] = 0.5f * m;
    }
    r.Mutables.Enabled = -1;
    r.Mutables.CopyErrorValueChangePercent = 70;
    r.Mutables.PointValueChangePercent = 60;
    r.offspring = int16_t(4 + k);
    r.mutations = int16_t(9 + k);
    r.newMutations = 3;
    r.parentId = 777 + k;
    r.age = 5000 + k;
    r.birthCycle = 100 + k;
    r.generation = int16_t(12 + k);
    for (int i = 0; i <= kSkinCells; ++i)
        r.skin[i] = int16_t(i < 8 ? 10 * i + k : 0);
    r.color = 0x00336699 + k;
    r.body = 1000 + k;
    r.buoyancy = 0.25f;
    r.corpse = 0;
    r.pwaste = 12.5f;
    r.waste = 3.25f;
    r.poison = 40;
    r.venom = 41;
    r.shape = 4;
    r.dead = 0;
    r.speciesName = "alpha" + std::to_string(k) + ".txt";
    r.lastOwner = "peer";
    r.mutationLog = "point mutation at 3\r\n";
    r.eyesNeeded = -1;
    r.newMove = -1;
    r.disableVision = -1;
    r.disableDNA = 0;
    r.disableMovementSysvars = -1;
    r.disableReproduction = 0;
    r.shell = 20;
    r.slime = 30;
    r.virusImmune = -1;
    r.subSpecies = int16_t(2 + k);
    // The length leaves out the blank token at index 0: three entries, length 2.
    r.spermLen = 2;
    r.spermDna = {DnaToken{}, {0, 4}, {2, 3}};
    r.fertilized = 5;
    r.ancestorHead = int16_t(3 + k);
    for (int a = 0; a <= kAncestorSlots; ++a)
        r.ancestors[a] = Ancestor{a * 2 + k, a % 7, a % 2};
    r.simId = 1;
    // The values a load derives from the DNA, so that a reload derives the same ones.
    PrepareLoadedRobot(w, n);
    return n;
}

SpeciesEntry MakeSpecies(const std::string& name, int k) {
    SpeciesEntry e;
    for (int i = 0; i < 14; ++i)
        e.Skin[i] = int16_t(i < 13 ? i * 5 + k : 0);
    e.Path = "&#\\Robots\\set" + std::to_string(k);
    e.Name = name;
    e.StartEnergy = int16_t(3000 + k);
    e.IsVeg = (k % 2) ? -1 : 0;
    e.Fixed = (k % 3 == 0) ? -1 : 0;
    e.Color = 0x00102030 + k;
    e.ColorIndex = int16_t(k);
    e.PlaceTop = 0.125f;
    e.PlaceLeft = 0.25f;
    e.PlaceBottom = 0.75f;
    e.PlaceRight = 0.875f;
    e.Quantity = int16_t(5 + k);
    // The defaults must come first: the lines below overwrite rates, means and deviations, and a
    // later call would replace those values again.
    SetDefaultMutationRates(e.Mutables);
    for (int m = 0; m < kMutationTypes; ++m) {
        e.Mutables.Rate[m] = 1000.0f + m + k;
        e.Mutables.Mean[m] = 2.0f + m;
        e.Mutables.StdDev[m] = 0.25f * m;
    }
    e.Mutables.Enabled = -1;
    e.Mutables.CopyErrorValueChangePercent = int16_t(50 + k);
    e.Mutables.PointValueChangePercent = int16_t(40 + k);
    e.NoVision = -1;
    e.NoDNA = 0;
    e.NoMovement = -1;
    e.NoReproduction = -1;
    e.VirusImmune = 0;
    e.Population = int16_t(7 + k);
    e.SubSpeciesCounter = int16_t(3 + k);
    e.Native = -1;
    return e;
}

// w.MainDir must be set before the call, because the paths of both species are built from it.
void FillWorldTables(World& w) {
    SimSettings& s = w.A();
    s.SpareText = "spare, text";
    s.TotalCycles = 4321;
    s.RunSeconds = 99;
    s.TotalBorn = 17;
    s.SpeciesCount = 2;
    s.Specie[0] = MakeSpecies("alpha0.txt", 0);
    s.Specie[1] = MakeSpecies("alpha1.txt", 1);
    s.Specie[0].Path = w.MainDir + "\\Robots\\set0";
    s.Specie[1].Path = w.MainDir + "\\Robots\\set1";
    s.FieldSizeStep = 3;
    s.AutoSimPath = "autosim";
    s.AutoSimMinutes = 10;
    s.AutoRobPath = "autorob";
    s.AutoRobMinutes = 5;
    s.MutationMultiplier = 1.5f;
    s.OscillationCyclesHigh = 2000;
    s.OscillationCyclesLow = 3000;
    s.DatabaseName = "db.csv";
    s.SpareNumber = 8;
    s.UserSeedNumber = 424242;
    s.UserSeedEnabled = -1;
    s.TagAcValue = 0.125f;
    // Entries run 0.01, 0.51, 1.01 and so on; the hundredth keeps entry 0 from being zero.
    for (int c = 0; c < kCostEntries; ++c)
        s.Costs[c] = 0.5f * c + 0.01f;
    s.LightIntensity = 300;
    s.SedimentLevel = 2.5f;
    s.DayNightPeriod = 400;
    s.DecaySize = 3.5f;
    s.DecayPeriod = 9;
    s.DecayType = 2;
    s.StaticFriction = 0.6f;
    s.KineticFriction = 0.4f;
    s.ZGravity = 1.25f;
    s.YGravity = 0.75f;
    s.Density = 0.0000125;
    s.Viscosity = 0.00025;
    s.TagSfValue = 2.25f;
    s.PlanetEatersG = 4.5f;
    s.VegEnergyMode = 1;
    s.VegBodyFraction = 0.35f;
    s.WasteThreshold = 250;
    s.ChartInterval = 150;
    s.Elasticity = 0.3f;
    s.MaxVelocity = 55;
    s.ShapeDriftRate = 12;
    s.EGridSize = 300;
    s.SavedCostMultiplier = 0.75f;
    s.LastRobotId = 50000;
    s.SimRunId = 1;
    s.MaxGeneticDistance = 7;
    s.MaxGenerationalDistance = 9;
    s.SpeciationMinPopulation = 15;
    s.DayNightCounter = 77;

    w.TeleporterCount = 2;
    // Entries count from 1 and entry 0 is left alone; teleporter 1 is inbound, teleporter 2
    // outbound.
    for (int k = 1; k <= 2; ++k) {
        Teleporter& t = w.TeleporterTable[k];
        t.inuse = -1;
        t.pos = Vector{100.0f * k, 200.0f, 0.5f};
        t.width = 300;
        t.height = 400;
        t.color = 0xFFFFFF;
        t.vel = Vector{1, -1, 1.5f};
        t.path = "C:\\tele\\out" + std::to_string(k);
        t.inbound = (k == 1) ? -1 : 0;
        t.outbound = (k == 2) ? -1 : 0;
        t.driftX = -1;
        t.teleportVeggies = -1;
        t.numTeleported = 33 + k;
        t.teleportHeterotrophs = -1;
        t.pollCycles = 20;
        t.rudePerPoll = 3;
        t.pollCountdown = 7;
    }
    w.ObstacleCount = 2;
    for (int k = 1; k <= 2; ++k) {
        Obstacle& o = w.ObstacleTable[k];
        o.inuse = -1;
        o.pos = Vector{500.0f * k, 600.0f, 0};
        o.width = 700;
        o.height = 80;
        o.color = 0x123456;
        o.vel = Vector{0.5f, 0, 0};
    }
    // Six blank shots, so the top, 5, is the last index. Only 2 and 4 are filled, which leaves
    // unused entries around them. The references below are taken after assign, since it may move
    // the elements.
    w.ShotTable.assign(6, Shot{});
    w.ShotTableTop = 5;
    Shot& a = w.ShotTable[2];
    a.inuse = -1;
    a.pos = Vector{10, 20, 0};
    a.lastPos = Vector{9, 19, 0};
    a.vel = Vector{1, 1, 0};
    a.age = 3;
    a.nrg = 50;
    a.reach = 40;
    a.payload = 12;
    a.color = 255;
    a.kind = kShotVenom;
    a.shooterSpecies = "alpha0.txt";
    a.targetCell = 5;
    a.targetValue = 9;
    Shot& v = w.ShotTable[4];
    // The copy overwrites every field, so the virus's own kind and cargo must be set after it.
    v = a;
    v.kind = kShotVirus;
    v.dnaCargo = {{5, 1}, {0, 3}, {9, 4}}; // a virus holds its gene from index 0
    v.cargoLen = 3;
    v.cargoGene = 1;
}

// Binary mode keeps CR LF pairs unchanged. A file that can't be opened gives an empty string, just
// as an empty file does.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces the whole file; its folder must exist already, since an ofstream creates none.
void WriteBytes(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << data;
}

// Counts CR LF pairs, so a last line without one is left out: two lines with one pair between them
// give 1.
int CountLines(const std::string& text) {
    int n = 0;
    // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
    // text.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++n;
    return n;
}

} // namespace ostrel::test
