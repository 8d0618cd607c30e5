/*
 * Turns a world rectangle and a surface size into pixel scales and a culling rectangle, with both
 * setters replacing sizes of zero or less by 1.
 */
#include "ui/main/field_view.h"

#include "engine/numeric.h"

namespace ostrel {

void FieldView::ShowWholeField(float fieldWidth, float fieldHeight) {
    // A field of no size would make every scale a division by zero.
    if (fieldWidth <= 0) fieldWidth = 1;
    if (fieldHeight <= 0) fieldHeight = 1;
    ScaleLeft = 0;
    ScaleTop = 0;
    ScaleWidth = fieldWidth;
    ScaleHeight = fieldHeight;
    visiblew = fieldWidth;
    visibleh = RoundToInt32(fieldHeight);
}

// WorldX and WorldY divide by these two sizes.
void FieldView::SetSurface(int widthPx, int heightPx) {
    pixelWidth = widthPx > 0 ? widthPx : 1;
    pixelHeight = heightPx > 0 ? heightPx : 1;
}

// With the default sizes, 800 / 16000 gives 0.05.
float FieldView::GetTwipWidth() const {
    return static_cast<float>(pixelWidth) / ScaleWidth;
}
float FieldView::GetTwipHeight() const {
    return static_cast<float>(pixelHeight) / ScaleHeight;
}

ViewRect FieldView::CullRect() const {
    ViewRect r;
    r.left = RoundToInt32(ScaleLeft);
    // Added in double, so the sum isn't rounded to a float before it is rounded to an integer.
    r.right = RoundToInt32(double(ScaleLeft) + ScaleWidth);
    r.top = RoundToInt32(ScaleTop);
    r.bottom = RoundToInt32(double(ScaleTop) + ScaleHeight);
    return r;
}

} // namespace ostrel
