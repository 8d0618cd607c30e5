// The field raster's primitives against the routines they were first written as: the faster
// forms must set exactly the same pixels, over a table of sizes, pens, angles and positions
// that reach every edge of the image.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/numeric.h"
#include "ui/main/field_raster.h"

namespace ostrel {
namespace reference {

// The first, plain forms, kept as they were.
// The pixels of ring outlines, worked out once per radius and width and kept across frames.
class RingCache {
  public:
    struct Pixel {
        int16_t dx, dy;
        uint16_t angle; // counter-clockwise from +x, in 65536ths of a turn
    };
    // The outline of a circle of radius r8 / 8 pixels about a pixel corner, sorted by angle;
    // null for rings too large to keep.
    const std::vector<Pixel>* Ring(int r8, int lineWidth);
    // The rows of the same circle: the outline's outer span and, inside it, the span left
    // inside the outline (empty when last < first), in pixels from the corner.
    struct Row {
        int16_t dy, outFirst, outLast, inFirst, inLast;
    };
    const std::vector<Row>* Rows(int r8, int lineWidth);

  private:
    static bool KeyOf(int r8, int& lineWidth, uint32_t& key);
    std::unordered_map<uint32_t, std::vector<Pixel>> rings_;
    std::unordered_map<uint32_t, std::vector<Row>> rows_;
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
    void Span(int y, int x0, int x1, uint32_t argb);
    void ThinLine(double x1, double y1, double x2, double y2, int width, uint32_t argb);
    void Plot(int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) row(y)[x] = argb;
    }
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(bits_ + qsizetype(y) * stride_); }

    RingCache* rings_;
    uchar* bits_;
    qsizetype stride_;
    int w_, h_;
};

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// Qt's aliased drawing hits a pixel when the shape covers its top-left corner; the raster
// tests pixel centres, so it takes every coordinate half a pixel further on.
constexpr double kHalf = 0.5;

// floor and round without a library call, for values that fit an int (callers clip first).
int FloorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
double RoundHalfUp(double v) {
    return std::abs(v) < 1e9 ? FloorInt(v + 0.5) : v;
}

