/*
 * Shows one graph from a persistent image, with child widgets for the legend. The window gives
 * itself to model_ as its canvas: drawing calls arrive in twips through Clear, Line and Dot, and
 * RedrawDone ends the batch, releases the painters, refreshes the legend and schedules a repaint.
 * paintEvent then merely copies the image. A resize lays out the model's box first, then the
 * controls, then the curves.
 */
#include "ui/stats/graph_window.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>
#include <utility>

#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace ostrel {

namespace {

int Px(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QFont SmallFont() {
    QFont f("Small Fonts");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(6.75);
    return f;
}

} // namespace

QColor ColorOf(int32_t color) {
    // Red sits in the low byte: 0x0000FF gives (255, 0, 0) and 0xFF8000 gives (0, 128, 255). Bits
    // above the third byte are ignored.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

GraphSwatch::GraphSwatch(QWidget* parent) : QWidget(parent) {
    resize(Px(135), Px(135));
}

void GraphSwatch::SetColor(int32_t color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void GraphSwatch::paintEvent(QPaintEvent*) {
    QPainter pt(this);
    pt.setRenderHint(QPainter::Antialiasing);
    pt.setPen(Qt::black);
    pt.setBrush(ColorOf(color_));
    // The half-pixel inset keeps the one-pixel outline inside the widget instead of clipping it at
    // the edges.
    pt.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
}

GraphWindow::GraphWindow(Program& p) : QWidget(nullptr, Qt::Window), p_(p) {
    setObjectName("grafico");
    // Qt no longer erases the background with this attribute, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    model_.canvas = this;
    const QFont small = SmallFont();
    for (int i = 0; i < kGraphColumns; ++i) {
        shape3_[i] = new GraphSwatch(this);
        shape3_[i]->setObjectName(QString("Shape3_%1").arg(i));
        popnum_[i] = new QLabel(this);
        popnum_[i]->setObjectName(QString("popnum_%1").arg(i));
        label1_[i] = new QLabel(this);
        label1_[i]->setObjectName(QString("Label1_%1").arg(i));
        for (QLabel* l : {popnum_[i], label1_[i]}) {
            l->setFont(small);
            l->setAttribute(Qt::WA_TranslucentBackground);
        }
    }
    for (int i = 0; i < 2; ++i) {
        yLab_[i] = new QLabel(this);
        yLab_[i]->setObjectName(QString("YLab_%1").arg(i));
        yLab_[i]->setAttribute(Qt::WA_TranslucentBackground);
    }
    xLabel_ = new QLabel(this);
    xLabel_->setObjectName("XLabel");
    xLabel_->setFont(small);
    xLabel_->setFixedHeight(Px(195));
    updateNow_ = new QPushButton("Update Now", this);
    updateNow_->setObjectName("UpdateNow");
    updateNow_->setToolTip("Updates graph now without waiting for next update interval");
    updateNow_->setFixedSize(Px(1095), Px(255));
    connect(updateNow_, &QPushButton::clicked, this, [this] { FeedGraph(p_, model_.Kind()); });
    // Both calls reach SyncLegend, which uses every swatch and label, so they come after all the
    // widgets are made.
    ResetGraph();
    LoadForm();
}

GraphWindow::~GraphWindow() {
    // The painters must end while the surface's pixels still exist, and the model must not keep a
    // pointer to a window that is going away.
    inks_.clear();
    model_.canvas = nullptr;
}

void GraphWindow::SetCaption(const std::string& caption) {
    model_.caption = caption;
    setWindowTitle(FromFileText(caption));
}

void GraphWindow::ResetGraph() {
    model_.ResetGraph();
    SyncLegend();
}

void GraphWindow::LoadForm() {
    for (GraphRow& r : model_.rows)
        r.visible = false;
    for (QLabel* l : popnum_)
        l->setFixedHeight(Px(255));
    model_.Load(p_.world().A().ChartInterval);
    move(Px(static_cast<float>(model_.savedLeft)), Px(static_cast<float>(model_.savedTop)));
    // The legend rows aren't placed here: a change of size brings a resizeEvent, which does the
    // layout and the redraw.
    resize(Px(static_cast<float>(model_.savedWidth)), Px(static_cast<float>(model_.savedHeight)));
    SyncLegend();
    raise();
}

void GraphWindow::EnsureSurface() {
    // At least 1 by 1, because a QImage with a zero side is null and can't be painted on.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (surface_.size() == wanted && !surface_.isNull()) return;
    inks_.clear(); // they paint on the pixels that go now
    surface_ = QImage(wanted, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
}

QPainter& GraphWindow::PainterOf(int32_t color) {
    for (const auto& ink : inks_)
        if (ink->color == color) return ink->painter;
    // This comes before taking the pixel pointer, since it may replace the surface and drop every
    // painter. A colour that already has one returns above without a size check.
    EnsureSurface();
    auto ink = std::make_unique<Ink>();
    ink->color = color;
    // The view borrows the pixels and doesn't own them, so inks_ must be cleared before surface_
    // is replaced. Nor should a copy of surface_ be held during a redraw: bits() would then detach
    // to new pixels, leaving earlier painters on the old ones.
    ink->view = QImage(surface_.bits(), surface_.width(), surface_.height(), surface_.bytesPerLine(),
                       surface_.format());
    ink->painter.begin(&ink->view);
    ink->painter.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    ink->painter.setPen(QPen(ColorOf(color), 0));
    // Each Ink lives on the heap so that its address holds when the vector grows; its painter
    // points at its view, and callers hold references to the painter.
    inks_.push_back(std::move(ink));
    return inks_.back()->painter;
}

void GraphWindow::Clear() {
    // Painters end before the surface is replaced or refilled. An image of the right size is used
    // again.
    inks_.clear();
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (surface_.size() != wanted || surface_.isNull()) surface_ = QImage(wanted, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
}

void GraphWindow::Line(float x1, float y1, float x2, float y2, int32_t color) {
    PainterOf(color).drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void GraphWindow::Dot(float x, float y, int32_t color) {
    PainterOf(color).drawPoint(QPointF(x, y));
}

void GraphWindow::RedrawDone() {
    inks_.clear();
    SyncLegend();
    update();
}

// Position includes the window frame and size excludes it, matching the move and resize in
// LoadForm, so saved values bring the window back to the same place.
void GraphWindow::Geometry(int32_t& top, int32_t& left, int32_t& height, int32_t& width) {
    top = static_cast<int32_t>(pos().y() * kTwipsPerPixel);
    left = static_cast<int32_t>(pos().x() * kTwipsPerPixel);
    height = static_cast<int32_t>(this->height() * kTwipsPerPixel);
    width = static_cast<int32_t>(this->width() * kTwipsPerPixel);
}

void GraphWindow::FitText(QLabel* label, const QString& text, bool& fitted) {
    // Laying out a label's text is the dear part of a legend update; most texts stay as they were.
    if (fitted && label->text() == text) return;
    label->setText(text);
    label->adjustSize();
    fitted = true;
}

void GraphWindow::SyncLegend() {
    for (int i = 0; i < kGraphColumns; ++i) {
        const GraphRow& r = model_.rows[i];
        shape3_[i]->SetColor(r.seriesColor);
        const QString value = FromFileText(r.value);
        // The value labels need no fitting, because LayoutControls gives them a fixed width.
        popnum_[i]->setText(value);
        label1_[i]->setToolTip(value);
        FitText(label1_[i], FromFileText(r.label), fitted_[i]);
        // Row 65 is never placed or shown.
        const bool show = r.visible && i < kGraphColumns - 1;
        shape3_[i]->setVisible(show);
        popnum_[i]->setVisible(show);
        label1_[i]->setVisible(show);
    }
    for (int i = 0; i < 2; ++i) {
        FitText(yLab_[i], FromFileText(model_.yLab[i]), fitted_[kGraphColumns + i]);
        // The reference labels are placed on every sync, unlike the legend rows, which move only
        // on a resize.
        yLab_[i]->move(Px(model_.yLabLeft), Px(model_.yLabTop[i]));
    }
    xLabel_->setText(FromFileText(model_.xLabel));
    xLabel_->adjustSize();
}

void GraphWindow::LayoutControls() {
    const GraphBox& b = model_.box;
    for (int i = 0; i < kGraphMaxSeries; ++i) {
        const float swatchLeft = b.left + b.width + 50;
        // Rows are 200 twips apart from 45 down, so row 2 is at 445. Across, the swatch starts 50
        // right of the box, the value 215 and the name 845.
        const float top = 200.0f * i + 45;
        shape3_[i]->move(Px(swatchLeft), Px(top));
        const float popLeft = swatchLeft + 135 + 30;
        popnum_[i]->setFixedWidth(Px(600));
        popnum_[i]->move(Px(popLeft), Px(top));
        label1_[i]->move(Px(popLeft + 600 + 30), Px(top));
    }
    // The button's right edge lines up with the box's. It moves first because the label below is
    // placed from its geometry.
    updateNow_->move(Px(b.left + b.width) - updateNow_->width(), Px(b.height + 30));
    // The label goes under the button rather than beside it: its text, wider in today's fonts
    // than the twips allowed, would otherwise run under "Update Now".
    xLabel_->move(Px(b.left), updateNow_->geometry().bottom() + 3);
}

void GraphWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // When Layout returns false, nothing is placed, redrawn or saved. Otherwise it has to run
    // before LayoutControls, which reads model_.box.
    if (!model_.Layout(height() * kTwipsPerPixel, width() * kTwipsPerPixel)) return;
    LayoutControls();
    model_.RedrawGraph(p_.world().A().ChartInterval);
    model_.SaveGeometry();
}

void GraphWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A new font or style makes the fitted sizes stale even where the text is unchanged; the
    // labels are measured again at the next SyncLegend.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fitted_.fill(false);
    // Qt sends this event on losing activation too, hence the isActiveWindow test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        model_.Activate();
        SyncLegend();
    }
}

void GraphWindow::paintEvent(QPaintEvent*) {
    QPainter pt(this);
    // Covers what the surface doesn't: all of the widget before the first drawing, or a margin
    // while the surface is still smaller than the window.
    pt.fillRect(rect(), palette().color(QPalette::Window));
    if (!surface_.isNull()) pt.drawImage(0, 0, surface_);
}

} // namespace ostrel
