// The world: everything a running simulation owns. Engine and genome routines take the World
// and a robot index explicitly; there is no mutable global in the core, so tests build small
// worlds of their own and two worlds can run side by side.
//
// Keep indices, never references or pointers, across anything that can allocate, remove,
// grow or shrink a table, or yield to the host: the robot and shot tables are reallocated.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/huge_pages.h"
#include "engine/random.h"
#include "engine/records.h"
#include "engine/robot.h"
#include "storage/settings.h"

namespace ostrel {

class SecretStore;
class ThreadPool;
struct SightState;
struct DnaPassScratch;
class FtpClient;
class InternetWindows;

// A queued robot: its slot and its uniqueId, so that an entry whose robot is gone or was
// replaced can be skipped.
struct QueuedRobot {
    int16_t slot = 0; // +i asexual, -i sexual in the birth queue
    int32_t id = 0;
};

struct World {
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- settings and services
    SettingsStore settings;
    SimSettings& A() { return settings.active; }
    const SimSettings& A() const { return settings.active; }
    Rng rng;
    EngineHost* host; // never null; a default host that does nothing
    // Worker threads for the passes that split their robots; null runs everything inline.
    // Owned by whoever made the world (the program or a runner), and outlives it.
    ThreadPool* pool = nullptr;
    // The DNA pass's work area on the pool, kept between cycles.
    std::shared_ptr<DnaPassScratch> DnaPass;
    std::string MainDir;

    // --- robot table: slot 0 never holds a robot
    std::vector<Robot, HugePageAllocator<Robot>> RobotTable;
    int16_t HighestRobot = 0;
    int16_t FocusRobot = 0;
    int16_t MemSize = 1000;
    int RobotTableTop() const { return static_cast<int>(RobotTable.size()) - 1; }
    // True for an index inside the table whose slot holds a robot.
    bool InUse(int n) const { return n >= 1 && n <= RobotTableTop() && RobotTable[n].inuse != 0; }
    Robot& R(int n) { return RobotTable[n]; }
    const Robot& R(int n) const { return RobotTable[n]; }
    // --- while robots are placed in bulk (PlacingScope, below)
    int PlacingScopes = 0; // open scopes
    // DNA files read inside the placing scope, by stored path: the start places many robots of
    // one file and reads it once.
    std::vector<std::pair<std::string, std::string>> PlacingDnaTexts;
    // The spawn test's robots by position inside a PlacingScope, built at its fourth test (see
    // SpawnPointBlocked): cells of kSpawnCell twips, the robots of cell c in
    // robots[start[c] .. start[c + 1]), and the robots moved (MoveRobotTo) since, by cell.
    struct SpawnIndex {
        int tests = 0;
        bool live = false;
        float radiusTop = 0; // no robot in use has a larger radius (NoteSpawnRadius)
        int cols = 0, rows = 0;
        std::vector<uint32_t> start;
        std::vector<int16_t> robots;
        std::vector<std::pair<int32_t, int16_t>> moved;
    };
    SpawnIndex Spawn;
    // What AllocateRobotSlot knows of the free slots inside a scope, so that it need not read
    // every record again: a bit by slot for each free slot it has read or RemoveRobot has freed
    // since (the bits may name slots in use again, never miss a free one), and the slot it
    // handed out last, which its creator may give back by leaving it out of use. Only for the
    // table of the size and the highest robot noted here.
    std::vector<uint64_t> FreedSlots;
    size_t FreedSlotsFrom = 0; // no bit is set in the words below
    int FreedSlotsScanned = 0; // slots 1..this were read: each free one then has its bit
    int16_t SlotHandedLast = 0;
    bool FreedSlotsKnown = false;
    int16_t FreedSlotsHighest = 0;
    size_t FreedSlotsTableSize = 0;

    // --- shot table: slot 0 never used
    std::vector<Shot> ShotTable;
    int32_t ShotTableTop = 0;
    int32_t ShotCursor = 1;
    int32_t ShotsCounting = 0;
    int32_t ShotsCounted = 0;
    std::array<int32_t, 11> ShotKindColours{};

