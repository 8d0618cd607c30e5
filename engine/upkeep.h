// Upkeep, toxins, ageing and death: the per-robot rules that cost energy every cycle, apply
// received venom and poison, age a robot and decide when it dies.
#pragma once

namespace ostrel {

struct World;

void PayUpkeep(World& w, int n);
void ApplyToxins(World& w, int n);
void AgeRobot(World& w, int n);
// For robots that are not corpses: makes a corpse or marks the robot dead, and queues the dead.
void DeathTest(World& w, int n);
void EnergyDropRule(World& w, int n);

} // namespace ostrel
