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
#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/random.h"
#include "engine/records.h"
#include "engine/robot.h"
#include "storage/settings.h"

namespace ostrel {

class SecretStore;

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
    std::string MainDir;

    // --- robot table: slot 0 never holds a robot
    std::vector<Robot> RobotTable;
    int16_t HighestRobot = 0;
    int16_t FocusRobot = 0;
    int16_t MemSize = 1000;
    int RobotTableTop() const { return static_cast<int>(RobotTable.size()) - 1; }
    // True for an index inside the table whose slot holds a robot.
    bool InUse(int n) const { return n >= 1 && n <= RobotTableTop() && RobotTable[n].inuse != 0; }
    Robot& R(int n) { return RobotTable[n]; }
    const Robot& R(int n) const { return RobotTable[n]; }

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
    int16_t nopoff = 0;  // no death burst
    int16_t CycleRunning = 0;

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

    // --- internet mode
    int16_t NetModeOn = 0;
    int16_t NetTimeout = 0;
    std::string NetNickname;

    // --- bucket grid (buckets)

    // --- environment grid (envgrid)

    // --- vision and senses

    // --- shots, corpses, viruses

    // --- ties, organisms, births

    // --- stores, vegetables, shapes in motion, teleporters, species

    // --- genome

    // --- storage
    // The main window's switch: robot records leave out the mutation logs (autosaves).
    int16_t SaveWithoutMutations = 0;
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
};

// A host that does nothing; every world starts with it.
EngineHost& NullHost();

// The robot table.
int AllocateRobotSlot(World& w);
void AssignRobotId(World& w, int n);
// -1 means the selected robot; `n` then holds the selected index.
void RemoveRobot(World& w, int& n);
inline void RemoveRobot(World& w, int&& n) { int k = n; RemoveRobot(w, k); }
bool SpawnPointBlocked(const World& w, int32_t x, int32_t y, int n);
// Sizes an empty robot table to slots 0..slots.
void ResetRobotTable(World& w, int slots);

} // namespace ostrel
