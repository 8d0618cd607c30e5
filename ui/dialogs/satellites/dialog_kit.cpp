#include "ui/dialogs/satellites/dialog_kit.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/numeric.h"
#include "storage/paths.h"
#include "ui/main/program.h"

namespace ostrel {

double BoxNumber(const QLineEdit* box) {
    return ParseLeadingNumber(box->text().toStdString());
}

double BoxNumberComma(const QLineEdit* box) {
    return ParseLeadingNumber(DecimalCommaToPoint(box->text().toStdString()));
}

namespace {

std::string Printed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return buf;
}

} // namespace

QString SingleBoxText(float v) {
    if (!std::isfinite(v)) return QString::fromStdString(Printed(v, 7));
    int p = 1;
    while (p < 9 && std::strtof(Printed(v, p).c_str(), nullptr) != v)
        ++p;
    return QString::fromStdString(Printed(v, std::max(p, 7)));
}

QString DoubleBoxText(double v) {
    return QString::fromStdString(Printed(v, 15));
}

QString WholeText(double v) {
    return QString::fromStdString(Printed(RoundEven(v), 17));
}

ModalScope::ModalScope(Program& p) : depth_(p.modalDepth()) {
    ++depth_;
}

ModalScope::~ModalScope() {
    --depth_;
}

UpDown::UpDown(QLineEdit* buddy, double min, double max, double step, QWidget* parent)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max), step_(step) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setObjectName("Up");
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setObjectName("Down");
    up_->setFixedSize(18, 11);
    down_->setFixedSize(18, 11);
    lay->addWidget(up_);
    lay->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { StepDown(); });
}

void UpDown::StepUp() {
    Step(step_);
}

void UpDown::StepDown() {
    Step(-step_);
}

void UpDown::Step(double delta) {
    const double v = std::clamp(BoxNumber(buddy_) + delta, min_, max_);
    buddy_->setText(DoubleBoxText(v));
}

} // namespace ostrel
