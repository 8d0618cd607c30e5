// The bucket grid: square buckets of 4000 twips, each listing the robots whose centre it holds.
// Collisions and the eyes look only at a robot's own bucket and the up to eight around it.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

constexpr int kBucketSize = 4000;

// Discards any earlier grid, builds one for the field of the active settings and files every
// robot in use.
void BuildBucketGrid(World& w);
// Files robot n in the bucket of its position, or unfiles it when it is no longer in use.
void RebucketRobot(World& w, int n);
void AddToBucket(World& w, int n, int bx, int by);
void RemoveFromBucket(World& w, int n, int bx, int by);
// The broad phase of robot n: its own bucket, then the neighbours in list order.
void BucketCollisions(World& w, int n);
void CollideWithBucket(World& w, int n, int bx, int by);
bool CellInGrid(const World& w, int bx, int by);
// A stored bucket coordinate as a whole number; anything odd (from a file) means "not filed".
int FiledCoord(float v);

} // namespace ostrel
