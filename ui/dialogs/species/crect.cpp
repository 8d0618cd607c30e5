/*
 * Carries a rectangle between a nested control's box, client-area twips and screen pixels. The
 * conversions overwrite the four edges in place and nothing records the current unit, so the
 * caller has to pair them in the right order.
 */
#include "ui/dialogs/species/crect.h"

#include <utility>

#include "engine/numeric.h"

namespace ostrel {

namespace {
int32_t Rounded(double v) {
    return RoundToInt32(v);
}
} // namespace

void CRect::SetRectToCtrl(const CtrlBox& ctl, const CtrlBox& parent, const CtrlBox& superparent,
                          const CtrlBox& masterparent) {
    const double o = parent.left + superparent.left + masterparent.left;
    const double p = parent.top + superparent.top + masterparent.top;
    Left = Rounded(ctl.left + o);
    Top = Rounded(ctl.top + p);
    // The far edge is rounded from the full sum, not from the rounded Left: left 10.4 and width
    // 10.2 give 10 and 21.
    Right = Rounded(ctl.left + ctl.width + o);
    Bottom = Rounded(ctl.top + ctl.height + p);
}

void CRect::SetCtrlToRect(CtrlBox& ctl, const CtrlBox& parent, const CtrlBox& superparent,
                          const CtrlBox& masterparent) {
    // Changes this rectangle too, so that the control never gets a negative size.
    NormalizeRect();
    const double o = parent.left + superparent.left + masterparent.left;
    const double p = parent.top + superparent.top + masterparent.top;
    ctl = CtrlBox{Left - o, Top - p, double(Width()), double(Height())};
}

void CRect::ScreenToTwips(const ScreenMap& map) {
    Left = Rounded((Left - map.clientLeft) * map.twipsPerPixelX);
    Top = Rounded((Top - map.clientTop) * map.twipsPerPixelY);
    Right = Rounded((Right - map.clientLeft) * map.twipsPerPixelX);
    Bottom = Rounded((Bottom - map.clientTop) * map.twipsPerPixelY);
}

void CRect::TwipsToScreen(const ScreenMap& map) {
    // The origin is in pixels, so it is added after the division: 1500 twips at 15 per pixel with
    // origin 10 give 110.
    Left = Rounded(Left / map.twipsPerPixelX) + map.clientLeft;
    Top = Rounded(Top / map.twipsPerPixelY) + map.clientTop;
    Right = Rounded(Right / map.twipsPerPixelX) + map.clientLeft;
    Bottom = Rounded(Bottom / map.twipsPerPixelY) + map.clientTop;
}

void CRect::NormalizeRect() {
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
}

bool CRect::PtInRect(float x, float y) const {
    // Left and Top count as inside, Right and Bottom do not. An empty or unnormalised rectangle
    // contains no point.
    return Left <= x && x < Right && Top <= y && y < Bottom;
}

} // namespace ostrel
