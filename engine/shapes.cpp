/*
 * Keeps the shape table packed from slot 1 and fills it with random shapes or ready-made layouts.
 * Shapes enter through AddObstacle, which refuses them once the table is full, so a layout may end
 * up incomplete. Deleting shifts later shapes down and moves the compactor wall numbers along with
 * them, since those are slot numbers too. The layouts add to what is already there.
 */
#include "engine/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"

namespace ostrel {

namespace {

int32_t RandomShapeColor(World& w) {
    const double r1 = w.rng.Next();
    const double r2 = w.rng.Next();
    const double r3 = w.rng.Next();
    return RoundToInt32(r3 * 65536 + r1 * 255 + r2);
}

// A compactor wall number after shape i has gone: it follows its shape down a slot.
int16_t FollowDeletion(int16_t wall, int i) {
    // 0 marks a missing wall, which stops the compactor. Deleting shape 3 turns wall 5 into 4 and
    // leaves wall 2 alone.
    if (wall == i) return 0;
    if (wall > i) return static_cast<int16_t>(wall - 1);
    return wall;
}

} // namespace

int AddObstacle(World& w, float x, float y, float width, float height) {
    const int k = w.ObstacleCount + 1;
    if (k > kMaxObstacles) return -1;
    w.ObstacleCount = static_cast<int16_t>(k);
    Obstacle& o = w.ObstacleTable[k];
    o.inuse = kTrue;
    o.pos = VecMake(x, y);
    o.width = width;
    o.height = height;
    o.vel = VecMake(0, 0);
    // Black shapes draw no random numbers, so this setting also shifts the random sequence for
    // later draws.
    o.color = w.A().ShapesBlack ? 0 : RandomShapeColor(w);
    return k;
}

void DeleteObstacle(World& w, int i) {
    if (i <= 0 || i > w.ObstacleCount) return;
    for (int j = i; j < w.ObstacleCount; ++j)
        w.ObstacleTable[j] = w.ObstacleTable[j + 1];
    // After the shift the last slot repeats the one before it, or is the deleted shape itself.
    w.ObstacleTable[w.ObstacleCount].inuse = kFalse;
    w.ObstacleCount = static_cast<int16_t>(w.ObstacleCount - 1);
    w.CompactorWallA = FollowDeletion(w.CompactorWallA, i);
    w.CompactorWallB = FollowDeletion(w.CompactorWallB, i);
}

void DeleteAllObstacles(World& w) {
    for (int k = 1; k <= w.ObstacleCount; ++k)
        w.ObstacleTable[k].inuse = kFalse;
    w.ObstacleCount = 0;
    w.CompactorWallA = 0;
    w.CompactorWallB = 0;
}

void ClearObstacleTable(World& w) {
    // Goes over the whole table without relying on ObstacleCount, as DeleteAllObstacles does.
    for (Obstacle& o : w.ObstacleTable)
        o.inuse = kFalse;
    w.ObstacleCount = 0;
    w.CompactorWallA = 0;
    w.CompactorWallB = 0;
}

void DeleteTenRandomObstacles(World& w) {
    if (w.ObstacleCount < 1) return;
    // The upper bound shrinks with the count. If the table runs empty early, DeleteObstacle
    // refuses whatever is drawn.
    for (int t = 0; t < 10; ++t)
        DeleteObstacle(w, int(RandomInRange(w.rng, 1, w.ObstacleCount)));
}

int AddRandomObstacles(World& w, int& n) {
    if (n <= 0) return -1;
    const SimSettings& s = w.A();
    const double fw = s.FieldWidth, fh = s.FieldHeight;
    int last = 0;
    while (n > 0 && last >= 0) {
        double x = double(w.rng.Next()) * fw;
        double y = double(w.rng.Next()) * fh;
        double wd = double(w.rng.Next()) * fw * w.RandomShapeWidth;
        double ht = double(w.rng.Next()) * fh * w.RandomShapeHeight;
        // Moved by half of the largest size, whatever size was drawn.
        x -= double(w.RandomShapeWidth) / 2 * fw;
        y -= double(w.RandomShapeHeight) / 2 * fh;
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        // The size is trimmed once x is final. With fw 1000 and RandomShapeWidth 0.2, a drawn x of
        // 950 becomes 850, and a width of 180 is cut to 150.
        if (x + wd > fw) wd = fw - x;
        if (y + ht > fh) ht = fh - y;
        last = AddObstacle(w, float(x), float(y), float(wd), float(ht));
        // A refused shape is counted too: with room for 2 and n = 5, the third try fails and
        // leaves n = 2 with the result -1.
        --n;
    }
    return last < 0 ? -1 : 0;
}

void ChangeAllObstacleColors(World& w, int32_t c) {
    for (int k = 1; k <= w.ObstacleCount; ++k)
        w.ObstacleTable[k].color = c < 0 ? RandomShapeColor(w) : c;
}

void MakeHorizontalMaze(World& w) {
    const double c = w.MazeCorridor, t = w.MazeWall;
    const double fw = w.A().FieldWidth, fh = w.A().FieldHeight;
    if (t + c <= 0) return; // no pitch for the walls
    // With fw 9000 and a pitch of 1000 this is 9, and walls stand at 1000 to 8000; the field's own
    // edges get none.
    const double walls = RoundEven(fw / (t + c));
    for (int i = 1; i <= walls - 1; ++i) {
        const double g = RandomInRange(w.rng, 0, fh - c);
        AddObstacle(w, float(i * (t + c)), -100, float(t), float(g));
        if (g + c < fh + 100)
            AddObstacle(w, float(i * (t + c)), float(g + c), float(t), float(fh - g + 100 - c));
    }
}

void MakeVerticalMaze(World& w) {
    const double c = w.MazeCorridor, t = w.MazeWall;
    const double fw = w.A().FieldWidth, fh = w.A().FieldHeight;
    if (t + c <= 0) return;
    const double walls = RoundEven(fh / (t + c));
    for (int i = 1; i <= walls - 1; ++i) {
        const double g = RandomInRange(w.rng, 0, fw - c);
        AddObstacle(w, -100, float(i * (t + c)), float(g), float(t));
        if (g + c < fw + 100)
            AddObstacle(w, float(g + c), float(i * (t + c)), float(fw - g + 100 - c), float(t));
    }
}

void MakeCheckerMaze(World& w) {
    const double c = w.MazeCorridor;
    const double fw = w.A().FieldWidth, fh = w.A().FieldHeight;
    const double b = std::min(5000.0, fw / 10);
    if (c + b <= 0) return;
    // With fw 10000 and c 500, b is 1000, nx is 6 and ox below is -250: the blocks run from 750 to
    // 9250, leaving 750 on both sides.
    const double nx = VbInt(fw / (c + b)), ny = VbInt(fh / (c + b));
    // Centres the block grid in the field.
    const double ox = ((c + b) * nx + c - fw) / 2;
    const double oy = ((c + b) * ny + c - fh) / 2;
    const double lastI = RoundEven(nx - 1), lastJ = RoundEven(ny - 1);
    for (int i = 0; i <= lastI; ++i)
        for (int j = 0; j <= lastJ; ++j)
            AddObstacle(w, float((i + 1) * c + i * b - ox), float((j + 1) * c + j * b - oy), float(b),
                        float(b));
}

void MakeSpiral(World& w) {
    const double c = w.MazeCorridor, t = w.MazeWall;
    const double fw = w.A().FieldWidth, fh = w.A().FieldHeight;
    if (t + c <= 0) return;
    const double f = RoundEven(std::min(RoundEven(fh / (t + c)) - 1, RoundEven(fw / (t + c)) - 1));
    const double rings = std::floor(f / 2); // f rounded down to even, halved
    for (int i = 1; i <= rings; ++i) {
        // The walls join into one spiral. With c 1000 and a square field of 9000, the top of ring
        // 1 runs from x 0 to 8000 at y 1000, while its left wall at x 1000 starts at y 2000 and
        // leaves a way in. The top of ring 2 starts at that same corner.
        AddObstacle(w, float(c * (i - 1)), float(c * i), float(fw - (2 * i - 1) * c), float(t));
        AddObstacle(w, float(c * i), float(fh - c * i), float(fw - (2 * i * c - t)), float(t));
        AddObstacle(w, float(fw - c * i), float(c * i), float(t), float(fh - 2 * i * c));
        AddObstacle(w, float(c * i), float((i + 1) * c), float(t), float(fh - (2 * i + 1) * c));
    }
}

void MakePolarIce(World& w) {
    SimSettings& s = w.A();
    const double fw = s.FieldWidth, fh = s.FieldHeight;
    // Nine equal shapes lie exactly on top of each other, at rest until DriftObstacles gives them
    // their own random speeds.
    for (int k = 0; k < 9; ++k)
        AddObstacle(w, float(fw / 4), float(fh / 4), float(fw / 2), float(fh / 2));
    // The pile drifts apart.
    s.ShapeDriftRate = 20;
    s.ShapesDriftHorizontal = kTrue;
    s.ShapesDriftVertical = kTrue;
}

void MakeTrashCompactor(World& w) {
    const SimSettings& s = w.A();
    const double fw = s.FieldWidth, fh = s.FieldHeight;
    // Two tall walls just outside the left and right edges, each one twip into the field.
    const int a = AddObstacle(w, -999, float(-0.1 * fh), 1000, float(1.2 * fh));
    const int b = AddObstacle(w, float(fw - 1), float(-0.1 * fh), 1000, float(1.2 * fh));
    // A full table stores -1 here, which StepTrashCompactor refuses. Walls from an earlier call
    // lose their role and go on as ordinary shapes.
    w.CompactorWallA = static_cast<int16_t>(a);
    w.CompactorWallB = static_cast<int16_t>(b);
    const float speed = float(s.ShapeDriftRate * 0.1);
    // AddObstacle leaves shapes at rest, so the speeds come afterwards; the opposite signs close
    // the walls in.
    if (a > 0) w.ObstacleTable[a].vel.x = speed;
    if (b > 0) w.ObstacleTable[b].vel.x = -speed;
}

} // namespace ostrel