// A pixel index from a coordinate, held inside [lo, hi] before the conversion so that a
// coordinate far outside the image (or not a number) cannot overflow it.
int Index(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

// The pixels whose centres lie in [lo, hi].
int First(double lo, int bound) {
    return Index(std::ceil(lo - 0.5), -1, bound);
}
int Last(double hi, int bound) {
    return Index(std::floor(hi - 0.5), -1, bound);
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// The x values with lo <= c x + k <= hi, intersected into [a, b]; `inv` is 1 / c.
void Clip(double c, double inv, double k, double lo, double hi, double& a, double& b) {
    if (std::abs(c) < 1e-12) {
        if (k < lo || k > hi) b = a - 1;
        return;
    }
    double x0 = (lo - k) * inv, x1 = (hi - k) * inv;
    if (x0 > x1) std::swap(x0, x1);
    a = std::max(a, x0);
    b = std::min(b, x1);
}

} // namespace

// The key of a ring kept by its size in eighths of a pixel and its pen, or false for a ring that
// is not kept: larger rings are few in a frame (a close view shows few robots) and are drawn row
// by row.
bool RingCache::KeyOf(int r8, int& lineWidth, uint32_t& key) {
    if (r8 < 0 || r8 > 64 * 8 || lineWidth > 16) return false;
    lineWidth = std::max(1, lineWidth);
    key = uint32_t(r8) << 8 | uint32_t(lineWidth);
    return true;
}

const std::vector<RingCache::Pixel>* RingCache::Ring(int r8, int lineWidth) {
    uint32_t key = 0;
    if (!KeyOf(r8, lineWidth, key)) return nullptr;
    auto it = rings_.find(key);
    if (it != rings_.end()) return &it->second;
    if (rings_.size() > 4096) rings_.clear();
    const double r = r8 / 8.0, half = lineWidth / 2.0;
    const double ro = r + half, ri = std::max(0.0, r - half);
    std::vector<Pixel> px;
    const int n = int(std::ceil(ro)) + 1;
    for (int j = -n; j <= n; ++j) {
        for (int i = -n; i <= n; ++i) {
            const double x = i + 0.5, y = j + 0.5, d2 = x * x + y * y;
            if (d2 > ro * ro || (ri > 0 && d2 < ri * ri)) continue;
            double a = std::atan2(-y, x);
            if (a < 0) a += kTwoPi;
            const auto angle = uint16_t(std::min(65535.0, a / (kTwoPi)*65536.0));
            px.push_back({int16_t(i), int16_t(j), angle});
        }
    }
    std::sort(px.begin(), px.end(), [](const Pixel& a, const Pixel& b) { return a.angle < b.angle; });
    return &rings_.emplace(key, std::move(px)).first->second;
}

const std::vector<RingCache::Row>* RingCache::Rows(int r8, int lineWidth) {
    uint32_t key = 0;
    if (!KeyOf(r8, lineWidth, key)) return nullptr;
    auto it = rows_.find(key);
    if (it != rows_.end()) return &it->second;
    if (rows_.size() > 4096) rows_.clear();
    const double r = r8 / 8.0, half = lineWidth / 2.0;
    const double ro = r + half, ri = r - half;
    std::vector<Row> rows;
    const int n = int(std::ceil(ro)) + 1;
    for (int j = -n; j <= n; ++j) {
        const double dy = j + 0.5;
        const double qo = ro * ro - dy * dy;
        if (qo < 0) continue;
        const double ho = std::sqrt(qo);
        Row row{int16_t(j), int16_t(std::ceil(-ho - 0.5)), int16_t(std::floor(ho - 0.5)), 1, 0};
        const double qi = ri * ri - dy * dy;
        if (ri > 0 && qi > 0) {
            const double hi = std::sqrt(qi);
            row.inFirst = int16_t(std::ceil(-hi - 0.5));
            row.inLast = int16_t(std::floor(hi - 0.5));
        }
        rows.push_back(row);
    }
    return &rows_.emplace(key, std::move(rows)).first->second;
}

FieldRaster::FieldRaster(QImage& image, RingCache* rings)
    : rings_(rings), bits_(image.bits()), stride_(image.bytesPerLine()), w_(image.width()),
      h_(image.height()) {}

void FieldRaster::Span(int y, int x0, int x1, uint32_t argb) {
    if (y < 0 || y >= h_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_ - 1);
    if (x0 > x1) return;
    std::fill(row(y) + x0, row(y) + x1 + 1, argb);
}

void FieldRaster::Disc(double cx, double cy, double r, uint32_t rgb) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(r >= 0)) return;
    cx += kHalf;
    cy += kHalf;
    const uint32_t c = kOpaque | rgb;
    const int y0 = First(cy - r, h_), y1 = Last(cy + r, h_);
    for (int j = std::max(y0, 0); j <= y1 && j < h_; ++j) {
        const double dy = j + 0.5 - cy;
        const double q = r * r - dy * dy;
        if (q < 0) continue;
        const double hw = std::sqrt(q);
        Span(j, First(cx - hw, w_), Last(cx + hw, w_), c);
    }
}

// Circles and arcs are centred on the nearest pixel corner, so that a robot's body and its
// gauges, kept as rings about a corner, meet exactly.
void FieldRaster::Circle(double cx, double cy, double r, int lineWidth, uint32_t rgb, bool filled,
                         uint32_t fill) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(r >= 0)) return;
    cx += kHalf;
    cy += kHalf;
    cx = RoundHalfUp(cx);
    cy = RoundHalfUp(cy);
    const uint32_t c = kOpaque | rgb, f = kOpaque | fill;
    if (const auto* rows = rings_ && std::abs(cx) < 1e6 && std::abs(cy) < 1e6
                               ? rings_->Rows(r < 1e4 ? FloorInt(r * 8 + 0.5) : -1, lineWidth)
                               : nullptr) {
        const int x0 = int(cx), y0 = int(cy);
        for (const RingCache::Row& q : *rows) {
            const int y = y0 + q.dy;
            if (q.inFirst > q.inLast) {
                Span(y, x0 + q.outFirst, x0 + q.outLast, c);
                continue;
            }
            Span(y, x0 + q.outFirst, x0 + q.inFirst - 1, c);
            Span(y, x0 + q.inLast + 1, x0 + q.outLast, c);
            if (filled) Span(y, x0 + q.inFirst, x0 + q.inLast, f);
        }
        return;
    }
    const double half = std::max(1, lineWidth) / 2.0;
    const double ro = r + half, ri = r - half;
    const int y0 = First(cy - ro, h_), y1 = Last(cy + ro, h_);
    for (int j = std::max(y0, 0); j <= y1 && j < h_; ++j) {
        const double dy = j + 0.5 - cy;
        const double qo = ro * ro - dy * dy;
        if (qo < 0) continue;
        const double ho = std::sqrt(qo);
        const double qi = ri * ri - dy * dy;
        if (ri <= 0 || qi <= 0) {
            Span(j, First(cx - ho, w_), Last(cx + ho, w_), c);
            continue;
        }
        const double hi = std::sqrt(qi);
        // The band's left and right pieces, and the inside between them.
        const int inFirst = First(cx - hi, w_), inLast = Last(cx + hi, w_);
        Span(j, First(cx - ho, w_), inFirst - 1, c);
        Span(j, inLast + 1, Last(cx + ho, w_), c);
        if (filled) Span(j, inFirst, inLast, f);
    }
}

