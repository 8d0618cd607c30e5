// The arrow pair beside a number box, shared by the settings dialog, its species tab and the
// satellite dialogs. A click steps the number the box shows, within the bounds, and writes
// the result into the box, whose own change handler stores it.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ostrel {

class UpDown : public QWidget {
    Q_OBJECT
  public:
    // Whole: the box's number is rounded (halves to even) before the step and the result is a
    // whole number. Real: the box's number is stepped as it stands.
    enum class Kind { Whole, Real };

    // `buddy` may be null: the pair then steps a value of its own and writes nowhere. The pair
    // greys out with its box.
    UpDown(QLineEdit* buddy, double min, double max, double step, QWidget* parent = nullptr,
           Kind kind = Kind::Real);

    // The box shows the value divided by `scale` (an up-down of 1..1000 over a box of 0.2..200).
    void setBoxScale(double scale) { scale_ = scale; }
    // The value the pair starts with before anything sets it; written nowhere.
    void setDesignValue(double v) { value_ = v; }

    QLineEdit* buddy() const { return buddy_; }
    double value() const { return value_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // A value outside the bounds is not taken (false). Otherwise the box is made to show it as
    // the pair writes numbers, and valueChanged goes out when the value or the box changed.
    bool setValue(double v);

    void StepUp() { Step(1); }
    void StepDown() { Step(-1); }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  Q_SIGNALS:
    void valueChanged(double value);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void Step(int direction);
    // The box's number in the pair's units, rounded for a whole pair; 0 for no number.
    double BoxValue() const;
    void FollowBuddyEnabled();

    QLineEdit* buddy_;
    double min_, max_, step_;
    Kind kind_;
    double scale_ = 1;
    double value_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace ostrel
