// The rectangle helper of the placement editor: plain arithmetic, no widgets.
#include <gtest/gtest.h>

#include "ui/dialogs/species/crect.h"

namespace ostrel {
namespace {

// Stores the edges as given, in the order left, top, right, bottom. Crossed edges stay crossed,
// which the normalising tests depend on.
CRect Make(int32_t l, int32_t t, int32_t r, int32_t b) {
    CRect c;
    c.Left = l;
    c.Top = t;
    c.Right = r;
    c.Bottom = b;
    return c;
}

TEST(CRect, NewRectHoldsZeros) {
    CRect c;
    EXPECT_EQ(c.Left, 0);
    EXPECT_EQ(c.Top, 0);
    EXPECT_EQ(c.Right, 0);
    EXPECT_EQ(c.Bottom, 0);
}

// Sizes are signed before normalising: Left 300 and Right 100 give a width of -200, and afterwards
// the edges are 100 and 300 with a width of 200.
struct SizeCase {
    CRect in;
    int32_t width, height; // before NormalizeRect
    CRect normal;          // after
    int32_t normalWidth, normalHeight;
};

TEST(CRect, WidthHeightAndNormalize) {
    const SizeCase cases[] = {
        {Make(300, 10, 100, 50), -200, 40, Make(100, 10, 300, 50), 200, 40},
        {Make(0, 90, 20, 30), 20, -60, Make(0, 30, 20, 90), 20, 60},
        {Make(5, 5, 5, 5), 0, 0, Make(5, 5, 5, 5), 0, 0},
        {Make(-10, -20, -30, -40), -20, -20, Make(-30, -40, -10, -20), 20, 20},
    };
    for (const auto& c : cases) {
        // NormalizeRect changes the rectangle in place, so each row works on a copy.
        CRect r = c.in;
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        r.NormalizeRect();
        EXPECT_EQ(r.Left, c.normal.Left);
        EXPECT_EQ(r.Top, c.normal.Top);
        EXPECT_EQ(r.Right, c.normal.Right);
        EXPECT_EQ(r.Bottom, c.normal.Bottom);
        EXPECT_EQ(r.Width(), c.normalWidth);
        EXPECT_EQ(r.Height(), c.normalHeight);
    }
}

TEST(CRect, SettingWidthAndHeightMovesTheFarEdges) {
    CRect r = Make(100, 200, 0, 0);
    r.SetWidth(50);
    // A negative height is kept, not normalised: Bottom becomes 200 - 20 = 180, above Top.
    r.SetHeight(-20);
    EXPECT_EQ(r.Right, 150);
    EXPECT_EQ(r.Bottom, 180);
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 200);
}

TEST(CRect, PtInRectIncludesTheTopLeftEdgesOnly) {
    // Left and Top belong to the rectangle, Right and Bottom don't: x 10 is inside, x 30 outside.
    // Rectangles that share an edge thus never both claim a point on it.
    const CRect r = Make(10, 20, 30, 40);
    const struct {
        float x, y;
        bool in;
    } cases[] = {
        {10, 20, true},    {29.9f, 39.9f, true}, {30, 20, false}, {10, 40, false},
        {9.9f, 25, false}, {15, 19.5f, false},   {20, 30, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.PtInRect(c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(CRect, ControlRectangleAddsTheContainersAndRoundsHalfToEven) {
    CRect r;
    // A CtrlBox lists left, top, width, height, not four edges. Left is 100.5 + 10 + 100 + 1000 =
    // 1210.5, and the right edge lies 200 further on, at 1410.5.
    const CtrlBox ctl{100.5, 50.5, 200, 99.5};
    r.SetRectToCtrl(ctl, CtrlBox{10, 20, 0, 0}, CtrlBox{100, 200, 0, 0}, CtrlBox{1000, 2000, 0, 0});
    EXPECT_EQ(r.Left, 1210);   // 1210.5 -> even
    EXPECT_EQ(r.Top, 2270);    // 2270.5 -> even
    EXPECT_EQ(r.Right, 1410);  // 1410.5 -> even
    EXPECT_EQ(r.Bottom, 2370); // 2370.0
}

TEST(CRect, ControlToRectAndBackLeavesAWholeTwipControlInPlace) {
    // All values are whole, so rounding loses nothing. Left goes out as 555 + 45 + 300 + 90 = 990
    // and comes back as 990 - 435 = 555.
    const CtrlBox parent{45, 60, 0, 0}, superparent{300, 15, 0, 0}, master{90, 375, 0, 0};
    const CtrlBox ctl{555, 240, 1110, 735};
    CRect r;
    r.SetRectToCtrl(ctl, parent, superparent, master);
    CtrlBox back{};
    r.SetCtrlToRect(back, parent, superparent, master);
    EXPECT_DOUBLE_EQ(back.left, ctl.left);
    EXPECT_DOUBLE_EQ(back.top, ctl.top);
    EXPECT_DOUBLE_EQ(back.width, ctl.width);
    EXPECT_DOUBLE_EQ(back.height, ctl.height);
}

TEST(CRect, ControlToRectNormalisesFirst) {
    // Both pairs of edges are crossed. Normalised they are 100, 200, 600, 500; taking off the
    // parent's 50 and 20 gives left 50 and top 180, with size 500 by 300.
    CRect r = Make(600, 500, 100, 200);
    CtrlBox out{};
    r.SetCtrlToRect(out, CtrlBox{50, 20, 0, 0}, CtrlBox{}, CtrlBox{});
    EXPECT_DOUBLE_EQ(out.left, 50);
    EXPECT_DOUBLE_EQ(out.top, 180);
    EXPECT_DOUBLE_EQ(out.width, 500);
    EXPECT_DOUBLE_EQ(out.height, 300);
}

TEST(CRect, ScreenConversionsAt15TwipsPerPixel) {
    // Client origin x and y in pixels, then twips per pixel across and down.
    const ScreenMap map{400, 250, 15, 15};
    // Twips go to the nearest pixel, so the way back yields multiples of 15: 307 / 15 = 20.47
    // becomes pixel 20, screen 420, and returns as 300, while 8 rounds up to one pixel and returns
    // as 15.
    const struct {
        int32_t twips;
        int32_t screen; // for Left, with the client area at x 400
        int32_t back;
    } cases[] = {
        {300, 420, 300}, {307, 420, 300}, {0, 400, 0},  {-15, 399, -15},
        {22, 401, 15},   {7, 400, 0},     {8, 401, 15}, {-300, 380, -300},
    };
    for (const auto& c : cases) {
        CRect r = Make(c.twips, 0, c.twips, 0);
        r.TwipsToScreen(map);
        EXPECT_EQ(r.Left, c.screen) << c.twips;
        EXPECT_EQ(r.Right, c.screen) << c.twips;
        EXPECT_EQ(r.Top, 250);
        r.ScreenToTwips(map);
        EXPECT_EQ(r.Left, c.back) << c.twips;
        EXPECT_EQ(r.Right, c.back) << c.twips;
        EXPECT_EQ(r.Top, 0);
    }
}

TEST(CRect, ScreenConversionsUseEachAxisOwnScale) {
    // The scales differ, so a mix-up of the axes would show. Bottom 410 / 20 = 20.5 rounds to 20
    // and returns as 400, not 410.
    const ScreenMap map{0, 100, 12, 20};
    CRect r = Make(120, 200, 240, 410);
    r.TwipsToScreen(map);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 110);
    EXPECT_EQ(r.Right, 20);
    EXPECT_EQ(r.Bottom, 120); // 20.5 rounds to the even 20
    r.ScreenToTwips(map);
    EXPECT_EQ(r.Left, 120);
    EXPECT_EQ(r.Top, 200);
    EXPECT_EQ(r.Right, 240);
    EXPECT_EQ(r.Bottom, 400);
}

} // namespace
} // namespace ostrel
