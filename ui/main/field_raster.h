// Plain integer drawing straight into a 32-bit image: discs, rings, arcs of rings, thick lines
// and dots, without antialiasing, clipped to the image. The field draws a thousand robots a
// frame with these; going through Qt's paths for every circle cost more than the cycle itself.
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// The pixels of ring outlines, worked out once per radius and width and kept across frames.
class RingCache {
  public:
    struct Pixel {
        int16_t dx, dy;
        uint16_t angle; // counter-clockwise from +x, in 65536ths of a turn
    };
    // The outline of a circle of radius r8 / 8 pixels about a pixel corner, sorted by angle,
    // and where each 256th of a turn begins in it, so that an arc from angle 0 is found
    // without a search.
    struct Outline {
        std::vector<Pixel> pixels;
        // The index of the first pixel at or past angle 256 b, for b up to a whole turn.
        uint32_t start[257];
        // The pixels of the arc from angle 0 through `end` (65536ths of a turn) included.
        size_t Through(uint32_t end) const {
            if (end >= 65535) return pixels.size();
            size_t k = start[end >> 8];
            while (k < pixels.size() && pixels[k].angle <= end)
                ++k;
            return k;
        }
    };
    // Null for rings too large to keep.
    const Outline* Ring(int r8, int lineWidth);
    // The rows of the same circle: the outline's outer span and, inside it, the span left
    // inside the outline (empty when last < first), in pixels from the corner.
    struct Row {
        int16_t dy, outFirst, outLast, inFirst, inLast;
    };
    const std::vector<Row>* Rows(int r8, int lineWidth);

    // How far from the corner, in whole pixels, a kept ring's pixels may lie at most.
    static int Reach(int r8, int lineWidth) { return (r8 + 4 * std::max(1, lineWidth) + 7) / 8 + 3; }

  private:
    // The slot of a ring kept by its size in eighths of a pixel and its pen, or -1.
    static int SlotOf(int r8, int lineWidth);
    static std::unique_ptr<Outline> MakeRing(int r8, int lineWidth);
    static std::unique_ptr<std::vector<Row>> MakeRows(int r8, int lineWidth);
    // A frame looks up seven gauges for each of a thousand robots: the kept rings are found by
    // index, not by hashing.
    std::vector<std::unique_ptr<Outline>> rings_;
    std::vector<std::unique_ptr<std::vector<Row>>> rows_;
    int ringCount_ = 0, rowCount_ = 0;
};

class FieldRaster {
  public:
    // `image` must be 32 bits per pixel (RGB32 or ARGB32) and outlive the raster.
    explicit FieldRaster(QImage& image, RingCache* rings = nullptr);

    // Coordinates are in pixels; a pixel's centre is at (i + 0.5, j + 0.5). Colours are 0xRRGGBB.
    // Every pixel whose centre lies within `r` of (cx, cy).
    void Disc(double cx, double cy, double r, uint32_t rgb);
    // A circle's outline `lineWidth` wide, centred on radius `r`, optionally filled inside
    // with `fill` first.
    void Circle(double cx, double cy, double r, int lineWidth, uint32_t rgb, bool filled, uint32_t fill);
    // The part of the outline from angle `from` counter-clockwise through `sweep` (radians; the
    // screen's y grows downward, so counter-clockwise is toward -y).
    void Arc(double cx, double cy, double r, int lineWidth, uint32_t rgb, double from, double sweep);
    // A line `lineWidth` wide with round ends.
    void Line(double x1, double y1, double x2, double y2, int lineWidth, uint32_t rgb);
    // A point drawn with a round pen `lineWidth` wide.
    void Dot(double x, double y, int lineWidth, uint32_t rgb);

  private:
    // Pixels a to b of a row, both included; short runs are most of a frame.
    static void FillRun(uint32_t* p, int a, int b, uint32_t argb) {
        for (int i = a; i <= b; ++i)
            p[i] = argb;
    }
    // Pixels x0 to x1 of row y, clipped to the image.
    void Span(int y, int x0, int x1, uint32_t argb) {
        if (y < 0 || y >= h_) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w_ - 1);
        if (x0 <= x1) FillRun(row(y), x0, x1, argb);
    }
    void ThinLine(double x1, double y1, double x2, double y2, int width, uint32_t argb);
    template <int Width>
    static void Walk(uint32_t* p, qsizetype step, qsizetype dx, qsizetype dy, int ex, int ey, uint32_t argb);
    void Plot(int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) row(y)[x] = argb;
    }
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(bits_ + qsizetype(y) * stride_); }

    RingCache* rings_;
    uchar* bits_;
    qsizetype stride_;
    int w_, h_;
};

} // namespace ostrel
