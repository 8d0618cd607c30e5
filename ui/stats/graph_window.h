// The graph window: one per graph kind, drawn with QPainter on a persistent surface from the
// graph state that the feed fills. The legend rows, the two reference labels, the point
// count and the "Update Now" button are child widgets laid out in twips.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "engine/graph_model.h"

class QLabel;
class QPushButton;

namespace ostrel {

class Program;

// The circle swatch of a legend row.
class GraphSwatch : public QWidget {
  public:
    explicit GraphSwatch(QWidget* parent);
    void SetColor(int32_t color);
    int32_t color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int32_t color_ = 0;
};

class GraphWindow : public QWidget, public GraphCanvas {
    Q_OBJECT
  public:
    explicit GraphWindow(Program& p);
    ~GraphWindow() override;

    GraphModel& model() { return model_; }
    void SetCaption(const std::string& caption);
    // Empties the series and hides the legend rows; the old drawing stays until the next.
    void ResetGraph();
    // The window's load: hidden rows, raised, placed and sized from the saved geometry.
    void LoadForm();
    // What is on the drawing surface now.
    const QImage& surface() const { return surface_; }
    QLabel* valueLabel(int row) const { return popnum_[row]; }
    QLabel* nameLabel(int row) const { return label1_[row]; }
    GraphSwatch* swatch(int row) const { return shape3_[row]; }
    QLabel* xLabel() const { return xLabel_; }
    QLabel* yLabel(int i) const { return yLab_[i]; }
    QPushButton* updateNow() const { return updateNow_; }

    // GraphCanvas
    void Clear() override;
    void Line(float x1, float y1, float x2, float y2, int32_t color) override;
    void Dot(float x, float y, int32_t color) override;
    void RedrawDone() override;
    void Geometry(int32_t& top, int32_t& left, int32_t& height, int32_t& width) override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

  private:
    // A redraw draws thousands of lines that take turns between a few colours, and a change of
    // pen costs more than a line. So each colour has its own painter with its pen set once, on
    // its own image over the surface's pixels: the lines land in the same order as ever.
    QPainter& PainterOf(int32_t color);
    void EnsureSurface();
    void LayoutControls();
    void SyncLegend();
    // Sets `text` and sizes the label to it, unless it was sized to that text already.
    static void FitText(QLabel* label, const QString& text, bool& fitted);

    Program& p_;
    GraphModel model_;
    QImage surface_;
    struct Ink {
        int32_t color;
        QImage view; // the surface's pixels, shared
        QPainter painter;
    };
    // The painters of the redraw under way, one per colour; none between redraws.
    std::vector<std::unique_ptr<Ink>> inks_;
    std::array<GraphSwatch*, kGraphColumns> shape3_{};
    std::array<QLabel*, kGraphColumns> popnum_{};
    std::array<QLabel*, kGraphColumns> label1_{};
    std::array<QLabel*, 2> yLab_{};
    // Per name label, then the two reference labels: sized to the text they show.
    std::array<bool, kGraphColumns + 2> fitted_{};
    QLabel* xLabel_ = nullptr;
    QPushButton* updateNow_ = nullptr;
};

// A colour of the program (red in the low byte) as Qt's.
QColor ColorOf(int32_t color);

} // namespace ostrel
