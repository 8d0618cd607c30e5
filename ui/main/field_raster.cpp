#include "ui/main/field_raster.h"

#include <algorithm>
#include <cmath>

#include "engine/numeric.h"

namespace ostrel {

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

// Larger rings are few in a frame (a close view shows few robots) and are drawn row by row.
constexpr int kMaxKeptR8 = 64 * 8, kMaxKeptPen = 16;
constexpr int kSlots = (kMaxKeptR8 + 1) * kMaxKeptPen;
// Kept rings are let go all at once past this many, as a zoom through every size would
// otherwise keep them all.
constexpr int kMaxKept = 4096;

int RingCache::SlotOf(int r8, int lineWidth) {
    if (r8 < 0 || r8 > kMaxKeptR8 || lineWidth > kMaxKeptPen) return -1;
    return r8 * kMaxKeptPen + std::max(1, lineWidth) - 1;
}

namespace {

// The kept shape of one slot, made by `make` the first time it is asked for.
template <class T, class Make>
const T* KeptIn(std::vector<std::unique_ptr<T>>& table, int& count, int slot, Make make) {
    if (slot < 0) return nullptr;
    if (table.empty()) table.resize(kSlots);
    if (table[slot]) return table[slot].get();
    if (count > kMaxKept) {
        for (auto& k : table)
            k.reset();
        count = 0;
    }
    ++count;
    return (table[slot] = make()).get();
}

} // namespace

const RingCache::Outline* RingCache::Ring(int r8, int lineWidth) {
    return KeptIn(rings_, ringCount_, SlotOf(r8, lineWidth), [&] { return MakeRing(r8, lineWidth); });
}

std::unique_ptr<RingCache::Outline> RingCache::MakeRing(int r8, int lineWidth) {
    lineWidth = std::max(1, lineWidth);
    const double r = r8 / 8.0, half = lineWidth / 2.0;
    const double ro = r + half, ri = std::max(0.0, r - half);
    auto kept = std::make_unique<Outline>();
    std::vector<Pixel>* px = &kept->pixels;
    const int n = int(std::ceil(ro)) + 1;
    for (int j = -n; j <= n; ++j) {
        for (int i = -n; i <= n; ++i) {
            const double x = i + 0.5, y = j + 0.5, d2 = x * x + y * y;
            if (d2 > ro * ro || (ri > 0 && d2 < ri * ri)) continue;
            double a = std::atan2(-y, x);
            if (a < 0) a += kTwoPi;
            const auto angle = uint16_t(std::min(65535.0, a / (kTwoPi)*65536.0));
            px->push_back({int16_t(i), int16_t(j), angle});
        }
    }
    std::sort(px->begin(), px->end(), [](const Pixel& a, const Pixel& b) { return a.angle < b.angle; });
    size_t k = 0;
    for (uint32_t b = 0; b <= 256; ++b) {
        while (k < px->size() && (*px)[k].angle < b * 256)
            ++k;
        kept->start[b] = uint32_t(k);
    }
    return kept;
}

const std::vector<RingCache::Row>* RingCache::Rows(int r8, int lineWidth) {
    return KeptIn(rows_, rowCount_, SlotOf(r8, lineWidth), [&] { return MakeRows(r8, lineWidth); });
}

std::unique_ptr<std::vector<RingCache::Row>> RingCache::MakeRows(int r8, int lineWidth) {
    lineWidth = std::max(1, lineWidth);
    const double r = r8 / 8.0, half = lineWidth / 2.0;
    const double ro = r + half, ri = r - half;
    auto rows = std::make_unique<std::vector<Row>>();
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
        rows->push_back(row);
    }
    return rows;
}

FieldRaster::FieldRaster(QImage& image, RingCache* rings)
    : rings_(rings), bits_(image.bits()), stride_(image.bytesPerLine()), w_(image.width()),
      h_(image.height()) {}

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
    const int r8 = r < 1e4 ? FloorInt(r * 8 + 0.5) : -1;
    if (const auto* rows =
            rings_ && std::abs(cx) < 1e6 && std::abs(cy) < 1e6 ? rings_->Rows(r8, lineWidth) : nullptr) {
        const int x0 = int(cx), y0 = int(cy);
        const int reach = RingCache::Reach(r8, lineWidth);
        if (x0 >= reach && y0 >= reach && x0 + reach < w_ && y0 + reach < h_) {
            // Wholly inside the image: the rows need no clipping.
            for (const RingCache::Row& q : *rows) {
                uint32_t* p = row(y0 + q.dy) + x0;
                if (q.inFirst > q.inLast) {
                    FillRun(p, q.outFirst, q.outLast, c);
                    continue;
                }
                FillRun(p, q.outFirst, q.inFirst - 1, c);
                FillRun(p, q.inLast + 1, q.outLast, c);
                if (filled) FillRun(p, q.inFirst, q.inLast, f);
            }
            return;
        }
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
    const int r8 = r < 1e4 ? FloorInt(r * 8 + 0.5) : -1;
    const RingCache::Outline* ring = from == 0 && rings_ && std::abs(cx) < 1e6 && std::abs(cy) < 1e6
                                         ? rings_->Ring(r8, lineWidth)
                                         : nullptr;
    if (ring) {
        // The ring's pixels in angle order: the arc is the first of them up to the sweep.
        const double end = std::min(sweep / (kTwoPi), 1.0) * 65536.0;
        const auto first = ring->pixels.begin();
        const auto stop = first + ptrdiff_t(ring->Through(uint32_t(end)));
        const int x0 = int(cx), y0 = int(cy);
        const int reach = RingCache::Reach(r8, lineWidth);
        if (x0 >= reach && y0 >= reach && x0 + reach < w_ && y0 + reach < h_) {
            uint32_t* centre = row(y0) + x0;
            const qsizetype step = stride_ / qsizetype(sizeof(uint32_t));
            for (auto q = first; q != stop; ++q)
                centre[q->dy * step + q->dx] = c;
            return;
        }
        for (auto q = first; q != stop; ++q)
            Plot(x0 + q->dx, y0 + q->dy, c);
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

// The steps of a line from its first pixel `p` by whole pixels, `dx` across and `dy` down in
// the image's memory (the signs of the steps), a square of the pen's width at each; the line
// lies wholly inside the image.
template <int Width>
void FieldRaster::Walk(uint32_t* p, qsizetype step, qsizetype dx, qsizetype dy, int ex, int ey,
                       uint32_t argb) {
    constexpr int lo = -(Width / 2), hi = Width - 1 - Width / 2;
    int err = ex + ey;
    for (int steps = std::max(ex, -ey);; --steps) {
        for (int v = lo; v <= hi; ++v)
            for (int u = lo; u <= hi; ++u)
                p[v * step + u] = argb;
        if (steps == 0) break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            p += dx;
        }
        if (e2 <= ex) {
            err += ex;
            p += dy;
        }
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
    if (inside) {
        const qsizetype step = stride_ / qsizetype(sizeof(uint32_t));
        uint32_t* p = row(ay) + ax;
        switch (width) {
        case 1:
            return Walk<1>(p, step, sx, sy * step, ex, ey, argb);
        case 2:
            return Walk<2>(p, step, sx, sy * step, ex, ey, argb);
        default:
            return Walk<3>(p, step, sx, sy * step, ex, ey, argb);
        }
    }
    int err = ex + ey;
    for (;;) {
        if (width == 1) {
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

} // namespace ostrel
