// The simulation window's surface: shows the back image the field is drawn into, and turns
// pointer actions on the field into selections, drags, pans, zooms and insertions.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>

class QLabel;
class QPainter;

namespace ostrel {

class Program;

class SimView : public QWidget {
    Q_OBJECT
  public:
    explicit SimView(QWidget* parent = nullptr);

    QImage& BackImage() { return back_; }
    // Sizes the back image to the widget; true when the size changed.
    bool FitBackImage();
    // Paints the window now with `layers` drawn straight onto it over the back image, which
    // keeps none of them (Flickermode). An error in the layers reaches the caller.
    void PaintStraight(const std::function<void(QPainter&)>& layers);
    // The notice shown while video output is off.
    QLabel* VideoOffLabel() const { return videoOff_; }
    std::function<void()> onResized;

    // The mouse commands act on this program's world and view from now on.
    void Attach(Program& p) { p_ = &p; }

    // The handlers, in world units; button 1 left, 2 right, 4 middle (held buttons for a move).
    void Form_MouseDown(int button, float x, float y);
    void Form_MouseMove(int buttons, float x, float y);
    void Form_MouseUp();
    void Form_Click();
    void Form_DblClick();
    // The robot under a point, 0 for none.
    int RobotAtPoint(float x, float y) const;

    bool Panning = false;
    bool MiddleZooming = false;
    bool DraggingRobot = false;
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void Redraw();
    void RedrawWhenPaused();
    void ClearSelection();
    void InsertRobot(float x, float y);
    void LeaveScreenSaver();
    float WorldX(const QMouseEvent* e) const;
    float WorldY(const QMouseEvent* e) const;

    QImage back_;
    const std::function<void(QPainter&)>* straight_ = nullptr;
    std::exception_ptr straightError_;
    QLabel* videoOff_;
    Program* p_ = nullptr;
    int pressButton_ = 0;
    bool afterDoubleClick_ = false;
};

} // namespace ostrel
