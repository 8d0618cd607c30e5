// The view of the field: which part of the world the simulation window shows and how world
// units map to its pixels. A plain value, kept apart from the widgets so that zooming, panning
// and the drawing can be driven and checked without a window.
#pragma once

#include <cstdint>

namespace ostrel {

struct ViewRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct FieldView {
    // World coordinates of the visible area's top-left corner and its world size.
    float ScaleLeft = 0;
    float ScaleTop = 0;
    float ScaleWidth = 16000;
    float ScaleHeight = 12000;
    // The visible size that zooming and panning set.
    float visiblew = 16000;
    int32_t visibleh = 12000;
    // The centre of the last zoom step.
    int32_t xc = 0;
    int32_t yc = 0;
    // The drawing surface in pixels.
    int pixelWidth = 800;
    int pixelHeight = 600;

    // The whole field in view: the scale of a start or a load.
    void ShowWholeField(float fieldWidth, float fieldHeight);
    void SetSurface(int widthPx, int heightPx);

    // Pixels per world unit.
    float GetTwipWidth() const;
    float GetTwipHeight() const;
    // The rectangle for culling, each side rounded half to even.
    ViewRect CullRect() const;

    // World to surface pixels, and back (for mouse positions).
    double PixelX(double x) const { return (x - ScaleLeft) * pixelWidth / ScaleWidth; }
    double PixelY(double y) const { return (y - ScaleTop) * pixelHeight / ScaleHeight; }
    double WorldX(double px) const { return ScaleLeft + px * ScaleWidth / pixelWidth; }
    double WorldY(double py) const { return ScaleTop + py * ScaleHeight / pixelHeight; }
};

} // namespace ostrel
