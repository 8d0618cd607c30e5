// The simulation window's surface: shows the back image the field is drawn into.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

namespace ostrel {

class SimView : public QWidget {
    Q_OBJECT
  public:
    explicit SimView(QWidget* parent = nullptr);

    QImage& BackImage() { return back_; }
    // Sizes the back image to the widget; true when the size changed.
    bool FitBackImage();
    // The notice shown while video output is off.
    QLabel* VideoOffLabel() const { return videoOff_; }
    std::function<void()> onResized;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QImage back_;
    QLabel* videoOff_;
};

} // namespace ostrel
