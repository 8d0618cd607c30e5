// The state of one graph window without its window: named coloured series over a ring of
// 1001 points, the legend texts, the scale and the saved geometry. The window draws through
// a GraphCanvas; headless, the same bookkeeping runs with no drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct World;

constexpr int kGraphPoints = 1001;   // points 0..1000
constexpr int kGraphColumns = 66;    // columns 0..65; 65 is the scratch column
constexpr int kGraphMaxSeries = 65;  // columns 0..64 hold series
constexpr float kTwipsPerPixel = 15; // the drawing is laid out in twips

// The captions of graph kinds 1..15 (entry 0 empty).
extern const std::array<const char*, 16> kGraphCaptions;
// The kind whose caption equals `caption`, 0 for any other caption.
int GraphKindFromCaption(const std::string& caption);
// The general form of a single-precision number: at most seven significant digits.
std::string GeneralNumber(float v);
// The legend text of a new series: the name without ".txt", cut to 25 characters and "..."
// from 29 characters on.
std::string LegendCaptionOnAdd(const std::string& name);
// The legend text after activation: cut to 25 characters, "..." and the last 4 above 32.
std::string LegendCaptionOnActivate(const std::string& name);

// What a redraw draws, in twips. The window draws on its persistent surface.
class GraphCanvas {
  public:
    virtual ~GraphCanvas() = default;
    virtual void Clear() = 0;
    virtual void Line(float x1, float y1, float x2, float y2, int32_t color) = 0;
    virtual void Dot(float x, float y, int32_t color) = 0;
    // The drawing and the legend texts are complete: show them.
    virtual void RedrawDone() {}
    // The window's top, left, height and width in twips, saved after a point or a resize.
    virtual void Geometry(int32_t& top, int32_t& left, int32_t& height, int32_t& width) {
        (void)top;
        (void)left;
        (void)height;
        (void)width;
    }
};

struct GraphRow {
    std::string seriesName; // the key, exactly as fed; empty for a free row
    int32_t seriesColor = 0;
    float seriesSum = 0;
    std::string label;    // Label1: the name label
    std::string value;    // popnum: the newest value (also the name label's tooltip)
    bool visible = false; // the row's three controls are shown
};

struct GraphBox {
    float left = 120, top = 20, width = 3100, height = 3150;
};

class GraphModel {
  public:
    GraphModel();

    std::string caption;
    GraphCanvas* canvas = nullptr;

    // The ring: pointValues(p, s).
    float& Value(int p, int s) { return pointValues_[static_cast<size_t>(p) * kGraphColumns + s]; }
    float Value(int p, int s) const { return pointValues_[static_cast<size_t>(p) * kGraphColumns + s]; }
    std::array<GraphRow, kGraphColumns> rows;
    int16_t currentPoint = 0;
    uint8_t seriesCount = 0;
    float scaleMax = 0;
    int32_t savedTop = 0, savedLeft = 0, savedWidth = 0, savedHeight = 0;
    GraphBox box; // Riquadro, the plot box (twips)
    // The reference labels: captions and places (twips).
    std::array<std::string, 2> yLab;
    std::array<float, 2> yLabTop{};
    float yLabLeft = 0;
    std::string xLabel;

    int Kind() const { return GraphKindFromCaption(caption); }
    // The newest complete point: the one before currentPoint.
    int NewestPoint() const { return currentPoint == 0 ? kGraphPoints - 1 : currentPoint - 1; }

    void ResetGraph();
    void SetValues(World& w, const std::string& name, float value);
    void NewPoints(int16_t chartInterval);
    void RedrawGraph(int16_t chartInterval);
    int AddSeries(const std::string& name, int32_t colour);
    void DelSeries(int n);
    void SwapSeries(int i, int t);
    void ReorderSeries();
    // The load's defaults: size 6500 x 4000 when none was saved, the first XLabel text.
    void Load(int16_t chartInterval);
    // The layout of a resize to a window of `height` x `width` twips; false (and nothing
    // changes) when the window is 900 high or less, or 3000 wide or less.
    bool Layout(float height, float width);
    // The legend texts each time the window becomes active.
    void Activate();
    void SaveGeometry();

  private:
    void DrawAxes(float max);
    std::vector<float> pointValues_;
};

} // namespace ostrel