void FieldRaster::Arc(double cx, double cy, double r, int lineWidth, uint32_t rgb, double from,
                      double sweep) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(r >= 0) || !std::isfinite(from) || !(sweep > 0)) return;
    cx += kHalf;
    cy += kHalf;
    const uint32_t c = kOpaque | rgb;
    cx = RoundHalfUp(cx);
    cy = RoundHalfUp(cy);
    const std::vector<RingCache::Pixel>* ring =
        from == 0 && rings_ && std::abs(cx) < 1e6 && std::abs(cy) < 1e6
            ? rings_->Ring(r < 1e4 ? FloorInt(r * 8 + 0.5) : -1, lineWidth)
            : nullptr;
    if (ring) {
        // The ring's pixels in angle order: the arc is the first of them up to the sweep.
        const double end = std::min(sweep / (kTwoPi), 1.0) * 65536.0;
        const int x0 = int(cx), y0 = int(cy);
        for (const RingCache::Pixel& q : *ring) {
            if (q.angle > end) break;
            Plot(x0 + q.dx, y0 + q.dy, c);
        }
        return;
    }
    const double half = std::max(1, lineWidth) / 2.0;
    const double ro = r + half, ri = std::max(0.0, r - half);
    // Directions of the two ends, y upward.
    const double sx = std::cos(from), sy = std::sin(from);
    const double ex = std::cos(from + sweep), ey = std::sin(from + sweep);
    const bool wide = sweep > kPi;
    const auto inside = [&](double px, double py) {
        if (!wide) return Cross(sx, sy, px, py) >= 0 && Cross(px, py, ex, ey) >= 0;
        // More than half a turn: everything but the narrow gap from the end back to the start.
        return !(Cross(ex, ey, px, py) > 0 && Cross(px, py, sx, sy) > 0);
    };
    const int y0 = First(cy - ro, h_), y1 = Last(cy + ro, h_);
    for (int j = std::max(y0, 0); j <= y1 && j < h_; ++j) {
        const double dy = j + 0.5 - cy;
        const double qo = ro * ro - dy * dy;
        if (qo < 0) continue;
        const double ho = std::sqrt(qo);
        const double qi = ri * ri - dy * dy;
        const double hi = qi > 0 ? std::sqrt(qi) : -1;
        const int a = std::max(First(cx - ho, w_), 0), b = std::min(Last(cx + ho, w_), w_ - 1);
        uint32_t* line = row(j);
        for (int i = a; i <= b; ++i) {
            const double dx = i + 0.5 - cx;
            if (hi >= 0 && std::abs(dx) < hi) {
                i = std::max(i, Last(cx + hi, w_)); // over the inside
                continue;
            }
            if (inside(dx, -dy)) line[i] = c;
        }
    }
}

void FieldRaster::Line(double x1, double y1, double x2, double y2, int lineWidth, uint32_t rgb) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    x1 += kHalf;
    y1 += kHalf;
    x2 += kHalf;
    y2 += kHalf;
    // A line of no length draws nothing, as Qt's does.
    if (x1 == x2 && y1 == y2) return;
    const uint32_t c = kOpaque | rgb;
    if (lineWidth <= 3) {
        ThinLine(x1, y1, x2, y2, std::max(1, lineWidth), c);
        return;
    }
    const double hw = std::max(1, lineWidth) / 2.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    const double invDx = dx != 0 ? 1 / dx : 0, invDy = dy != 0 ? 1 / dy : 0;
    const int j0 = First(std::min(y1, y2) - hw, h_), j1 = Last(std::max(y1, y2) + hw, h_);
    for (int j = std::max(j0, 0); j <= j1 && j < h_; ++j) {
        const double yc = j + 0.5;
        // The row meets the stroke (a band with round ends, convex) in one interval: the union
        // of what it meets of the band and of the two end discs.
        double lo = 1e300, hi = -1e300;
        const auto disc = [&](double ax, double ay) {
            const double q = hw * hw - (yc - ay) * (yc - ay);
            if (q < 0) return;
            const double h = std::sqrt(q);
            lo = std::min(lo, ax - h);
            hi = std::max(hi, ax + h);
        };
        disc(x1, y1);
        disc(x2, y2);
        if (len > 1e-9) {
            double a = -1e300, b = 1e300;
            Clip(dx, invDx, -x1 * dx + (yc - y1) * dy, 0, len2, a, b);
            Clip(dy, invDy, -x1 * dy - (yc - y1) * dx, -hw * len, hw * len, a, b);
            if (a <= b) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        }
        if (lo <= hi) Span(j, First(lo, w_), Last(hi, w_), c);
    }
}

