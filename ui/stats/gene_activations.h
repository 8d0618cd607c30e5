// The gene activations window: for the selected robot, which genes ran this cycle (the
// strip), how active each gene has been lately (the level bars) and the gene numbers.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace ostrel {

class GeneNumberStrip : public QWidget {
  public:
    explicit GeneNumberStrip(QWidget* parent);
    QImage image;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class GeneActivationsWindow : public QWidget {
  public:
    GeneActivationsWindow();

    // One update from a robot's flags: entries 0..count-1 (0..genes).
    void DrawGrid(const int16_t* geneActive, int count);
    void NoFocus();
    // The load: levels 0..1, blank surfaces. Also what the close box leaves for next time.
    void Load();

    const std::vector<int16_t>& ActivityLevel() const { return levels_; }
    const QImage& surface() const { return surface_; }
    const QImage& numbers() const { return pbox_->image; }

    // The areas in twips: cornice2 (level bars), cornice (strip), pbox (numbers).
    static constexpr float kWidth = 5715;
    static constexpr float kBarsTop = 0, kBarsHeight = 570;
    static constexpr float kStripTop = 555, kStripHeight = 240;
    static constexpr float kNumbersTop = 810, kNumbersHeight = 240;

  protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;

  private:
    void DrawActivityStrip(const int16_t* flags, int n);
    void DrawActivityLevels(const int16_t* flags, int n);
    void DrawGeneNumbers(int n);
    void Cell(float left, float top, float width, float height, QColor fill);

    std::vector<int16_t> levels_;
    QImage surface_;
    GeneNumberStrip* pbox_ = nullptr;
};

} // namespace ostrel
