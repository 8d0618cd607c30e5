/*
 * Paints the field view's pictures with drawing calls alone, so no image is loaded. Each maker
 * clears an image to transparent, moves the origin to the centre of a cell and draws around it;
 * the ant and the teleporter repeat this for each frame with another rotation. Get gathers the
 * three results, and the frame sizes and stacking directions chosen here must match the cuts made
 * by AntFrame and TeleporterFrame.
 */
#include "ui/main/sprites.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "engine/numeric.h"

namespace ostrel {

namespace {

// A six-legged body seen from above, its head toward +x.
void PaintAnt(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen leg(QColor(40, 20, 10), 2.0);
    p.setPen(leg);
    // The hips sit at x = -6, 0 and 6 with the feet 4 further forward. Legs come first so that the
    // body ellipses cover the hips.
    for (int i = -1; i <= 1; ++i) {
        p.drawLine(QPointF(i * 6, 0), QPointF(i * 6 + 4, -14));
        p.drawLine(QPointF(i * 6, 0), QPointF(i * 6 + 4, 14));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 20));
    p.drawEllipse(QPointF(-11, 0), 9, 7);
    p.setBrush(QColor(150, 80, 30));
    p.drawEllipse(QPointF(1, 0), 6, 5);
    p.setBrush(QColor(170, 95, 40));
    p.drawEllipse(QPointF(12, 0), 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, -3), 1.5, 1.5);
    p.drawEllipse(QPointF(15, 3), 1.5, 1.5);
}

QImage MakeAnt() {
    QImage img(48, 48 * 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    for (int f = 0; f < 8; ++f) {
        p.save();
        // The body reaches at most 20 pixels from this centre, so no rotation pushes it into the
        // next frame. Frame 0 turns by -90 and looks up, frame 2 stays at 0.
        p.translate(24, 48 * f + 24);
        // Screen y grows downward: a counter-clockwise heading is a negative Qt rotation.
        p.rotate(-(2 - f) * 45.0);
        PaintAnt(p);
        p.restore();
    }
    return img;
}

QImage MakePlant() {
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(24, 24);
    p.setPen(QPen(QColor(20, 90, 20), 1.5));
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.rotate(i * 60.0);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.quadTo(8, -9, 20, 0);
        leaf.quadTo(8, 9, 0, 0);
        p.setBrush(QColor(40 + 10 * i, 160, 40));
        p.drawPath(leaf);
        p.restore();
    }
    p.setBrush(QColor(230, 210, 60));
    p.drawEllipse(QPointF(0, 0), 4, 4);
    return img;
}

// A swirl of arms that turns by one sixteenth of a turn per frame.
QImage MakeTeleporter() {
    const int s = 64;
    QImage img(s * 16, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int f = 0; f < 16; ++f) {
        p.save();
        p.translate(s * f + s / 2.0, s / 2.0);
        p.rotate(f * 360.0 / 16);
        for (int arm = 0; arm < 4; ++arm) {
            QPainterPath path;
            path.moveTo(0, 0);
            // The last point has radius 20 x 1.4 = 28, which with half the pen width stays inside
            // the 32 pixels from centre to frame edge.
            for (int t = 0; t <= 20; ++t) {
                const double a = arm * kPi / 2 + t * 0.12;
                const double r = t * 1.4;
                path.lineTo(r * std::cos(a), r * std::sin(a));
            }
            p.setPen(QPen(QColor(120 + 6 * arm, 160, 255), 3.0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QPointF(0, 0), 4, 4);
        p.restore();
    }
    return img;
}

} // namespace

const Sprites& Sprites::Get() {
    // Built on the first call and kept until exit. The initialisers follow the field order of
    // Sprites, so reordering the fields means reordering these.
    static const Sprites s{MakeAnt(), MakePlant(), MakeTeleporter()};
    return s;
}

} // namespace ostrel
