// The settings record of a simulation, its species entries and the cost table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "genome/mutation_settings.h"

namespace ostrel {

// Named indices of the cost table.
enum CostIndex : int {
    CostNumber = 0,
    CostStarNumber = 1,
    CostBasicCommand = 2,
    CostAdvancedCommand = 3,
    CostBitwiseCommand = 4,
    CostCondition = 5,
    CostLogic = 6,
    CostStores = 7,
    CostHiddenNumber = 8,
    CostFlowCommand = 9,
    CostFuture10 = 10,
    CostFuture19 = 19,
    CostMove = 20,
    CostTurn = 21,
    CostTie = 22,
    CostShot = 23,
    CostDnaUpkeep = 24,
    CostDnaCopy = 25,
    CostVenom = 26,
    CostPoison = 27,
    CostSlime = 28,
    CostShell = 29,
    CostBodyUpkeep = 30,
    CostAge = 31,
    CostAgeStart = 32,
    CostAgeIncrease = 33,
    CostAgeLogFlag = 51,
    CostZeroBelowPop = 52,
    CostTargetPop = 53,
    CostMultiplier = 54,
    CostSensitivity = 55,
    CostDynamicFlag = 56,
    CostUpperRange = 57,
    CostLowerRange = 58,
    CostReinstatePop = 59,
    CostAgeLinearFlag = 60,
    CostIncludeVegsFlag = 61,
    CostAllowNegativeFlag = 62,
};

constexpr int kCostEntries = 71;
constexpr int kSpeciesSlots = 77;
constexpr int kMaxSpeciesCount = kSpeciesSlots - 1; // species 0..76

// One species, in the stored field order.
struct SpeciesEntry {
    std::array<int16_t, 14> Skin{};
    std::string Path;
    std::string Name;
    int16_t StartEnergy = 0;
    int16_t IsVeg = 0;
    int16_t Fixed = 0;
    int32_t Color = 0;
    int16_t ColorIndex = 0;
    float PlaceTop = 0;
    float PlaceLeft = 0;
    float PlaceBottom = 0;
    float PlaceRight = 0;
    int16_t Quantity = 0;
    std::string Comment;
    MutationSettings Mutables;
    int16_t NoVision = 0;
    int16_t NoDNA = 0;
    int16_t NoMovement = 0;
    int16_t NoReproduction = 0;
    int16_t VirusImmune = 0;
    int16_t Population = 0;
    int16_t SubSpeciesCounter = 0;
    int16_t Native = 0;
};

// One user script of the settings dialog; stored in settings files, never evaluated.
struct ScriptEntry {
    int16_t slot = 0;
    std::string condition;
    std::string sysvar;
    std::string action;
};
constexpr int kScriptSlots = 9;

struct SimSettings {
    std::string SpareText;
    int32_t TotalCycles = 0;
    float CyclesPerSecond = 0;
    int32_t RunSeconds = 0;
    int32_t TotalBorn = 0;
    int16_t SpeciesCount = 0;
    std::array<SpeciesEntry, kSpeciesSlots> Specie{};
    int16_t FieldSizeStep = 0;
    int32_t FieldWidth = 0;
    int32_t FieldHeight = 0;
    int16_t MaxVegPopulation = 0;
    int16_t RepopThreshold = 0;
    int16_t KillDistVegs = 0;
    int16_t SpareFlag = 0;
    int16_t DisableTies = 0;
    int16_t PopControlMode = 0;
    int16_t Toroidal = 0;
    int16_t WrapTopDown = 0;
    int16_t WrapLeftRight = 0;
    std::string AutoSimPath;
    int16_t AutoSimMinutes = 0;
    std::string AutoRobPath;
    int16_t AutoRobMinutes = 0;
    float MutationMultiplier = 0;
    int16_t MutationOscillation = 0;
    int32_t OscillationCyclesHigh = 0;
    int32_t OscillationCyclesLow = 0;
    int16_t DisableAllMutations = 0;
    std::string DatabaseName;
    int16_t DatabaseEnabled = 0;
    int16_t DatabaseExcludeVegs = 0;
    int16_t SpareNumber = 0;
    int16_t F1Conditions = 0;
    int16_t LeagueOnStart = 0;
    int16_t RestartWhenAllDead = 0;
    int16_t UserSeedEnabled = 0;
    int32_t UserSeedNumber = 0;
    int32_t VegEnergyPerCycle = 0;
    int16_t ZeroMomentum = 0;
    float TagAcValue = 0;
    std::array<float, kCostEntries> Costs{};
    int16_t PondMode = 0;
    int16_t LightIntensity = 0;
    float SedimentLevel = 0;
    int16_t DayNightEnabled = 0;
    int16_t Daytime = 0;
    int16_t DayNightPeriod = 0;
    int16_t CorpseMode = 0;
    int16_t BuoyancyOn = 0;
    float DecaySize = 0;
    int16_t DecayPeriod = 0;
    int16_t DecayType = 0;
    float ShotExchangeProportion = 0;
    int16_t ShotExchangeFixed = 0;
    int16_t ShotExchangeProportional = 0;
    float StaticFriction = 0;
    float KineticFriction = 0;
    float ZGravity = 0;
    float YGravity = 0;
    double Density = 0;
    double Viscosity = 0;
    uint8_t FlowType = 0;
    float BrownianMotion = 0;
    float MoveEfficiency = 0;
    float TagSfValue = 0;
    int16_t PlanetEaters = 0;
    float PlanetEatersG = 0;
    int16_t RepopCooldown = 0;
    int16_t RepopAmount = 0;
    int16_t VegEnergyMode = 0;
    float VegBodyFraction = 0;
    float MaxVelocity = 0;
    int16_t WasteThreshold = 0;
    int16_t ChartInterval = 0;
    float Elasticity = 0;
    int16_t FluidSolidMode = 0;
    int16_t CostMode = 0;
    int16_t DontDecayNrgShots = 0;
    int16_t SunUpEnabled = 0;
    int32_t SunUpThreshold = 0;
    int16_t SunDownEnabled = 0;
    int32_t SunDownThreshold = 0;
    int16_t SpareCostFlag = 0;
    int16_t SaveWithoutMutations = 0;
    int16_t KeepLastTenSaves = 0;
    int16_t FixBotRadius = 0;
    int32_t DayNightCounter = 0;
    int16_t SunThresholdMode = 0;
    int16_t KeepLastTenRude = 0;
    int16_t ShapesVisible = 0;
    int16_t ShapesDriftVertical = 0;
    int16_t ShapesDriftHorizontal = 0;
    int16_t ShapesSeeThrough = 0;
    int16_t ShapesAbsorbShots = 0;
    int16_t ShapeDriftRate = 0;
    int16_t ShapesTransparent = 0;
    int16_t ShapesBlack = 0;
    int16_t EGridEnabled = 0;
    int16_t EGridSize = 0;
    float SavedCostMultiplier = 0;
    int32_t LastRobotId = 0;
    int32_t SimRunId = 0;
    int16_t AutoSpeciation = 0;
    int16_t MaxGeneticDistance = 0;
    int16_t MaxGenerationalDistance = 0;
    int16_t SpeciationMinPopulation = 0;
};

// The built-in defaults that start-up writes before the last exit's settings are read.
void SetBuiltInDefaults(SimSettings& s);
// The world of a contest: the field, vegetables and light every contest and league match
// shares (the contest preset and the league table's preset both set these).
void SetContestWorld(SimSettings& s);

// The widest field the settings make (the last step of the field size). A stored field whose
// sides are not within 1..this describes no world that can run, and is refused.
constexpr int32_t kMaxFieldSide = 2496000;
bool FieldSidesUsable(int32_t width, int32_t height);
// Cycles per graph point: the chart interval, or 200 when it is empty, zero or negative, as the
// settings file reads it, so that the graphs go on being fed.
int16_t ChartIntervalOf(const SimSettings& s);

// The two instances of the settings record. The engine reads `active`; dialogs and settings
// files work on `pending`.
struct SettingsStore {
    SimSettings active;
    SimSettings pending;
    std::array<ScriptEntry, kScriptSlots + 1> scripts{}; // entries 1..9

    // "Start new" and "Change": a whole-record copy ("Change" first puts the running
    // simulation's counters and day state into `pending`).
    void CommitAll() { active = pending; }
    // Loading a simulation and shut-down.
    void PullFromActive() { pending = active; }
};

} // namespace ostrel