    // --- shapes: slots 1..ObstacleCount, no gaps
    std::vector<Obstacle> ObstacleTable = std::vector<Obstacle>(kMaxObstacles + 1);
    int16_t ObstacleCount = 0;
    int16_t MazeCorridor = 500;
    int16_t MazeWall = 50;
    float RandomShapeWidth = 0.2f;
    float RandomShapeHeight = 0.2f;
    int16_t CompactorWallA = 0;
    int16_t CompactorWallB = 0;
    int16_t PickedObstacle = 0;

    // --- teleporters: slots 1..TeleporterCount
    std::array<Teleporter, kMaxTeleporters + 1> TeleporterTable{};
    int16_t TeleporterCount = 0;
    int16_t PickedTeleporter = 0;
    int16_t TeleporterSize = 0;

    // --- population counters of the robot pass
    int16_t TotalPop = 0, TotalPopLast = 0;
    int16_t RobsPop = 0, RobsPopLast = 0;
    int16_t VegsPop = 0, VegsPopLast = 0;

    // --- cycle driver
    std::array<int32_t, 101> EnergyRing{};
    int16_t EnergyRingSlot = 0;
    int32_t TotalEnergy = 0;
    std::array<int16_t, 11> PopHistory{}; // entries 1..10
    int16_t CostSettle = 0;
    int16_t CostsParked = 0;

    // --- robot pass queues
    std::vector<QueuedRobot> ReproQueue; // used from entry 1
    int32_t ReproQueueNext = 1;
    std::vector<QueuedRobot> DeathQueue; // used from entry 1
    int32_t DeathQueueNext = 1;

    // --- run flags
    int16_t Active = 0;
    int32_t MutCyc = 0;
    int16_t RestartPending = 0;
    int16_t GeneTrace = 0;
    int16_t nopoff = 0; // no death burst
    int16_t CycleRunning = 0;
    // Main window switches read by the run loop (truth values).
    int16_t visualize = 0;
    int16_t oneonten = 0;
    int16_t limitgraphics = 0;
    int16_t ignoreerror = 0;
    int16_t SaveWithoutMutations = 0; // the main window's switch, set by the autosave
    // The simulation window's view of the field.
    int16_t dispskin = 0;
    float visiblew = 0;
    float visibleh = 0;
    std::string BackPic;
    // The two window timers: the tick functions do nothing while their timer is off.
    int16_t SecTimerOn = 0;
    int16_t AutoSaveTimerOn = 0;
    std::array<int32_t, 10> CycleRing{};
    int16_t OscillationPhase = 0;
    int16_t AutoSimMinuteCount = 0, AutoSimNumber = 0;
    int16_t AutoRobMinuteCount = 0, AutoRobNumber = 0;
    // A failing autosave of the simulation or of the fittest organism is told once, not every
    // minute; a save that works again clears its mark.
    bool AutoSimFailReported = false, AutoRobFailReported = false;
    // Nested run loops, innermost last: what started each (RunOrigin of run_loop.h).
    std::vector<int8_t> RunStack;
    // Cycles, starts and loads asked for while a cycle runs; run when it ends, in order.
    std::deque<std::function<void(World&)>> Deferred;
    int16_t DrainingDeferred = 0;

