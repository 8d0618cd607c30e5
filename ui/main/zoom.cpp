/*
 * Changes a field view by one zoom step and works out its rectangle again. Both steps first settle
 * a centre in xc and yc, then scale the visible size, and last derive ScaleLeft and ScaleTop from
 * that centre, so the order matters. ScaleWidth and ScaleHeight are copies of the visible size,
 * renewed in each completed step.
 */
#include "ui/main/zoom.h"

#include "engine/numeric.h"
#include "engine/world.h"

namespace ostrel {

namespace {

void CentreOfView(FieldView& v) {
    v.xc = RoundToInt32(double(v.ScaleLeft) + double(v.visiblew) / 2);
    v.yc = RoundToInt32(double(v.ScaleTop) + double(v.visibleh) / 2);
}

} // namespace

bool ZoomInStep(FieldView& v, const World& w) {
    // The negated test also refuses a width that is not a number.
    if (!(v.visiblew > 480)) return false;
    if (w.FocusRobot >= 1 && w.InUse(w.FocusRobot)) {
        v.xc = RoundToInt32(w.R(w.FocusRobot).pos.x);
        v.yc = RoundToInt32(w.R(w.FocusRobot).pos.y);
    } else {
        CentreOfView(v);
    }
    v.visiblew = float(double(v.visiblew) / 1.05);
    // The height is rounded to a whole number and the width is not: 8000 by 6000 becomes about
    // 7619.05 by 5714.
    v.visibleh = RoundToInt32(double(v.visibleh) / 1.05);
    v.ScaleHeight = float(v.visibleh);
    v.ScaleWidth = v.visiblew;
    v.ScaleTop = float(double(v.yc) - double(v.ScaleHeight) / 2);
    v.ScaleLeft = float(double(v.xc) - double(v.ScaleWidth) / 2);
    return true;
}

bool ZoomOutStep(FieldView& v, bool locked, int32_t fieldWidth, int32_t fieldHeight) {
    if (v.visiblew >= 10000000 || v.visibleh >= 10000000) return false;
    CentreOfView(v);
    v.visiblew = float(double(v.visiblew) / 0.95);
    v.visibleh = RoundToInt32(double(v.visibleh) / 0.95);
    // Passing the field in either direction sets both sizes. In a field of 9000 by 6000, a view
    // 8740 wide grows to 9200 and becomes 9000 by 6000.
    if (v.visiblew > fieldWidth && !locked) {
        v.visiblew = float(fieldWidth);
        v.visibleh = fieldHeight;
    }
    if (v.visibleh > fieldHeight && !locked) {
        v.visiblew = float(fieldWidth);
        v.visibleh = fieldHeight;
    }
    v.ScaleTop = float(double(v.yc) - double(v.visibleh) / 2);
    v.ScaleLeft = float(double(v.xc) - double(v.visiblew) / 2);
    if (!locked) {
        if (double(v.ScaleLeft) + v.visiblew > fieldWidth)
            v.ScaleLeft = float(double(fieldWidth) - v.visiblew);
        // The view moves up only when its own bottom passes the field's.
        if (double(v.ScaleTop) + v.visibleh > fieldHeight) v.ScaleTop = float(fieldHeight - v.visibleh);
        if (v.ScaleLeft < 0) v.ScaleLeft = 0;
        if (v.ScaleTop < 0) v.ScaleTop = 0;
    }
    v.ScaleHeight = float(v.visibleh);
    v.ScaleWidth = v.visiblew;
    return true;
}

void ZoomLockChanged(FieldView& v, bool pressed, double screenWidthTwips, double screenHeightTwips) {
    // A height of 6000 gives a width of 4500 when pressed and, on a 4:3 screen, about 10666.67
    // when released.
    if (pressed) {
        v.visiblew = float(double(v.visibleh) * 0.75);
    } else if (screenHeightTwips > 0) {
        v.visiblew = float(screenWidthTwips / screenHeightTwips * 4 / 3 * v.visibleh);
    }
}

} // namespace ostrel
