// The shot table, the two shot creators and the shot pass with its hit test.
//
// A shot is named by its slot, and the table packs its live shots after a sparse pass, so a
// slot is not stable across cycles. Creating a shot can grow (reallocate) ShotTable: keep slot
// numbers, never references, across FireShot, SpawnShotAt and anything that yields.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;
struct Shot;

// An empty table of 50 slots with the cursor at 1, and the impact colours by kind.
void ResetShotTable(World& w);
// Colour of the impact marker by kind, at index kind + 10.
void FillShotKindColours(World& w);
// The per-axis reach of a shot within one cycle: the fastest robot twice, the shot's own speed
// of 40, combined with the radius of the largest body.
float ComputeShotHitRange(const World& w);

// The slot for a new shot, or ShotTableTop + 1 when every slot is live.
int32_t FindFreeShotSlot(World& w);
// Packs the live shots to the front in their order; a held virus follows its maker's virusShot,
// and one whose maker is gone is dropped.
void CompactShots(World& w);

// Kinds 1.. and -100 stay; any other kind k becomes -(|k| mod 8), 0 meaning -8.
int16_t NormalizeShotKind(int kind);
// True when the shot's shooter slot still holds the robot that fired it.
bool ShotShooterValid(const World& w, const Shot& shot);

// A shot from robot n along its heading (or behind it, or aimed). Returns the slot, or -1 when
// the gene of a virus could not be copied (no shot then remains) or n is not a robot.
int32_t FireShot(World& w, int n, int kind, float value, float strength);
// A shot at a point: replies of a hit target and the particles of the death burst. Returns the
// slot of the new shot.
int32_t SpawnShotAt(World& w, int32_t x, int32_t y, int16_t vx, int16_t vy, int kind, int shooter,
                    float value, float range, int32_t color);
// Each channel halfway toward 255.
int32_t LightenColor(int32_t color);

// The shot pass of one cycle.
void ShotsCycle(World& w);
// Keeps shot s in the field, then finds the first robot it meets in this cycle's movement and
// moves it to the point of contact. Returns that robot, or 0.
int16_t ShotHitTest(World& w, int32_t s);
// The same with the grid or with the plain scan of every robot slot.
int16_t ShotHitTestWith(World& w, int32_t s, bool useGrid);

} // namespace ostrel
