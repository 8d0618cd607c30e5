/*
 * Converts between box texts and numbers, makes buttons and counts modal windows. Reading goes
 * through ParseLeadingNumber; the three text makers share Printed, whose %G drops trailing zeros,
 * and differ in how many digits they ask for. A ModalScope must live as long as its dialog is
 * shown, since its destructor takes the count back.
 */
#include "ui/dialogs/satellites/dialog_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/numeric.h"
#include "storage/paths.h"
#include "ui/main/program.h"

namespace ostrel {

QPushButton* PlainButton(QWidget* parent, const QString& text, const QString& name, QBoxLayout* row) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (row) row->addWidget(b);
    return b;
}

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
    // Nine digits identify any float, so the search ends there: 16777216 fails at seven digits and
    // reads back at eight.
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

} // namespace ostrel
