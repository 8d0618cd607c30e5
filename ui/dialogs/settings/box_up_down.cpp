/*
 * Stacks two auto-repeating arrow buttons, each 16 by 11, in a control of 16 by 22, and routes
 * their clicks through setValue to the bound box and the valueChanged signal.
 */
#include "ui/dialogs/settings/box_up_down.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel {

BoxUpDown::BoxUpDown(int min, int max, int step, int value, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), step_(step), value_(value) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    setFixedSize(16, 22);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName("up");
    down->setObjectName("down");
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        lay->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { stepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { stepDown(); });
}

bool BoxUpDown::setValue(int v) {
    if (v < min_ || v > max_) return false;
    if (v == value_) return true;
    // Stored before the box and the signal are touched, so a handler that calls setValue with the
    // same number stops at the test above.
    value_ = v;
    if (buddy_) buddy_->setText(QString::number(v));
    Q_EMIT valueChanged(v);
    return true;
}

} // namespace ostrel
