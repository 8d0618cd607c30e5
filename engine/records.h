// Shot, shape and teleporter records.
#pragma once

#include <cstdint>
#include <string>

#include "engine/vector.h"
#include "genome/dna_token.h"

namespace ostrel {

// Shot kinds below 1; a kind of 1..999 is a memory shot writing that cell.
enum ShotKind : int16_t {
    kShotTakeEnergy = -1,
    kShotEnergy = -2,
    kShotVenom = -3,
    kShotWaste = -4,
    kShotPoison = -5,
    kShotTakeBody = -6,
    kShotVirus = -7,
    kShotSperm = -8,
    kShotParticle = -100,
};

struct Shot {
    int16_t inuse = 0;
    Vector pos;
    Vector lastPos;
    Vector vel;
    int16_t shooter = 0;
    // uniqueId of the shooter when fired: a slot may be reused by another robot later.
    int32_t shooterId = 0;
    int16_t age = 0;
    float nrg = 0;
    float reach = 0;
    int16_t payload = 0;
    int32_t color = 0;
    int16_t kind = 0;
    int16_t byVeg = 0;
    std::string shooterSpecies;
    int16_t targetCell = 0;
    int16_t targetValue = 0;
    Dna dnaCargo;
    int16_t cargoLen = 0;
    int16_t cargoGene = 0;
    int16_t held = 0;
    int16_t impact = 0;
};

// A rectangular shape.
struct Obstacle {
    int16_t inuse = 0;
    Vector pos; // top-left corner
    float width = 0;
    float height = 0;
    int32_t color = 0;
    Vector vel;
};

constexpr int kMaxObstacles = 1000;
constexpr int kMaxTeleporters = 10;

struct Teleporter {
    int16_t inuse = 0;
    Vector pos;
    float width = 0;
    float height = 0;
    int32_t color = 0;
    Vector vel;
    std::string path;
    int16_t inbound = 0;
    int16_t outbound = 0;
    int16_t intrasim = 0;
    int16_t internet = 0;
    int16_t driftX = 0;
    int16_t driftY = 0;
    int16_t highlight = 0;
    int16_t teleportVeggies = 0;
    int16_t teleportCorpses = 0;
    int16_t respectShapes = 0;
    int32_t numTeleported = 0;
    int32_t numReceived = 0;
    Vector center;
    int16_t teleportHeterotrophs = 0;
    int16_t pollCycles = 0;
    int16_t rudePerPoll = 0;
    int16_t pollCountdown = 0;
    int16_t sendBudget = 0;
    int16_t netAccepting = 0;
    // A failed save was shown: one notice per teleporter. Moves with the record, not saved.
    int16_t saveFailReported = 0;
};

} // namespace ostrel
