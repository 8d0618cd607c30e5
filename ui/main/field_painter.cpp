/*
 * Draws a frame of the field into a 32-bit QImage, layer by layer, each covering what lies
 * beneath. Layers turn world positions into pixels through the view, then hand lines, dots and
 * circles to a pixel raster and the remaining work to a QPainter made on first need. Both exist
 * only while the layers are drawn, as do the pointers to the world, the switches and the image.
 * Line width, fill and draw mode stay in st_ from layer to layer and frame to frame, so a layer
 * that changes them affects the next. Drawing also writes to the world: it clears tie flashes,
 * limits movement values and refreshes cached skins.
 */
#include "ui/main/field_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/numeric.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "ui/main/sprites.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

constexpr double kDeg16 = 180.0 / kPi * 16.0; // radians to Qt's sixteenths of a degree

// The sweep of an arc drawn counter-clockwise from `from` to `to`, in radians.
double Sweep(double from, double to) {
    // From 6.0 to 0.5 the difference is -5.5, which becomes about 0.78 after one turn is added.
    // Equal angles give 0, and exactly one full turn stays a full turn.
    double s = to - from;
    while (s < 0)
        s += kTwoPi;
    while (s > kTwoPi)
        s -= kTwoPi;
    return s;
}

// The fraction of a turn a resource gauge shows: never a closed circle.
double GaugeFraction(double value, double full) {
    // With full = 32000, a value of 16000 gives 0.5, while 32000 or more gives 1.0 and is then
    // held at 0.99.
    double q = value >= full ? 1.0 : value / full;
    return std::min(q, 0.99);
}

} // namespace

