// The pictures of the field view: the robot and vegetable sprites and the teleporter strip.
// Drawn by the program itself at first use, with a transparent background in place of masks.
#pragma once

#include <QImage>

namespace ostrel {

struct Sprites {
    // Eight frames of 48 x 48 pixels stacked vertically; frame f faces heading (2 - f) x 45
    // degrees, counter-clockwise from +x as seen on the screen.
    QImage ant;
    QImage plant;
    // Sixteen square frames side by side.
    QImage teleporter;

    static const Sprites& Get();
    QImage AntFrame(int f) const { return ant.copy(0, 48 * f, 48, 48); }
    QImage TeleporterFrame(int f) const {
        const int s = teleporter.height();
        return teleporter.copy(s * f, 0, s, s);
    }
};

} // namespace ostrel
