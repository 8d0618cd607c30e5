// The robot rules that turn the DNA's requests to act on other robots into effects: shots,
// viruses, gene deletion, births and ties.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

void ShootStep(World& w, int n);
// What a shot request fires, once it has been paid for.
struct ShotOrder {
    bool fire = false;
    int kind = 0;
    float value = 0;
    float strength = 1;
};
// Charges robot n for the shot that .shoot and .shootval ask for and says what to fire; the
// request cells are left to the caller.
ShotOrder ChargeShot(World& w, int n);
// Charges and fires one shot for .shoot and .shootval, then clears both cells.
void ShootRequest(World& w, int n);
void VirusStep(World& w, int n);
// Tokens of gene g of robot n's DNA.
int16_t GeneLength(const World& w, int n, int g);
void ReproductionRequest(World& w, int n);
void TieRequest(World& w, int n);
// Appends a birth (+n asexual, -n sexual) to World::ReproQueue with the robot's uniqueId.
void QueueBirth(World& w, int entry, int32_t id);

} // namespace ostrel
