/*
 * Steps the number in a text box by clicks on two arrow buttons. A click reads the box afresh,
 * moves the number by one step within the bounds and passes it to setValue, which rewrites the box
 * and signals the change. An event filter on the box keeps the arrows enabled or greyed with it.
 */
#include "ui/dialogs/common/up_down.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/numeric.h"

namespace ostrel {

namespace {

// Fifteen significant digits: whole numbers as they are, 7 / 5 as "1.4".
QString NumberText(double v) {
    char buf[64];
    // The test for zero turns a negative zero into a plain one, which would otherwise print as
    // "-0".
    std::snprintf(buf, sizeof buf, "%.15G", v == 0 ? 0.0 : v);
    return QString::fromLatin1(buf);
}

} // namespace

UpDown::UpDown(QLineEdit* buddy, double min, double max, double step, QWidget* parent, Kind kind)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max), step_(step), kind_(kind), value_(min) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setObjectName("Up");
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setObjectName("Down");
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        lay->addWidget(b);
    }
    setFixedSize(16, 22);
    connect(up_, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { StepDown(); });
    if (buddy_) {
        buddy_->installEventFilter(this);
        FollowBuddyEnabled();
    }
}

double UpDown::BoxValue() const {
    double v = ParseLeadingNumber(buddy_->text().toStdString()) * scale_;
    // Infinity goes to the bound on its side. NaN fails the comparison and lands on the minimum.
    if (!std::isfinite(v)) v = v > 0 ? max_ : min_;
    return kind_ == Kind::Whole ? RoundEven(v) : v;
}

bool UpDown::setValue(double v) {
    // Written as a negation so that NaN is refused as well.
    if (!(v >= min_ && v <= max_)) return false;
    const QString text = NumberText(v / scale_);
    const bool shown = !buddy_ || buddy_->text() == text;
    const bool changed = v != value_ || !shown;
    // Stored before setText, whose change handlers run at once and may ask for value().
    value_ = v;
    if (!shown) buddy_->setText(text);
    if (changed) Q_EMIT valueChanged(v);
    return true;
}

void UpDown::Step(int direction) {
    // The step starts from what the box shows, whatever set it.
    if (buddy_) value_ = BoxValue();
    const double from = std::clamp(value_, min_, max_);
    // With bounds of 0 to 5000 and a step of 10, 4995 goes up to 5000, and a typed 6000 goes down
    // to 4990.
    setValue(std::clamp(from + direction * step_, min_, max_));
}

void UpDown::FollowBuddyEnabled() {
    // The box's own state, not its frame's: a frame greyed out greys both anyway.
    setEnabled(!buddy_->testAttribute(Qt::WA_ForceDisabled));
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
    if (watched == buddy_ && e->type() == QEvent::EnabledChange) FollowBuddyEnabled();
    return QWidget::eventFilter(watched, e);
}

} // namespace ostrel