// The bytes are taken from the low end up as red, green and blue, so 0x400000 becomes (0, 0, 64).
QColor ToQColor(int32_t c) {
    const auto u = static_cast<uint32_t>(c);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// --- primitives --------------------------------------------------------------------------

uint32_t FieldPainter::Rgb(int32_t c) {
    // Swaps the red and blue bytes for the raster, leaves green in place and drops the top byte:
    // 0x0000FF becomes 0xFF0000.
    const auto u = static_cast<uint32_t>(c);
    return (u & 0xFF) << 16 | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

// Qt's painter is made only for what the raster does not draw, once per frame.
QPainter& FieldPainter::Qp() {
    // Needs target_, so it may be called only while DrawLayers runs. DrawLayers resets the painter
    // at the end, and the next frame makes its own.
    if (!painter_) {
        painter_.emplace(target_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return *painter_;
}

// Loads the kept state into Qt's painter before a shape is drawn. In the notMergePen mode the
// result is NOT source AND NOT destination: a cyan source over the pixel (0, 0, 64) leaves (255,
// 0, 0).
void FieldPainter::Prepare(int32_t color) {
    QPen pen(ToQColor(color));
    pen.setWidth(std::max(1, st_.lineWidth));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainter& p = Qp();
    p.setPen(pen);
    p.setCompositionMode(st_.notMergePen ? QPainter::RasterOp_NotSourceAndNotDestination
                                         : QPainter::CompositionMode_SourceOver);
}

// Radii are in horizontal world units, so a circle stays round on the screen.
void FieldPainter::Circle(double x, double y, double r, int32_t color) {
    raster_->Circle(view_.PixelX(x), view_.PixelY(y), r * twip_, st_.lineWidth, Rgb(color), st_.fillSolid,
                    Rgb(st_.fillColor));
}

// The raster call takes no draw mode, so an arc that must combine with the pixels below goes to Qt
// instead.
void FieldPainter::Arc(double x, double y, double r, int32_t color, double from, double to) {
    const double rp = r * twip_;
    if (!st_.notMergePen) {
        raster_->Arc(view_.PixelX(x), view_.PixelY(y), rp, st_.lineWidth, Rgb(color), from, Sweep(from, to));
        return;
    }
    Prepare(color);
    Qp().setBrush(Qt::NoBrush);
    const QRectF box(view_.PixelX(x) - rp, view_.PixelY(y) - rp, 2 * rp, 2 * rp);
    // Qt wants a start and a span, not two end angles, both counter-clockwise from three o'clock:
    // a quarter turn is 90 * 16 = 1440.
    Qp().drawArc(box, int(std::lround(from * kDeg16)), int(std::lround(Sweep(from, to) * kDeg16)));
}

// Only the selected robot's vision slices are pies, and they may combine with what lies under
// them: Qt draws those nine.
void FieldPainter::Pie(double x, double y, double r, int32_t color, double from, double to) {
    Prepare(color);
    QPainter& p = Qp();
    p.setBrush(st_.fillSolid ? QBrush(ToQColor(st_.fillColor)) : QBrush(Qt::NoBrush));
    const double rp = r * twip_;
    const QRectF box(view_.PixelX(x) - rp, view_.PixelY(y) - rp, 2 * rp, 2 * rp);
    p.drawPie(box, int(std::lround(from * kDeg16)), int(std::lround(Sweep(from, to) * kDeg16)));
}

void FieldPainter::Line(double x1, double y1, double x2, double y2, int32_t color) {
    raster_->Line(view_.PixelX(x1), view_.PixelY(y1), view_.PixelX(x2), view_.PixelY(y2), st_.lineWidth,
                  Rgb(color));
}

void FieldPainter::Point(double x, double y, int32_t color) {
    raster_->Dot(view_.PixelX(x), view_.PixelY(y), st_.lineWidth, Rgb(color));
}

// An outline box, or one filled with its own colour.
void FieldPainter::Box(double x1, double y1, double x2, double y2, int32_t color, bool filled) {
    Prepare(color);
    QPainter& p = Qp();
    const QRectF r(QPointF(view_.PixelX(x1), view_.PixelY(y1)), QPointF(view_.PixelX(x2), view_.PixelY(y2)));
    p.setBrush(filled ? QBrush(ToQColor(color)) : QBrush(Qt::NoBrush));
    // The corners may arrive in either order; normalizing keeps the width and height from being
    // negative.
    p.drawRect(r.normalized());
}

// A picture stretched over a box of the field. Each picture is scaled once per size and kept,
// so a frame of sprites only copies pixels.
void FieldPainter::Picture(int key, const QImage& strip, const QRect& source, double x, double y, double w,
                           double h) {
    const QRectF target =
        QRectF(QPointF(view_.PixelX(x), view_.PixelY(y)), QPointF(view_.PixelX(x + w), view_.PixelY(y + h)))
            .normalized();
    const QRect box = target.toRect();
    // Leaves before a painter or a scaled copy is made for a box that is empty in pixels or wholly
    // outside the image.
    if (box.width() <= 0 || box.height() <= 0 || !box.intersects(target_->rect())) return;
    QPainter& p = Qp();
    // An earlier Prepare may have left the painter in the combining mode, which would spoil the
    // colours of the picture.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A box far larger than the window is drawn straight, not kept.
    if (box.width() > 2 * target_->width() || box.height() > 2 * target_->height()) {
        // Keeping a scaled copy of such a size would cost far more memory than the part that
        // shows.
        p.drawImage(target, strip, QRectF(source));
        return;
    }
    // Packs key, width and height into one number, 20 bits for each size: key 8 at 48 by 48 pixels
    // is 0x80003000030. The source rectangle is not part of it, so a key must stand for one
    // picture only. Robots use 0 to 8 and teleporters 16 to 31.
    const quint64 id =
        quint64(uint32_t(key)) << 40 | quint64(uint32_t(box.width())) << 20 | quint64(uint32_t(box.height()));
    auto it = pictures_.find(id);
    if (it == pictures_.end()) {
        // Each zoom step brings new sizes, so the store would grow without end. It is emptied as a
        // whole, and the pictures still in use are scaled again when next drawn.
        if (pictures_.size() > 1024) pictures_.clear();
        QImage scaled = strip.copy(source).scaled(box.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        it = pictures_.emplace(id, std::move(scaled)).first;
    }
    p.drawImage(box.topLeft(), it->second);
}

// --- the frame ---------------------------------------------------------------------------

void FieldPainter::Redraw(World& w, const FieldView& view, DisplaySwitches& sw, QImage& image) {
    ClearFrame(image);
    DrawLayers(w, view, sw, image);
}

void FieldPainter::ClearFrame(QImage& image) {
    if (!backPicture_.isNull()) {
        // This painter is local, so it has finished with the image before DrawLayers opens its own
        // raster and painter on it.
        QPainter painter(&image);
        painter.drawImage(QRectF(0, 0, image.width(), image.height()), backPicture_);
    } else {
        image.fill(ToQColor(kBackColor));
    }
}

void FieldPainter::DrawLayers(World& w, const FieldView& view, DisplaySwitches& sw, QImage& image) {
    // The raster writes 32-bit pixels; the window's images are made so.
    if (image.depth() != 32) image = image.convertToFormat(QImage::Format_RGB32);
    // The layers and primitives read these members instead of taking parameters, so they must be
    // set before the first layer is drawn.
    w_ = &w;
    view_ = view;
    sw_ = &sw;
    target_ = &image;
    twip_ = view_.GetTwipWidth();
    // Made after the conversion above, which gives the image a new pixel buffer. The ring cache
    // belongs to the painter object and so outlives the frame.
    raster_.emplace(image, &rings_);

    // The order decides what covers what: ties come before robots, so bodies lie over the tie
    // ends, and shots come last, on top.
    if (w.ObstacleCount > 0) DrawObstacles();
    if (w.A().EGridEnabled) DrawEgrid();
    DrawFieldBorder();
    DrawAllTies();
    DrawAllRobs();
    if (w.TeleporterCount > 0) DrawTeleporters();
    DrawShots();

    // The painter must end before its image is used elsewhere or goes away. Clearing the pointers
    // keeps nothing of the caller's past the frame.
    painter_.reset();
    raster_.reset();
    target_ = nullptr;
    sw_ = nullptr;
    w_ = nullptr;
}

void FieldPainter::DrawFieldLine(const FieldView& view, QImage& image, float x1, float y1, float x2, float y2,
                                 int32_t color) {
    // The raster needs 32-bit pixels. Unlike DrawLayers, this leaves an image of another depth
    // untouched instead of converting it.
    if (image.depth() != 32) return;
    view_ = view;
    raster_.emplace(image);
    // Line needs only view_, the raster and the kept line width, so the world, the switches and
    // target_ can stay unset here.
    Line(x1, y1, x2, y2, color);
    raster_.reset();
}

// --- robots ------------------------------------------------------------------------------

void FieldPainter::DrawAllRobs() {
    World& w = *w_;
    const ViewRect v = view_.CullRect();
    twipWidth = view_.GetTwipWidth();
    TwipHeight = view_.GetTwipHeight();
    FortyEightOverTwipWidth = 48 / twipWidth;
    FortyEightOverTwipHeight = 48 / TwipHeight;

    // Lines grow thicker as the view closes in: visiblew 1200 gives 30 / 10 + 1 = 4 pixels, and a
    // very wide view comes down to 1.
    const int width = static_cast<int>(VbInt(30.0 / (double(view_.visiblew) / 120.0) + 1.0));
    // Beyond 60000 visible world units robots become plain discs, without gauges, skins, eyes or
    // arrows.
    farMode_ = double(view_.visiblew) / 120.0 > 500.0;
    st_.notMergePen = false;
    st_.lineWidth = width;
    // Drawn before the bodies, so the slices lie under the robots.
    if (sw_->showVisionGridToggle && w.FocusRobot > 0 && w.InUse(w.FocusRobot))
        DrawVisionSlices(w.FocusRobot);
    // The slices leave the mode of the last eye behind. Without this reset, later shapes that go
    // through Qt could be drawn in the combining mode.
    st_.notMergePen = false;

    // The radius widens the test, so a robot whose centre is just outside the view still shows the
    // part that reaches in.
    const auto inView = [&](int n) {
        const Robot& r = w.R(n);
        return v.left < r.pos.x + r.radius && v.right > r.pos.x - r.radius && v.top < r.pos.y + r.radius &&
               v.bottom > r.pos.y - r.radius;
    };
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    if (!farMode_) st_.fillColor = kBackColor;
    for (int n = 1; n <= top; ++n) {
        if (!w.InUse(n) || !inView(n)) continue;
        if (farMode_)
            DrawRobSimple(n);
        else
            DrawRobFull(n);
    }
    // Skins, and after them eyes and arrows, get passes of their own, so that the body of an
    // overlapping neighbour cannot cover them.
    if (w.dispskin && !farMode_) {
        for (int n = 1; n <= top; ++n)
            if (w.InUse(n) && inView(n)) DrawRobSkin(n);
    }
    st_.lineWidth = 2 * width;
    if (!farMode_) {
        for (int n = 1; n <= top; ++n)
            if (w.InUse(n) && inView(n)) DrawRobEyeAndVectors(n);
    }
}

void FieldPainter::DrawRobFull(int n) {
    World& w = *w_;
    const Robot& r = w.R(n);
    const double x = RoundEven(r.pos.x), y = RoundEven(r.pos.y);
    const double rad = r.radius;
    // The rings come before the body, which is then drawn over their middle. A robot that is both
    // highlighted and selected shows white, as that ring is drawn second at the same radius.
    if (r.highlight) Circle(x, y, rad * 1.2, kYellow);
    if (n == w.FocusRobot) Circle(x, y, rad * 1.2, kWhite);
    st_.fillColor = kBackColor;
    if (sw_->Smileys) {
        const Sprites& s = Sprites::Get();
        if (r.veg) {
            Picture(8, s.plant, s.plant.rect(), x - rad, y - rad, 2 * rad, 2 * rad);
        } else {
            // Turns the heading into one of eight frames, one per eighth of a turn: aim 0 gives g
            // = 5 and frame 2, aim pi/2 gives g = 7 and frame 0.
            const int16_t g = RoundToInt16(double(r.aim) / (kPi / 4) + 5);
            // A heading outside 0..2pi would give a frame outside the strip.
            const int f = 7 - ((g % 8) + 8) % 8;
            Picture(f, s.ant, QRect(0, 48 * f, 48, 48), x - rad, y - rad, 2 * rad, 2 * rad);
        }
        return;
    }
    Circle(x, y, rad, r.color);
    if (!sw_->displayResourceGuagesToggle) return;
    struct Gauge {
        float value;
        double scale;
        int32_t color;
    };
    // Each gauge has its own radius as a share of the body's, 0.05 apart, so the arcs lie inside
    // one another and do not hide each other when the body is large enough on the screen.
    const Gauge gauges[] = {
        {r.nrg, 0.95, kWhite}, {r.body, 0.9, kMagenta}, {r.waste, 0.85, kGreen},   {r.venom, 0.8, kBlue},
        {r.shell, 0.75, kRed}, {r.slime, 0.7, kBlack},  {r.poison, 0.65, kYellow},
    };
    // The gauges share the body's centre: its pixel is worked out once for all of them.
    const double px = view_.PixelX(x), py = view_.PixelY(y);
    const auto gauge = [&](double radius, int32_t color, double to) {
        raster_->Arc(px, py, radius * twip_, st_.lineWidth, Rgb(color), 0, Sweep(0, to));
    };
    // Values up to 0.5 draw nothing. An energy of 16000 out of 32000 draws half a turn,
    // counter-clockwise from three o'clock. The vtimer arc below counts 100 as full.
    for (const Gauge& g : gauges)
        if (g.value > 0.5) gauge(rad * g.scale, g.color, GaugeFraction(g.value, 32000) * kTwoPi);
    if (r.vtimer >= 1) gauge(rad * 0.6, kCyan, std::min(r.vtimer / 100.0, 0.99) * kTwoPi);
}

// The far view's robot: a disc filled with its own colour, with marker rings of a fixed 240 world
// units instead of a share of the radius.
void FieldPainter::DrawRobSimple(int n) {
    World& w = *w_;
    const Robot& r = w.R(n);
    const double x = RoundEven(r.pos.x), y = RoundEven(r.pos.y);
    if (r.highlight) Circle(x, y, 240, kYellow);
    if (n == w.FocusRobot) Circle(x, y, 240, kWhite);
    st_.fillColor = r.color;
    Circle(x, y, r.radius, r.color);
}

void FieldPainter::DrawRobSkin(int n) {
    World& w = *w_;
    Robot& r = w.R(n);
    if (r.corpse || sw_->Smileys) return;
    // The skin is four pairs of length and angle, the angle in hundredths of a radian and a length
    // of 60 reaching the body's edge. The turned offsets are kept until the heading changes. With
    // aim 0 and radius 120, the pair (30, 157) gives the offset (0, 60).
    if (r.skinAim != r.aim) {
        for (int k = 0; k < 4; ++k) {
            const double len = r.skin[2 * k];
            const double theta = r.skin[2 * k + 1] / 100.0;
            r.skinCache[2 * k] = RoundToInt16(std::cos(theta - r.aim) * len * r.radius / 60);
            r.skinCache[2 * k + 1] = RoundToInt16(std::sin(theta - r.aim) * len * r.radius / 60);
        }
        r.skinAim = r.aim;
    }
    const auto px = [&](int k) { return double(r.pos.x) + r.skinCache[2 * k]; };
    const auto py = [&](int k) { return double(r.pos.y) + r.skinCache[2 * k + 1]; };
    Point(px(0), py(0), kForeColor);
    for (int k = 1; k < 4; ++k)
        Line(px(k - 1), py(k - 1), px(k), py(k), r.color);
}

// (ax, ay) is the unit direction of the arrow and (bx, by) the unit vector across it. From (0, 0)
// along (1, 0) with length 100, the shaft ends at (100, 0), the head's corners are at (100, 10)
// and (100, -10), and its tip is at (115, 0), so the whole is 15 longer than len.
void FieldPainter::DrawArrow(float sx, float sy, float ax, float ay, float bx, float by, float len,
                             int32_t color) {
    const double tx = sx + ax * len, ty = sy + ay * len;
    const double tipX = tx + 15 * ax, tipY = ty + 15 * ay;
    const double c1x = tx + 10 * bx, c1y = ty + 10 * by;
    const double c2x = tx - 10 * bx, c2y = ty - 10 * by;
    Line(sx, sy, tx, ty, color);
    Line(c1x, c1y, tipX, tipY, color);
    Line(c2x, c2y, tipX, tipY, color);
    Line(c1x, c1y, c2x, c2y, color);
}

void FieldPainter::DrawRobEyeAndVectors(int n) {
    World& w = *w_;
    Robot& r = w.R(n);
    if (r.corpse) return;
    // Heading on the screen, and the robot's right and left.
    const Vector d = VecUnit(VecMake(r.aimVector.x, -r.aimVector.y));
    // Screen y grows downwards, hence the minus before each sine. For a robot heading up, aim
    // pi/2, the right-hand vector is (1, 0).
    const float prx = std::cos(r.aim - float(kPi / 2)), pry = -std::sin(r.aim - float(kPi / 2));
    const float plx = std::cos(r.aim + float(kPi / 2)), ply = -std::sin(r.aim + float(kPi / 2));
    const float ex = r.pos.x + d.x * r.radius, ey = r.pos.y + d.y * r.radius;
    Point(ex, ey, kWhite);
    if (!sw_->displayMovementVectorsToggle) return;
    // Takes a reference, so the limit is stored in the robot itself and not just used for the
    // arrow.
    const auto clamp = [](int16_t& v) { v = ClampRange<int16_t>(v, -1000, 1000); };
    // Each arrow starts on the body's edge on the side it points to: lastUp at the eye, lastDn
    // opposite, lastDx on the right and lastSx on the left.
    if (r.lastUp != 0) {
        clamp(r.lastUp);
        DrawArrow(ex, ey, d.x, d.y, prx, pry, r.lastUp, r.color);
    }
    if (r.lastDn != 0) {
        clamp(r.lastDn);
        DrawArrow(r.pos.x - d.x * r.radius, r.pos.y - d.y * r.radius, -d.x, -d.y, prx, pry, r.lastDn,
                  r.color);
    }
    if (r.lastDx != 0) {
        clamp(r.lastDx);
        DrawArrow(r.pos.x + prx * r.radius, r.pos.y + pry * r.radius, prx, pry, d.x, d.y, r.lastDx, r.color);
    }
    if (r.lastSx != 0) {
        clamp(r.lastSx);
        DrawArrow(r.pos.x + plx * r.radius, r.pos.y + ply * r.radius, plx, ply, d.x, d.y, r.lastSx, r.color);
    }
}

void FieldPainter::DrawVisionSlices(int n) {
    World& w = *w_;
    const Robot& r = w.R(n);
    const double rad = r.radius;
    for (int k = 0; k < 9; ++k) {
        const int16_t width = r.mem[visioncell::kEye1Width + k];
        const int16_t dir = r.mem[visioncell::kEye1Dir + k];
        // h is what the eye's width adds on each side of the usual 10 degrees, in units of 1/400
        // radian. The loops bring it between -pi/36 and 35 pi/36, so the slice, pi/18 + 2h, lies
        // between nothing and a full turn.
        double h = (width % 1256) / 400.0;
        while (h > 35 * kPi / 36)
            h -= kPi;
        while (h < -kPi / 36)
            h += kPi;
        // u and v are the slice's counter-clockwise and clockwise edges. With width and direction
        // 0, k = 4 runs from aim - pi/36 to aim + pi/36, straight ahead, and k = 0 is centred 40
        // degrees to its left.
        double u = (dir % 1256) / 200.0 + (double(r.aim) + kPi / 4 - k * kPi / 18) + h;
        double v = u - kPi / 18 - 2 * h;
        while (u > kTwoPi)
            u -= kTwoPi;
        while (v > kTwoPi)
            v -= kTwoPi;
        while (v < 0)
            v += kTwoPi;
        while (u < 0)
            u += kTwoPi;
        const double r0 = SightRangeForWidth(EffectiveEyeWidth(width));
        const int16_t e = r.mem[visioncell::kEye1 + k];
        double R;
        // A stronger reading gives a shorter slice: with rad 60, r0 1440 and e 100, R = 60 + 1500
        // / 10 = 210. At e = 1 it equals r0 + 2 * rad, the length used for an eye that reads
        // nothing.
        if (e > 0) {
            st_.notMergePen = true;
            R = rad + (r0 + rad) / std::sqrt(double(e));
            if (R < 0) R = 0;
        } else {
            st_.notMergePen = false;
            R = r0 + 2 * rad;
        }
        Pie(r.pos.x, r.pos.y, R, kCyan, v, u);
        // Marks the focus eye with a red rim. The cell counts from the middle eye: 0 gives k = 4,
        // -4 gives k = 0, and 5 wraps round to k = 0.
        if (std::abs(int(r.mem[visioncell::kFocusEye]) + 4) % 9 == k) Arc(r.pos.x, r.pos.y, R, kRed, v, u);
    }
}

// --- ties --------------------------------------------------------------------------------

void FieldPainter::DrawAllTies() {
    World& w = *w_;
    const ViewRect v = view_.CullRect();
    const double p = view_.GetTwipWidth();
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int n = 1; n <= top; ++n) {
        if (!w.InUse(n)) continue;
        const Robot& r = w.R(n);
        if (!(v.left < r.pos.x && r.pos.x < v.right && v.top < r.pos.y && r.pos.y < v.bottom)) continue;
        // The body's diameter in pixels, from which DrawRobTies derives the thickness: a diameter
        // of 40 gives ties of 10 pixels, or 20 when lifeCount is above 0.
        int width = RoundToInt32(p * r.radius * 2);
        DrawRobTies(n, width);
    }
}

void FieldPainter::DrawRobTies(int n, int& width) {
    World& w = *w_;
    int q = RoundToInt32(width / 4.0);
    if (q == 0) q = 1;
    for (int k = 1; k <= kMaxTies + 1; ++k) {
        Tie& t = w.R(n).ties[k];
        // The first slot without a partner ends the list, so used slots must stand together from
        // slot 1.
        if (t.other <= 0) break;
        if (t.receiver) continue;
        // A partner outside the table would be read past its end.
        if (!w.InUse(t.other)) continue;
        st_.lineWidth = q;
        int32_t color = w.R(n).color;
        // Keeps the half-width below from rounding to 0 for tiny robots.
        if (width < 2) width = 2;
        if (t.lifeCount > 0) st_.lineWidth = RoundToInt32(width / 2.0);
        // Each flash lasts one drawn frame, as its flag is cleared here. If several are set, the
        // last test wins: yellow over red over white.
        if (t.flashMemory) {
            t.flashMemory = 0;
            color = kWhite;
        }
        if (t.flashTransfer) {
            t.flashTransfer = 0;
            color = kRed;
        }
        if (t.flashShare) {
            t.flashShare = 0;
            color = kYellow;
        }
        const Vector a = w.R(n).pos, b = w.R(t.other).pos;
        Line(a.x, a.y, b.x, b.y, color);
    }
}

// --- shapes, teleporters, shots, grid, border ------------------------------------------

void FieldPainter::DrawObstacles() {
    World& w = *w_;
    st_.fillSolid = false;
    const int count = std::min<int>(w.ObstacleCount, kMaxObstacles);
    for (int k = 1; k <= count; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (!o.inuse) continue;
        Box(o.pos.x, o.pos.y, o.pos.x + o.width, o.pos.y + o.height, o.color, !w.A().ShapesTransparent);
    }
    // Drawn after the loop so that no other shape hides the mark. Index 0 or one past the count
    // means nothing is picked.
    const int pk = w.PickedObstacle;
    if (pk >= 1 && pk <= count && w.ObstacleTable[pk].inuse) {
        const Obstacle& o = w.ObstacleTable[pk];
        Box(o.pos.x - 2, o.pos.y - 2, o.pos.x + o.width + 2, o.pos.y + o.height + 2, kWhite, false);
    }
    // Leaves solid filling on for the robot layer, whose circles cover what lies below them.
    st_.fillSolid = true;
}

void FieldPainter::DrawTeleporters() {
    World& w = *w_;
    const ViewRect v = view_.CullRect();
    st_.fillSolid = false;
    const int count = std::min<int>(w.TeleporterCount, kMaxTeleporters);
    for (int k = 1; k <= count && w.A().TotalCycles >= 0; ++k) {
        const Teleporter& t = w.TeleporterTable[k];
        if (!t.inuse) continue;
        const bool inView = v.left < t.pos.x && t.pos.x < v.right && v.top < t.pos.y && t.pos.y < v.bottom;
        if (!inView) continue;
        if (view_.visiblew / 120 < 1000) {
            // The frame follows the cycle counter, so the picture moves only while the simulation
            // advances. The loop's test for a counter of at least 0 keeps the frame number from
            // being negative.
            const int f = static_cast<int>(w.A().TotalCycles % 16);
            const QImage& strip = Sprites::Get().teleporter;
            const int side = strip.height();
            Picture(16 + f, strip, QRect(side * f, 0, side, side), t.pos.x, t.pos.y, t.width, t.height);
        }
        const double cx = t.pos.x + t.width / 2, cy = t.pos.y + t.height / 3;
        if (t.highlight) {
            // The tests run in rising priority: a teleporter with several of these flags takes the
            // colour of the last one that holds.
            int32_t color = kBlack;
            if (t.inbound) color = kGreen;
            if (t.outbound) color = kRed;
            if (t.intrasim) color = kYellow;
            if (t.internet) color = kBlue;
            Circle(cx, cy, t.width * 0.6, color);
        }
        if (k == w.PickedTeleporter) Circle(cx, cy, t.width * 0.7, kWhite);
    }
    st_.fillSolid = true;
}

void FieldPainter::DrawShots() {
    World& w = *w_;
    // Never thicker than 2 pixels: a ScaleWidth of 6000 gives 50 / 50 + 1 = 2, and closer views,
    // which would give more, are cut to 2.
    st_.lineWidth = std::min(2, static_cast<int>(VbInt(50.0 / (double(view_.ScaleWidth) / 120.0) + 1.0)));
    st_.fillSolid = true;
    const int top = std::min<int>(w.ShotTableTop, static_cast<int>(w.ShotTable.size()) - 1);
    for (int k = 1; k <= top; ++k) {
        const Shot& s = w.ShotTable[k];
        // An impact is a filled disc at the shot's last position and replaces its dot. Kinds -7 to
        // -1 read colour entries 3 to 9, so kind -2 reads entry 8; other kinds are black.
        if (sw_->displayShotImpactsToggle && s.impact) {
            const int32_t color = s.kind >= -7 && s.kind <= -1 ? w.ShotKindColours[s.kind + 10] : kBlack;
            st_.fillColor = color;
            Circle(s.lastPos.x, s.lastPos.y, 20, color);
            continue;
        }
        if (s.inuse && !s.held) Point(s.pos.x, s.pos.y, s.color);
    }
    // Puts the background colour back, since the kept fill colour would otherwise carry the last
    // impact's colour into the next frame.
    st_.fillColor = kBackColor;
}

void FieldPainter::DrawEgrid() {
    World& w = *w_;
    const double fw = w.A().FieldWidth, fh = w.A().FieldHeight;
    // The grid set-up keeps the size positive; a bad size from a file must not loop for ever.
    const double s = w.A().EGridSize > 0 ? w.A().EGridSize : 4000;
    // Both edges count: a field 16000 wide with a grid size of 4000 gets five upright lines, at 0,
    // 4000, 8000, 12000 and 16000.
    for (double x = 0; x <= fw; x += s)
        Line(x, 0, x, fh, kBlack);
    for (double y = 0; y <= fh; y += s)
        Line(0, y, fw, y, kBlack);
}

void FieldPainter::DrawFieldBorder() {
    if (!sw_->ZoomLock) return;
    const double fw = w_->A().FieldWidth, fh = w_->A().FieldHeight;
    Line(0, 0, 0, fh, kWhite);
    Line(0, fh, fw, fh, kWhite);
    Line(fw, fh, fw, 0, kWhite);
    Line(fw, 0, 0, 0, kWhite);
}

} // namespace ostrel
