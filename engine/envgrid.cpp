#include "engine/envgrid.h"

#include <algorithm>

#include "engine/numeric.h"

namespace ostrel {

namespace {

constexpr int kDefaultCell = 4000;

int CellSize(const World& w) {
    const int size = w.A().EGridSize;
    return size == 0 ? kDefaultCell : size;
}

int32_t CellCount(int32_t fieldSize, int cellSize) {
    // Whole cells only; a grid bigger than any field the settings allow is not built.
    return std::clamp<int32_t>(RoundToInt32(double(fieldSize) / cellSize), 0, 32767);
}

} // namespace

void InitEgrid(World& w) {
    SimSettings& s = w.A();
    if (!s.EGridEnabled) {
        w.host->EgridMenuOff();
        return;
    }
    if (s.EGridSize == 0) s.EGridSize = 5000;
    // The menu knows three sizes; any other becomes the medium one, so 0 ends as 4000.
    if (s.EGridSize != 2500 && s.EGridSize != 4000 && s.EGridSize != 10000) s.EGridSize = kDefaultCell;
    w.host->SetEgridMenu(s.EGridSize);

    w.EGridCols = CellCount(s.FieldWidth, s.EGridSize);
    w.EGridRows = CellCount(s.FieldHeight, s.EGridSize);
    const size_t stride = size_t(w.EGridCols) + 1;
    w.EnvCells.assign(stride * (size_t(w.EGridRows) + 1), World::EnvCell{});
    for (int32_t i = 0; i < w.EGridCols; ++i) {
        for (int32_t j = 0; j < w.EGridRows; ++j) {
            World::EnvCell& c = w.EnvCells[size_t(i) + size_t(j) * stride];
            c.buoyancy = float(double(w.rng.Next()) * s.YGravity);
            c.brownian = float(double(w.rng.Next()) * s.BrownianMotion);
            c.friction = float(double(w.rng.Next()) * s.ZGravity);
        }
    }
}

int32_t EnvCellColumn(const World& w, Vector pos) {
    return RoundToInt32(double(pos.x) / CellSize(w));
}

int32_t EnvCellRow(const World& w, Vector pos) {
    return RoundToInt32(double(pos.y) / CellSize(w));
}

const World::EnvCell* EnvCellAt(const World& w, Vector pos) {
    if (w.EnvCells.empty()) return nullptr;
    // A position far outside the field uses the nearest border cell.
    const int32_t i = std::clamp(EnvCellColumn(w, pos), 0, w.EGridCols);
    const int32_t j = std::clamp(EnvCellRow(w, pos), 0, w.EGridRows);
    return &w.EnvCells[size_t(i) + size_t(j) * (size_t(w.EGridCols) + 1)];
}

} // namespace ostrel