// A square of the pen's width a step along the longer axis (for pens this thin the round
// ends differ from it by a pixel at most), the segment first cut to the image.
void FieldRaster::ThinLine(double x1, double y1, double x2, double y2, int width, uint32_t argb) {
    // Liang-Barsky against the image with a pixel to spare.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const auto cut = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double m = width + 1;
    const auto within = [&](double x, double y) { return x >= m && y >= m && x < w_ - m && y < h_ - m; };
    // Most lines lie wholly inside: their pixels need no test.
    const bool inside = within(x1, y1) && within(x2, y2);
    if (!inside && (!cut(-dx, x1 + m) || !cut(dx, w_ + m - x1) || !cut(-dy, y1 + m) || !cut(dy, h_ + m - y1)))
        return;
    const int lo = -(width / 2), hi = width - 1 - width / 2;
    int ax = FloorInt(x1 + t0 * dx), ay = FloorInt(y1 + t0 * dy);
    const int bx = FloorInt(x1 + t1 * dx), by = FloorInt(y1 + t1 * dy);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int err = ex + ey;
    for (;;) {
        if (inside) {
            for (int v = lo; v <= hi; ++v) {
                uint32_t* p = row(ay + v) + ax;
                for (int u = lo; u <= hi; ++u)
                    p[u] = argb;
            }
        } else if (width == 1) {
            Plot(ax, ay, argb);
        } else {
            for (int v = lo; v <= hi; ++v)
                Span(ay + v, ax + lo, ax + hi, argb);
        }
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            ax += sx;
        }
        if (e2 <= ex) {
            err += ex;
            ay += sy;
        }
    }
}

void FieldRaster::Dot(double x, double y, int lineWidth, uint32_t rgb) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x += kHalf;
    y += kHalf;
    if (lineWidth <= 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Plot(int(x), int(y), kOpaque | rgb);
        return;
    }
    if (lineWidth <= 3) {
        // As the thin lines: a square of the pen's width.
        const int lo = -(lineWidth / 2), hi = lineWidth - 1 - lineWidth / 2;
        if (std::abs(x) > 1e9 || std::abs(y) > 1e9) return;
        const int px = FloorInt(x), py = FloorInt(y);
        for (int v = lo; v <= hi; ++v)
            Span(py + v, px + lo, px + hi, kOpaque | rgb);
        return;
    }
    Disc(x, y, lineWidth / 2.0, rgb);
}

} // namespace reference

namespace {

// A repeatable stream of cases: coordinates from a little outside the image to a little past
// it, half of them on eighths of a pixel so that edges fall exactly on pixel centres.
struct Cases {
    uint32_t seed = 2024;
    double Next(double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        const double v = lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
        return (seed & 1) ? std::round(v * 8) / 8 : v;
    }
    int Int(int lo, int hi) { return int(Next(lo, hi + 0.999)); }
};

// The same drawing by the reference and by the raster, each on an image of its own, with
// and without kept rings.
template <class Draw, class DrawRef>
void ExpectSamePixels(int w, int h, bool cached, Draw draw, DrawRef drawRef, const char* what, int n) {
    QImage a(w, h, QImage::Format_RGB32), b(w, h, QImage::Format_RGB32);
    a.fill(0x123456);
    b.fill(0x123456);
    RingCache rings;
    reference::RingCache refRings;
    FieldRaster ra(a, cached ? &rings : nullptr);
    reference::FieldRaster rb(b, cached ? &refRings : nullptr);
    draw(ra);
    drawRef(rb);
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (pa[x] != pb[x]) {
                ADD_FAILURE() << what << " case " << n << (cached ? " (kept rings)" : "") << " differs at "
                              << x << "," << y;
                return;
            }
    }
}

constexpr int kCases = 3000;
constexpr uint32_t kInk = 0xC08040, kFill = 0x204060;

