// Drawing the field: one frame of background, shapes, environment grid, border, ties,
// robots, teleporters and shots into the simulation window's back image.
#pragma once

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/main/field_raster.h"
#include "ui/main/field_view.h"

namespace ostrel {

struct World;

// The display switches of the main and the simulation window that the drawing reads.
struct DisplaySwitches {
    bool showVisionGridToggle = true;
    bool displayShotImpactsToggle = true;
    bool displayResourceGuagesToggle = true;
    bool displayMovementVectorsToggle = true;
    bool ZoomLock = false;  // the field border is drawn while ticked
    bool PiccyMode = false; // a background picture is shown
    bool Flickermode = false;
    bool Smileys = false; // robots as sprites
};

// The drawing state the view keeps from one operation to the next, and across frames.
struct DrawState {
    int lineWidth = 1;        // pixels
    bool notMergePen = false; // draw mode of the vision slices; otherwise copy
    bool fillSolid = false;   // transparent when the window is created
    int32_t fillColor = 0;    // colour, red in the low byte
};

constexpr int32_t kBackColor = 0x400000; // (0, 0, 64)
constexpr int32_t kForeColor = 0x511206; // (6, 18, 81)
constexpr int32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF, kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000, kCyan = 0xFFFF00, kMagenta = 0xFF00FF, kBlack = 0;

class FieldPainter {
  public:
    // One whole frame into `image`, which the view's surface size matches.
    void Redraw(World& w, const FieldView& view, DisplaySwitches& sw, QImage& image);
    // The two halves of a frame, for Flickermode: the cleared surface (background colour or
    // picture), then the layers over it.
    void ClearFrame(QImage& image);
    void DrawLayers(World& w, const FieldView& view, DisplaySwitches& sw, QImage& image);
    // A line in world units over the current image (a teleporter jump, the family tree).
    void DrawFieldLine(const FieldView& view, QImage& image, float x1, float y1, float x2, float y2,
                       int32_t color);

    DrawState& State() { return st_; }
    const QImage& BackgroundPicture() const { return backPicture_; }
    void SetBackgroundPicture(const QImage& img) { backPicture_ = img; }
    void ClearBackgroundPicture() { backPicture_ = QImage(); }

    // Screen pixels per world unit and the world size of 48 pixels, refreshed by the robot layer.
    float twipWidth = 0, TwipHeight = 0;
    float FortyEightOverTwipWidth = 0, FortyEightOverTwipHeight = 0;

  private:
    // The layers.
    void DrawAllRobs();
    void DrawAllTies();
    void DrawRobTies(int n, int& width);
    void DrawObstacles();
    void DrawTeleporters();
    void DrawShots();
    void DrawEgrid();
    void DrawFieldBorder();
    // One robot.
    void DrawRobFull(int n);
    void DrawRobSimple(int n);
    void DrawRobSkin(int n);
    void DrawRobEyeAndVectors(int n);
    void DrawVisionSlices(int n);
    void DrawArrow(float sx, float sy, float ax, float ay, float bx, float by, float len, int32_t color);

    // The drawing primitives, in world units, with the kept drawing state. Circles, arcs, lines
    // and points go to the raster; pies, boxes and pictures, few in a frame, to Qt's painter.
    static uint32_t Rgb(int32_t c);
    QPainter& Qp();
    void Prepare(int32_t color);
    void Circle(double x, double y, double r, int32_t color);
    void Arc(double x, double y, double r, int32_t color, double from, double to);
    void Pie(double x, double y, double r, int32_t color, double from, double to);
    void Line(double x1, double y1, double x2, double y2, int32_t color);
    void Point(double x, double y, int32_t color);
    void Box(double x1, double y1, double x2, double y2, int32_t color, bool filled);
    // `key` names the picture `source` of `strip`, for the cache of scaled pictures.
    void Picture(int key, const QImage& strip, const QRect& source, double x, double y, double w, double h);

    World* w_ = nullptr;
    FieldView view_;
    float twip_ = 0; // the view's pixels per world unit, for this frame
    DisplaySwitches* sw_ = nullptr;
    QImage* target_ = nullptr;
    std::optional<FieldRaster> raster_;
    std::optional<QPainter> painter_;
    std::unordered_map<quint64, QImage> pictures_;
    RingCache rings_;
    DrawState st_;
    QImage backPicture_;
    bool farMode_ = false;
};

// A colour of the program (red in the low byte) as Qt's colour.
QColor ToQColor(int32_t c);

} // namespace ostrel
