/*
 * Turns a robot's gene flags into two off-screen images that the paint events copy to the screen.
 * DrawGrid takes each update: it paints the strip, starts the levels and numbers afresh when the
 * gene count has changed, then moves the levels one step and paints the bars. Genes count from 1
 * in both the flags and levels_, so entry 0 is skipped. Positions are in twips, and each painter
 * scales them to pixels.
 */
#include "ui/stats/gene_activations.h"

#include <QCloseEvent>
#include <QPainter>

#include <cmath>
#include <string>

#include "engine/graph_model.h"
#include "engine/numeric.h"

namespace ostrel {

namespace {

int Px(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

const QColor kForeground = Qt::black;

} // namespace

GeneNumberStrip::GeneNumberStrip(QWidget* parent) : QWidget(parent) {}

void GeneNumberStrip::paintEvent(QPaintEvent*) {
    QPainter pt(this);
    pt.drawImage(0, 0, image);
}

GeneActivationsWindow::GeneActivationsWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                           Qt::CustomizeWindowHint) {
    setObjectName("ActivForm");
    setWindowTitle("Genes Activations");
    setFixedSize(Px(kWidth), Px(990));
    pbox_ = new GeneNumberStrip(this);
    pbox_->setObjectName("pbox");
    pbox_->setGeometry(0, Px(kNumbersTop), Px(kWidth), Px(kNumbersHeight));
    QFont f("Small Fonts");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(6.75);
    pbox_->setFont(f);
    // Load reads the size of pbox_, so the strip must exist and have its geometry by now.
    Load();
}

void GeneActivationsWindow::Load() {
    levels_.assign(2, 0);
    surface_ = QImage(Px(kWidth), Px(kNumbersTop), QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
    pbox_->image = QImage(pbox_->size(), QImage::Format_RGB32);
    pbox_->image.fill(palette().color(QPalette::Window));
    update();
    pbox_->update();
}

void GeneActivationsWindow::closeEvent(QCloseEvent* e) {
    // The close box unloads the window: the levels start from 0 at the next opening.
    Load();
    e->accept();
}

// Takes twips. A pen of width 0 stays one pixel wide under the scaling, so outlines don't thicken
// or vanish.
void GeneActivationsWindow::Cell(float left, float top, float width, float height, QColor fill) {
    QPainter pt(&surface_);
    pt.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    pt.setPen(QPen(kForeground, 0));
    pt.setBrush(fill);
    pt.drawRect(QRectF(left, top, width, height));
}

void GeneActivationsWindow::DrawActivityStrip(const int16_t* flags, int n) {
    if (n == 0) return;
    // With 3 genes each cell is 5715 / 3 = 1905 twips wide, and they start at 0, 1905 and 3810.
    const float w = kWidth / n;
    for (int g = 1; g <= n; ++g)
        Cell((g - 1) * w, kStripTop, w, kStripHeight, flags[g] ? QColor(0, 255, 0) : QColor(255, 0, 0));
}

void GeneActivationsWindow::DrawActivityLevels(const int16_t* flags, int n) {
    if (n == 0) return;
    const float w = kWidth / n;
    for (int g = 1; g <= n; ++g) {
        const double level = levels_[g];
        // An active gene gains a fifth of what it lacks to 100, an idle one loses a fifth of its
        // level: 0 goes to 20, then 36, while 100 falls to 80, then 64. Every call is one step, so
        // calling this merely to repaint would change the levels.
        double next = flags[g] ? level + (100 - level) / 5 : level - level / 5;
        int16_t l = RoundToInt16(next);
        if (l > 100) l = 100;
        if (l < 0) l = 0;
        levels_[g] = l;
        // Level 20 gives a bar of 114 twips at the bottom and a gap of 456 above it; together they
        // fill the 570.
        const float bar = l / 100.0f * kBarsHeight;
        const float gap = kBarsHeight - bar;
        Cell((g - 1) * w, kBarsTop, w, gap, QColor(0, 0, 255));
        Cell((g - 1) * w, kBarsTop + gap, w, bar, QColor(0, 255, 255));
    }
}

void GeneActivationsWindow::DrawGeneNumbers(int n) {
    // Without genes m is 1, which avoids a division by zero and still writes the number 1.
    const int m = n == 0 ? 1 : n;
    const float c = kWidth / m;
    QImage& img = pbox_->image;
    img.fill(palette().color(QPalette::Window));
    QPainter pt(&img);
    pt.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    QFont f = pbox_->font();
    // The font is sized in points for the pixel scale; the painter works in twips.
    f.setPointSizeF(f.pointSizeF() * kTwipsPerPixel);
    pt.setFont(f);
    pt.setPen(palette().color(QPalette::WindowText));
    const auto write = [&](int number, float left) {
        const QString text = QString::number(number);
        // drawText places the baseline, so the ascent is what brings the text's top to the strip's
        // top.
        pt.drawText(QPointF(left, pt.fontMetrics().ascent()), text);
    };
    if (m <= 24) {
        for (int i = 0; i < m; ++i) {
            const int d = static_cast<int>(std::to_string(i + 1).size());
            write(i + 1, i * c + c / 2 - 40 * d);
        }
    } else {
        // Above 24 genes only multiples of 5 up to m - 1 are written, each with a tick at the
        // right edge of gene k's cell.
        for (int k = 5; k <= m - 1; k += 5) {
            const int d = static_cast<int>(std::to_string(k + 1).size());
            write(k, k * c + c / 2 - 40 * d);
            pt.setPen(QPen(Qt::black, 0));
            pt.drawLine(QPointF(k * c, 0), QPointF(k * c, kNumbersHeight / 2));
            pt.setPen(palette().color(QPalette::WindowText));
        }
    }
    pt.end();
    pbox_->update();
}

void GeneActivationsWindow::DrawGrid(const int16_t* geneActive, int count) {
    const int n = count > 0 ? count - 1 : 0;
    // The strip goes first because the bars overlap its top 15 twips (555 to 570) and must end up
    // over it.
    DrawActivityStrip(geneActive, n);
    // This must precede DrawActivityLevels, which indexes levels_ up to n. An unchanged count
    // keeps the levels, even if the flags come from another robot.
    if (n != static_cast<int>(levels_.size()) - 1) {
        levels_.assign(static_cast<size_t>(n) + 1, 0);
        DrawGeneNumbers(n);
    }
    DrawActivityLevels(geneActive, n);
    update();
}

// Blacks out only the drawing: levels_ and the numbers stay, so the next DrawGrid goes on from the
// same levels.
void GeneActivationsWindow::NoFocus() {
    Cell(0, kStripTop, kWidth, kStripHeight, Qt::black);
    Cell(0, kBarsTop, kWidth, kBarsHeight, Qt::black);
    update();
}

void GeneActivationsWindow::paintEvent(QPaintEvent*) {
    QPainter pt(this);
    pt.drawImage(0, 0, surface_);
    // The two frames, outline only, over the drawing.
    pt.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
    pt.setPen(QPen(kForeground, 0));
    pt.setBrush(Qt::NoBrush);
    pt.drawRect(QRectF(0, kBarsTop, kWidth, kBarsHeight));
    pt.drawRect(QRectF(0, kStripTop, kWidth, kStripHeight));
}

} // namespace ostrel
