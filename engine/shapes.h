// The shape table (slots 1..ObstacleCount, packed), adding and deleting shapes, their colours,
// and the ready-made arrangements of the shape menu.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// The slot of the new shape, or -1 when 1000 shapes exist.
int AddObstacle(World& w, float x, float y, float width, float height);
// Removes shape i and moves every later one down a slot; other values do nothing.
void DeleteObstacle(World& w, int i);
void DeleteAllObstacles(World& w);
// Frees all 1000 slots.
void ClearObstacleTable(World& w);
void DeleteTenRandomObstacles(World& w);
// Adds n random shapes, counting n down; 0 when all were added, -1 when n <= 0 or the table
// filled up.
int AddRandomObstacles(World& w, int& n);
// Colour c for every shape, or each its own random colour when c is negative.
void ChangeAllObstacleColors(World& w, int32_t c);

void MakeHorizontalMaze(World& w);
void MakeVerticalMaze(World& w);
void MakeCheckerMaze(World& w);
void MakeSpiral(World& w);
void MakePolarIce(World& w);
void MakeTrashCompactor(World& w);

} // namespace ostrel