    // --- contests and leagues
    int16_t ContestMode = 0;
    int16_t ContestRound = 0;
    int16_t ContestRounds = 0;
    float RoundCycles = 0;
    int16_t RoundInterval = 0;
    int16_t ContestOver = 0;
    int16_t AutoRestart = 0;
    int16_t LeagueMode = 0;
    int32_t RestartCount = 0;
    int16_t LeaguePatchCount = 0;
    // One contestant species: its name without ".txt", robots alive at the last evaluation,
    // rounds won, and the colour of the first robot the round set-up met.
    struct ContestSlot {
        std::string robname;
        int16_t pop = 0;
        int16_t wins = 0;
        int16_t alive = 0;
        int32_t color = 0;
    };
    std::array<ContestSlot, 21> ContestTable{}; // slots 1..20
    int16_t ContestEntrants = 0;
    int16_t DrawRoundLimit = 0; // 0: no limit
    // What the "Contest Results" window shows, as a round's set-up and each evaluation last
    // set it out; the window writes its texts from it.
    enum class ContestVerdict : int8_t { None, Won, Extended, DefenderByDraw };
    struct ContestShownState {
        bool visible = false;
        int16_t round = -1;  // the round named; -1: none yet
        int16_t rounds = -1; // the number of rounds named; -1: none yet
        ContestVerdict verdict = ContestVerdict::None;
        std::string winner;                // the contestant named with Won
        std::array<ContestSlot, 6> rows{}; // slots 1..5 as they were; no name: an empty row
    };
    ContestShownState ContestShown;
    // A place of the ladder or an entry of the challenger list, with the comment of its line
    // in the league table file.
    struct LeagueEntry {
        SpeciesEntry species;
        std::string SpareComment;
    };
    std::array<LeagueEntry, 31> LeagueTable{};     // entry 0 is place 1; entry 30 a spare
    std::array<LeagueEntry, 32> ChallengerTable{}; // entry 0 the head; 0..29 are played
    int16_t DefenderPlace = 29;
    int16_t ChallengerRef = -1; // < 0: list entry -1 - ChallengerRef; else a league entry
    std::string LeagueName;
    int16_t LeagueRerun = 0;
    // What the "League Table" window shows, as the last view of the places or of the
    // challenger list set it out; the window writes its texts from it.
    struct LeagueShownState {
        bool visible = false;
        bool placesView = true; // the places, else the challenger list
        bool started = false;   // a league has started: the window is headed by its name
        std::string league;
        struct Entry {
            std::string name; // the species' file name
            bool visible = true;
            bool highlighted = false;
        };
        std::array<Entry, 31> entries{}; // the thirty places or list entries; 30 the challenger
    };
    LeagueShownState LeagueShown;

    // --- internet mode
    int16_t NetModeOn = 0;
    int16_t NetTimeout = 0;
    std::string NetNickname;
    // The FTP component, owned by the program (or the test) that runs the world; null: no
    // connection can be made. The windows of internet mode when they exist.
    FtpClient* NetClient = nullptr;
    InternetWindows* NetWindows = nullptr;
    // True while an internet exchange runs: a cycle started during its FTP waits skips it.
    int16_t NetExchangeRunning = 0;

    // --- bucket grid (buckets)
    struct BucketCoord {
        int16_t x = -1; // -1 ends a neighbour list
        int16_t y = -1;
    };
    struct Bucket {
        // Robot indices from place 1, packed at the front; free places hold -1.
        std::vector<int16_t> members = std::vector<int16_t>(1, -1);
        int16_t slots = 0;                       // places, not robots
        int16_t count = 0;                       // robots filed: the first -1 lies at count + 1
        std::array<BucketCoord, 9> neighbours{}; // entries 1..8
        uint32_t filings = 0;                    // counts the changes to members
    };
    int16_t BucketsX = 0;
    int16_t BucketsY = 0;
    std::vector<Bucket> BucketGrid; // bucket (x, y) at x + y * BucketsX
    Bucket& BucketAt(int x, int y) { return BucketGrid[static_cast<size_t>(x + y * BucketsX)]; }
    const Bucket& BucketAt(int x, int y) const { return BucketGrid[static_cast<size_t>(x + y * BucketsX)]; }
    // By bucket cell, made when the collisions first need it after a change: each member as
    // (slot << 16 | place), ascending, and the bucket's filings count it was made at.
    struct MembersBySlot {
        bool made = false;
        uint32_t filings = 0;
        std::vector<uint32_t> entries;
    };
    std::vector<MembersBySlot> BucketMembersBySlot;