// A ring of case n about the image: mostly small, every tenth one large, every seventh with a
// thick pen.
struct Ring {
    double x, y, r;
    int pen;
};
Ring NextRing(Cases& c, int n) {
    Ring g;
    g.x = c.Next(-30, 130);
    g.y = c.Next(-30, 90);
    g.r = n % 10 == 0 ? c.Next(40, 90) : c.Next(0, 30);
    g.pen = c.Int(1, n % 7 == 0 ? 20 : 6);
    return g;
}

// ExpectSamePixels without and with the kept rings, for one drawing given to both rasters.
template <typename Draw> void ExpectSamePixelsBothWays(Draw draw, const char* what, int n) {
    for (bool cached : {false, true})
        ExpectSamePixels(97, 61, cached, draw, draw, what, n);
}

TEST(FieldRasterTest, DiscsAsBefore) {
    Cases c;
    for (int n = 0; n < kCases; ++n) {
        const double x = c.Next(-30, 130), y = c.Next(-30, 90), r = c.Next(0, 40);
        const auto draw = [&](auto& f) { f.Disc(x, y, r, kInk); };
        ExpectSamePixels(97, 61, false, draw, draw, "disc", n);
    }
}

TEST(FieldRasterTest, CirclesAsBefore) {
    Cases c;
    for (int n = 0; n < kCases; ++n) {
        const Ring g = NextRing(c, n);
        const bool filled = n % 2 == 0;
        ExpectSamePixelsBothWays([&](auto& f) { f.Circle(g.x, g.y, g.r, g.pen, kInk, filled, kFill); },
                                 "circle", n);
    }
}

TEST(FieldRasterTest, ArcsAsBefore) {
    Cases c;
    for (int n = 0; n < kCases; ++n) {
        const Ring g = NextRing(c, n);
        // The gauges start at 0 and end short of a whole turn; other arcs start anywhere.
        const double from = n % 3 == 0 ? c.Next(-7, 7) : 0;
        const double sweep = n % 11 == 0 ? c.Next(6, 7) : c.Next(0, kTwoPi);
        ExpectSamePixelsBothWays([&](auto& f) { f.Arc(g.x, g.y, g.r, g.pen, kInk, from, sweep); }, "arc", n);
    }
}

TEST(FieldRasterTest, LinesAsBefore) {
    Cases c;
    for (int n = 0; n < kCases; ++n) {
        // Short lines about the image, and every tenth one long enough to cross it.
        const double span = n % 10 == 0 ? 400 : 40;
        const double x1 = c.Next(-30, 130), y1 = c.Next(-30, 90);
        double x2 = x1 + c.Next(-span, span), y2 = y1 + c.Next(-span, span);
        if (n % 13 == 0) x2 = x1; // upright
        if (n % 17 == 0) y2 = y1; // level
        const int pen = n % 5 == 0 ? c.Int(4, 24) : c.Int(0, 3);
        const auto draw = [&](auto& f) { f.Line(x1, y1, x2, y2, pen, kInk); };
        ExpectSamePixels(97, 61, false, draw, draw, "line", n);
    }
}

TEST(FieldRasterTest, DotsAsBefore) {
    Cases c;
    for (int n = 0; n < kCases; ++n) {
        const double x = c.Next(-10, 107), y = c.Next(-10, 71);
        const int pen = c.Int(0, 8);
        const auto draw = [&](auto& f) { f.Dot(x, y, pen, kInk); };
        ExpectSamePixels(97, 61, false, draw, draw, "dot", n);
    }
}

// Values no view should give still draw what they drew, or nothing, and stay inside the image.
TEST(FieldRasterTest, FarAndBrokenValuesAsBefore) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const double values[] = {-1e12, -1e7, -70000.5, -0.5, 0, 0.5, 48.25, 70000.5, 1e7, 1e12, nan, inf, -inf};
    int n = 0;
    for (double a : values)
        for (double b : values) {
            ++n;
            ExpectSamePixelsBothWays(
                [&](auto& f) {
                    f.Circle(a, b, 20, 3, kInk, true, kFill);
                    f.Circle(40, 30, std::abs(a), 2, kInk, true, kFill);
                    f.Arc(a, b, 10, 2, kInk, 0, 3);
                    f.Arc(40, 30, std::abs(b), 1, kInk, 0, 6);
                    f.Line(a, b, 40, 30, 1, kInk);
                    f.Line(40, 30, a, b, 2, kInk);
                    f.Line(a, 20, b, 40, 6, kInk);
                    f.Dot(a, b, 2, kInk);
                },
                "far values", n);
        }
}

} // namespace
} // namespace ostrel
