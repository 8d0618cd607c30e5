// What a shot does to the robot it hits, by kind. The shot pass applies the range falloff first;
// "the shot" below is its record after that. Replies are new shots, so every effect may grow
// ShotTable: the effects keep the shot's slot, never a reference, across a reply.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;
struct Shot;

// The dose of a venom, waste, poison or virus shot: nrg / (reach × 40) × payload; 0 for a shot
// of no reach.
float ShotDose(const Shot& shot);
// The range falloff of the hit: the strength fades to 0 at the end of the reach.
void ApplyShotFalloff(World& w, int32_t s);
// The effect of shot s on robot target by the shot's kind; a memory shot's kind is reduced
// modulo 1000 here. Kinds without an effect do nothing.
void ApplyShotEffect(World& w, int target, int32_t s);

void TakeEnergyHit(World& w, int target, int32_t s); // -1
void EnergyHit(World& w, int target, int32_t s);     // -2
void VenomHit(World& w, int target, int32_t s);      // -3
void WasteHit(World& w, int target, int32_t s);      // -4
void PoisonHit(World& w, int target, int32_t s);     // -5
void TakeBodyHit(World& w, int target, int32_t s);   // -6
void SpermHit(World& w, int target, int32_t s);      // -8
void MemoryShotHit(World& w, int target, int32_t s); // 1..

} // namespace ostrel
