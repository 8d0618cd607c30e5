// A rectangle that moves between a control's position, the dialog's client area and the screen.
// The placement editor keeps one as its rubber band. Plain C++: the window system's part
// (where the client area lies on the screen, twips per pixel) comes in as a ScreenMap.
#pragma once

#include <cstdint>

namespace ostrel {

// A control's position and size inside its container, in twips.
struct CtrlBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Where the client area of the form window lies on the screen (pixels), and the screen's
// twips per pixel.
struct ScreenMap {
    int clientLeft = 0;
    int clientTop = 0;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// Not kept normalised: Right may lie left of Left until NormalizeRect runs.
class CRect {
  public:
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    void SetWidth(int32_t w) { Right = Left + w; }
    int32_t Height() const { return Bottom - Top; }
    void SetHeight(int32_t h) { Bottom = Top + h; }

    // The control's rectangle in the coordinates of the area that holds `masterparent`.
    void SetRectToCtrl(const CtrlBox& ctl, const CtrlBox& parent, const CtrlBox& superparent,
                       const CtrlBox& masterparent);
    // Normalises, then moves and sizes `ctl` to the rectangle: the inverse of SetRectToCtrl.
    void SetCtrlToRect(CtrlBox& ctl, const CtrlBox& parent, const CtrlBox& superparent,
                       const CtrlBox& masterparent);
    // Screen pixels to twips of the client area, and back.
    void ScreenToTwips(const ScreenMap& map);
    void TwipsToScreen(const ScreenMap& map);
    void NormalizeRect();
    bool PtInRect(float x, float y) const;
};

} // namespace ostrel
