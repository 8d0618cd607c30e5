#include "ui/main/sim_view.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/main/field_painter.h"
#include "ui/main/texts.h"

namespace ostrel {

SimView::SimView(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    videoOff_ = new QLabel(this);
    videoOff_->setObjectName("Label1");
    videoOff_->setProperty(kTagProperty, "30000");
    videoOff_->setStyleSheet("color: white;");
    videoOff_->setWordWrap(true);
    videoOff_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(videoOff_, 0, Qt::AlignCenter);
    back_ = QImage(size(), QImage::Format_RGB32);
    back_.fill(ToQColor(kBackColor));
}

bool SimView::FitBackImage() {
    if (back_.size() == size() && !back_.isNull()) return false;
    back_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    back_.fill(ToQColor(kBackColor));
    return true;
}

void SimView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, back_);
}

void SimView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitBackImage();
    if (onResized) onResized();
}

} // namespace ostrel