    // --- environment grid (envgrid)
    // Of a cell's strengths only these three are ever given values or read.
    struct EnvCell {
        float friction = 0;
        float buoyancy = 0;
        float brownian = 0;
    };
    int32_t EGridCols = 0;         // cells with values: columns 0..EGridCols-1, rows 0..EGridRows-1;
    int32_t EGridRows = 0;         // the last column and row of the grid keep zeros
    std::vector<EnvCell> EnvCells; // cell (i, j) at i + j * (EGridCols + 1)

    // --- vision and senses
    // uniqueId of the robot that each robot's lastSeen names, by robot slot: a lastSeen whose
    // slot was freed or given to another robot since then counts as nothing seen.
    std::vector<int32_t> LastSeenId;
    // Scratch of one viewer's pass, kept to spare the allocations.
    struct VisionCandidate {
        int16_t robot;
        float x, y, radius; // its position and radius when gathered
        double dx, dy, dist, gap;
        uint64_t order; // its place in the order the look meets the candidates
    };
    std::vector<VisionCandidate> VisionCandidates;
    std::vector<int16_t> VisionShapes;
    // The finer sight grid and the neighbours gathered ahead for each viewer (engine/vision.cpp).
    std::shared_ptr<SightState> Sight;

    // --- compact copies for the passes over neighbours (spots)
    // Positions by robot slot, live only inside pass B and pass D (see engine/spots.h).
    // With each slot's radius and presence, exact while the copies are on: the eyes read a
    // neighbour's copy in place of its record.
    struct Spot {
        float x = 0, y = 0;
        float radius = 0;
        int32_t inuse = 0;
    };
    std::vector<Spot> Spots;
    // By bucket cell while the copies are live: a box holding the copied position of every
    // robot filed in the bucket (it may be larger, never smaller).
    struct SpotBox {
        float minX, minY, maxX, maxY;
    };
    std::vector<SpotBox> SpotBoxes;
    // While nothing moves (the eyes' pass): every bucket's members in filing order with their
    // copied positions, laid out flat; bucket cell c runs from RowStart[c] to RowStart[c + 1].
    // Any filing or move turns them off until they are laid out again.
    std::vector<uint32_t> RowStart;
    std::vector<float> RowX, RowY;
    std::vector<int16_t> RowRobot;
    bool RowsLive = false;
    uint32_t RowsLayout = 0; // counts the layouts, so that what was built on one can tell
    bool SpotsLive = false;
    double RadiusCeiling = 0; // no robot's radius exceeds it while the copies are live
    // Off: every neighbour goes through the exact test on its record (the copies must give
    // the same world).
    bool UseSpots = true;

    // --- shots, corpses, viruses
    // Largest per-axis distance at which a shot can still reach a robot within one cycle; set at
    // every start from the fastest robot and the largest radius.
    float ShotHitRange = 0;
    // The robots' positions in cells of at least ShotHitRange, so that the hit test visits only
    // the robots near a shot. Built by the shot pass and rebuilt after each of its yields.
    struct ShotGridData {
        // What the hit test reads of a filed robot, copied when the grid is built (the shot
        // pass moves no robot; a hit that changes a radius copies it again).
        struct Entry {
            float x, y, vx, vy, radius;
            int32_t uniqueId;
            int32_t robot;
        };
        bool built = false;
        double x0 = 0, y0 = 0, cell = 1;
        int nx = 0, ny = 0;
        std::vector<int32_t> start;   // cell c holds entries[start[c] .. start[c + 1] - 1]
        std::vector<Entry> entries;   // ascending slots within each cell
        std::vector<int32_t> entryOf; // by slot: its entry, valid where entries[that].robot is it
        std::vector<Entry> gathered;  // scratch of a build: the filed robots in slot order
        std::vector<uint32_t> cellOf; // scratch of a build: the cell of each gathered robot
        std::vector<int32_t> fill;    // scratch of a build
        // No filed robot's radius, nor a speed of one along either axis, is larger (in size).
        double maxRadius = 0, maxVx = 0, maxVy = 0;
    } ShotGrid;
    // Off: every hit test scans the whole robot table (the grid must give the same hits).
    bool UseShotGrid = true;

