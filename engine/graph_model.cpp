/*
 * Keeps a graph's series in a ring of points and redraws them as lines with a legend. SetValues
 * writes into the current point, creating a series for a new name; NewPoints then closes that
 * point, clears the next one and redraws. Column s of the ring and rows[s] describe the same
 * series, so sorting and deleting must move both together. A redraw also changes state: it sorts
 * the series, drops idle ones when there are many and sets the scale for the next redraw.
 */
#include "engine/graph_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/random.h"
#include "engine/world.h"

namespace ostrel {

const std::array<const char*, 16> kGraphCaptions = {
    "",
    "Populations",
    "Mutations (Species Average)",
    "Average Age (hundreds of cycles)",
    "Offspring (Species Average)",
    "Energy (Species Average)",
    "DNA length (Species Average)",
    "DNA Cond statements (Species Average)",
    "Mutations/DNA len (Species Average)",
    "Total Energy/Species (x1000)",
    "Dynamic Costs",
    "Species Diversity",
    "Internet Species Populations",
    "Internet Sim Populations",
    "Genetic Distance (Maximum)",
    "Generational Distance (Maximum)",
};

// The caption text acts as a key: SetValues picks its colour rule by the kind found here, so a
// graph with a changed caption counts as kind 0.
int GraphKindFromCaption(const std::string& caption) {
    for (int k = 1; k <= 15; ++k)
        if (caption == kGraphCaptions[k]) return k;
    return 0;
}

std::string GeneralNumber(float v) {
    // Negative zero also compares equal to 0 and so prints without a sign. A larger value such as
    // 12345678 comes out as 1.234568E+07.
    if (v == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}

namespace {

std::string WithoutTxt(const std::string& name) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

// A redraw that meets a coordinate it cannot draw ends there.
struct RedrawFailed {};

float Checked(float v) {
    if (!std::isfinite(v)) throw RedrawFailed{};
    return v;
}

} // namespace

std::string LegendCaptionOnAdd(const std::string& name) {
    std::string s = WithoutTxt(name);
    if (s.size() >= 29) s = s.substr(0, 25) + "...";
    return s;
}

std::string LegendCaptionOnActivate(const std::string& name) {
    std::string s = WithoutTxt(name);
    // A name of 33 characters becomes 25 + 3 + 4 = 32, so a shortened text is never longer than
    // the longest uncut one.
    if (s.size() > 32) s = s.substr(0, 25) + "..." + s.substr(s.size() - 4);
    return s;
}

GraphModel::GraphModel() : pointValues_(static_cast<size_t>(kGraphPoints) * kGraphColumns, 0.0f) {}

void GraphModel::ResetGraph() {
    std::fill(pointValues_.begin(), pointValues_.end(), 0.0f);
    for (GraphRow& r : rows) {
        r.seriesColor = 0;
        r.seriesName.clear();
        r.visible = false;
    }
    currentPoint = 0;
    seriesCount = 0;
}

void GraphModel::SetValues(World& w, const std::string& name, float value) {
    // NewPoints has already zeroed this point, so a skipped zero still reads as 0, and a name with
    // nothing to show does not use up a series.
    if (value == 0) return;
    int i = 0;
    while (i < seriesCount && i < kGraphMaxSeries && rows[i].seriesName != name)
        ++i;
    if (i < kGraphMaxSeries && i < seriesCount) {
        Value(currentPoint, i) = value;
        return;
    }
    int32_t colour = 0;
    const int kind = Kind();
    if (kind == 10 || kind == 13) {
        const int32_t r = static_cast<int32_t>(RandomInRange(w.rng, 100, 255));
        const int32_t g = static_cast<int32_t>(RandomInRange(w.rng, 100, 255));
        const int32_t b = static_cast<int32_t>(RandomInRange(w.rng, 100, 255));
        // Red sits in the lowest byte: 100, 200 and 255 give 100 + 51200 + 16711680 = 16762980.
        colour = r + 256 * g + 65536 * b;
    } else {
        const SimSettings& s = w.A();
        bool found = false;
        const int species = std::min<int>(s.SpeciesCount, kSpeciesSlots);
        for (int k = 0; k < species && !found; ++k)
            if (s.Specie[k].Name == name) {
                colour = s.Specie[k].Color;
                found = true;
            }
        const int net = static_cast<int>(w.NetSpeciesTable.size());
        for (int k = 0; k < w.NetSpeciesCount && k < net && !found; ++k)
            if (w.NetSpeciesTable[k].Name == name) {
                colour = w.NetSpeciesTable[k].Color;
                found = true;
            }
        if (!found) {
            // The entry just past the used ones; with the table full the value is dropped.
            if (w.NetSpeciesCount < 0 || w.NetSpeciesCount >= net) return;
            colour = w.NetSpeciesTable[w.NetSpeciesCount].Color;
        }
    }
    AddSeries(name, colour);
    Value(currentPoint, seriesCount - 1) = value;
}

int GraphModel::AddSeries(const std::string& name, int32_t colour) {
    // With all 65 series in use, the newcomer takes over the last row, 64, instead of running into
    // the scratch column.
    if (seriesCount >= kGraphMaxSeries) seriesCount = kGraphMaxSeries - 1;
    GraphRow& r = rows[seriesCount];
    r.seriesName = name;
    r.label = LegendCaptionOnAdd(name);
    r.seriesColor = colour;
    r.visible = true;
    ++seriesCount;
    return seriesCount - 1;
}

void GraphModel::DelSeries(int n) {
    if (n < 0 || n >= seriesCount) return;
    if (n < seriesCount - 1) {
        // The last step reads one column past the series in use. With 65 series that is column 65,
        // which exists as the scratch column. The seriesSum fields are not moved, which matters to
        // the pruning in RedrawGraph.
        for (int a = n; a <= seriesCount - 1; ++a) {
            for (int p = 0; p < kGraphPoints; ++p)
                Value(p, a) = Value(p, a + 1);
            rows[a].label = rows[a + 1].label;
            rows[a].seriesColor = rows[a + 1].seriesColor;
            rows[a].value = rows[a + 1].value;
            rows[a].seriesName = rows[a + 1].seriesName;
        }
    }
    rows[seriesCount - 1].visible = false;
    rows[seriesCount - 1].seriesName.clear();
    --seriesCount;
}

void GraphModel::SwapSeries(int i, int t) {
    constexpr int scratch = kGraphColumns - 1;
    for (int p = 0; p < kGraphPoints; ++p) {
        Value(p, scratch) = Value(p, i);
        Value(p, i) = Value(p, t);
        Value(p, t) = Value(p, scratch);
    }
    std::swap(rows[i].label, rows[t].label);
    std::swap(rows[i].seriesColor, rows[t].seriesColor);
    std::swap(rows[i].value, rows[t].value);
    std::swap(rows[i].seriesName, rows[t].seriesName);
    // Activate shows every row that has a name, so the scratch row must not keep one.
    rows[scratch].seriesName.clear();
}

// Sorts by the newest complete point, largest first: 2, 5, 3 becomes 5, 2, 3 and then 5, 3, 2.
// Each swap moves whole columns, so the history stays with its series.
void GraphModel::ReorderSeries() {
    const int newest = NewestPoint();
    for (int i = 0; i < seriesCount; ++i)
        for (int t = i; t < seriesCount; ++t)
            if (Value(newest, i) < Value(newest, t)) SwapSeries(i, t);
}

void GraphModel::NewPoints(int16_t chartInterval) {
    // After point 1000 the ring starts again at 0. The new point still holds values from a full
    // lap ago, and they must be cleared because SetValues does not write zeros.
    currentPoint = static_cast<int16_t>(currentPoint >= kGraphPoints - 1 ? 0 : currentPoint + 1);
    for (int s = 0; s < kGraphMaxSeries; ++s)
        Value(currentPoint, s) = 0;
    RedrawGraph(chartInterval);
    SaveGeometry();
}

void GraphModel::SaveGeometry() {
    if (canvas) canvas->Geometry(savedTop, savedLeft, savedHeight, savedWidth);
}

void GraphModel::DrawAxes(float max) {
    const float a = std::floor(box.left);
    const float b = std::floor(box.top + box.height);
    // Units per value: with the default box and a max of 10 this is 315, which puts the middle
    // line at 3170 - 1575 = 1595, labelled 5.
    const float d = box.height / max;
    const float middle = Checked(b - d * max / 2);
    if (canvas) canvas->Line(a, middle, box.left + box.width, middle, 0);
    yLab[0] = GeneralNumber(max / 2);
    yLabLeft = a;
    yLabTop[0] = middle;
    if (canvas) canvas->Line(a, box.top, a + box.width, box.top, 0);
    yLab[1] = GeneralNumber(max);
    yLabTop[1] = box.top;
}

void GraphModel::RedrawGraph(int16_t chartInterval) {
    try {
        // The scale is the maximum found by the previous redraw, so a new peak fits only from the
        // next redraw on. The floor of 1 keeps it from being a zero divisor and replaces the -1000
        // left when there were no series.
        if (scaleMax < 1) scaleMax = 1;
        const float xstep = (box.width - 200) / kGraphPoints;
        const float yscale = (box.height - 200) / scaleMax;
        const float base = box.top + box.height - 50;
        const auto y = [&](float v) { return Checked(base - yscale * v); };
        if (canvas) canvas->Clear();
        DrawAxes(scaleMax);
        ReorderSeries();

        // The count before any pruning is kept, because DelSeries lowers seriesCount while both
        // limits further down must judge the number actually drawn.
        const int drawn = seriesCount;
        // The point after currentPoint is the oldest. The 1000 steps below run from it to the
        // newest complete point and leave out currentPoint, which is still being filled.
        const int oldest = currentPoint >= kGraphPoints - 1 ? 0 : currentPoint + 1;
        std::array<float, kGraphMaxSeries> penX{}, penY{};
        for (int s = 0; s < drawn; ++s) {
            const float y1 = y(Value(oldest, s));
            if (canvas) canvas->Dot(box.left + xstep, y1, rows[s].seriesColor);
            rows[s].seriesSum = 0;
            penX[s] = box.left;
            penY[s] = y1;
        }
        float runningMax = -1000;
        int q = oldest;
        for (int k = 2; k <= kGraphPoints; ++k) {
            const float x = box.left + k * xstep;
            for (int s = 0; s < drawn; ++s) {
                const float v = Value(q, s);
                const float yv = y(v);
                if (canvas) canvas->Line(penX[s], penY[s], x, yv, rows[s].seriesColor);
                penX[s] = x;
                penY[s] = yv;
                runningMax = std::max(runningMax, v);
                rows[s].seriesSum += v;
            }
            q = q >= kGraphPoints - 1 ? 0 : q + 1;
        }

        // The legend values are set before the pruning so that DelSeries can shift them along with
        // their rows.
        const int newest = NewestPoint();
        for (int s = 0; s < drawn; ++s)
            rows[s].value = GeneralNumber(Value(newest, s));

        // Above 10 series, those whose drawn points add up to 0 go. The loop runs downwards
        // because DelSeries shifts the higher rows but not their sums; the rows still to be
        // checked keep their own.
        if (drawn > 10)
            for (int s = seriesCount - 1; s >= 0; --s)
                if (rows[s].seriesSum == 0) DelSeries(s);
        // Above 50 series, a zero at the newest point is enough for removal, whatever the earlier
        // points hold.
        if (drawn > 50)
            for (int s = seriesCount - 1; s >= 0; --s)
                if (Value(newest, s) == 0) DelSeries(s);

        scaleMax = runningMax;
        xLabel = std::to_string(chartInterval) + " cycles per data point. " + std::to_string(currentPoint) +
                 " data points.";
    } catch (const RedrawFailed&) {
        // The next point redraws from the start.
    }
    // This is reached after a redraw that was cut short too, so the canvas is still told to show
    // what was drawn.
    if (canvas) canvas->RedrawDone();
}

void GraphModel::Load(int16_t chartInterval) {
    for (GraphRow& r : rows)
        r.visible = false;
    if (savedHeight == 0) savedHeight = 4000;
    if (savedWidth == 0) savedWidth = 6500;
    xLabel = std::to_string(chartInterval) + " cycles per data point";
}

bool GraphModel::Layout(float height, float width) {
    if (height <= 900 || width <= 3000) return false;
    box.top = 20;
    // A window of 4000 x 6500, the size Load falls back to, gives 3150 x 3100, the same as the
    // GraphBox defaults.
    box.height = height - 850;
    box.width = width - 3400;
    return true;
}

void GraphModel::Activate() {
    for (GraphRow& r : rows) {
        if (r.seriesName.empty()) continue;
        r.visible = true;
        r.label = LegendCaptionOnActivate(r.seriesName);
    }
}

} // namespace ostrel
