// An up-down control: two arrow buttons over a whole-number value with a range and a step.
// Bound to a box, it writes each new value into the box, whose own handler stores it.
#pragma once

#include <QWidget>

class QLineEdit;

namespace ostrel {

class BoxUpDown : public QWidget {
    Q_OBJECT
  public:
    BoxUpDown(int min, int max, int step, int value, QWidget* parent = nullptr);
    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // A value outside the range is not taken; false then. A new value emits valueChanged.
    bool setValue(int v);
    void stepUp() { setValue(std::min(value_ + step_, max_)); }
    void stepDown() { setValue(std::max(value_ - step_, min_)); }
    // Each new value is written into `box` as a whole number before valueChanged goes out.
    void bindTo(QLineEdit* box) { buddy_ = box; }

  Q_SIGNALS:
    void valueChanged(int value);

  private:
    int min_, max_, step_, value_;
    QLineEdit* buddy_ = nullptr;
};

} // namespace ostrel