    // --- ties, organisms, births
    // Crossover work area of one sexual birth: entries 1 and 2 hold the two sequences without
    // their end tokens (entry 1 the longer), CrossMap the positions of sequence 2 matched to
    // those of sequence 1. Overwritten by every sexual birth and read nowhere else.
    std::array<Dna, 3> CrossDna{};
    std::array<int16_t, 3> CrossLen{};
    std::vector<int16_t> CrossMap;

    // --- stores, vegetables, shapes in motion, teleporters, species
    int32_t VegRepopTimer = 0; // cycles towards the next vegetable repopulation

    // --- genome
    // The simulation window's visible extent in twips; a robot read from a DNA file is first
    // placed at random inside it (the start sets it to the whole field).
    float ScaleWidth = 0;
    float ScaleHeight = 0;
    // What the header lines of the DNA file being read gave; cleared at the start of each file.
    struct DnaHeader {
        std::string name;
        int32_t generation = 0;
        int32_t mutations = 0;
    };
    DnaHeader LoadedHeader;

    // --- storage
    // Internet settings kept in intsett.ini; the password never leaves memory in the clear.
    std::string NetServer, NetPassword, NetProxy, NetFolder, NetLogin;
    SecretStore* Secrets = nullptr; // null: the platform's secret service
    bool PasswordNoticeShown = false;
    // Species of all internet simulations (0..500) and one entry per simulation (0..100),
    // filled by the population-report reader.
    std::vector<SpeciesEntry> NetSpeciesTable = std::vector<SpeciesEntry>(501);
    int16_t NetSpeciesCount = 0;
    std::array<LabelNumber, 101> NetSimTable{};
    int16_t NetSimCount = 0;
    // The robot database stays open for appending from a simulation's start until recording stops.
    std::shared_ptr<std::FILE> DatabaseStream;
    std::string SnapshotFile;
    // Why the last file operation failed, for the caller's message.
    std::string StorageError;

    // --- statistics
    // The series names of the internet species graph: a name keeps its slot (1..499) for the
    // life of the program, across new simulations and graph resets.
    std::vector<std::string> NetGraphNames = std::vector<std::string>(501);
};

// A host that does nothing; every world starts with it.
EngineHost& NullHost();

// The robot table.
int AllocateRobotSlot(World& w);
void AssignRobotId(World& w, int n);
// -1 means the selected robot; `n` then holds the selected index.
void RemoveRobot(World& w, int& n);
inline void RemoveRobot(World& w, int&& n) {
    int k = n;
    RemoveRobot(w, k);
}
// Inside a PlacingScope, after a few tests, the robots near (x, y) are found by their positions
// rather than by reading every record; the answer is the same.
bool SpawnPointBlocked(World& w, int32_t x, int32_t y, int n);
// While the spawn test's index is live: robot n has moved (MoveRobotTo calls it), or its radius
// may have grown (the births call it for parent and child).
void NoteSpawnMove(World& w, int n);
void NoteSpawnRadius(World& w, int n);
// Sizes an empty robot table to slots 0..slots.
void ResetRobotTable(World& w, int slots);
// While robots are placed in bulk (the start's species, a cycle's births), the robot table
// changes only through AllocateRobotSlot, a creator leaving the slot it was just handed out of
// use, and RemoveRobot; AllocateRobotSlot then reads only the records of slots it knows to be
// free. Outside a scope a slot may be freed by any write of `inuse`, and it reads every record.
// Inside a scope a DNA file is read once (LoadDnaText), as no file changes while robots are
// placed, and positions and radii change only through MoveRobotTo and the births.
class PlacingScope {
  public:
    explicit PlacingScope(World& w);
    ~PlacingScope();
    PlacingScope(const PlacingScope&) = delete;
    PlacingScope& operator=(const PlacingScope&) = delete;

  private:
    World& w_;
};

} // namespace ostrel
