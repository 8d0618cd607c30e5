// The "Contest Results" and "League Table" windows. Both write their texts from what the core
// keeps in World (ContestShown, LeagueShown), so contests and leagues also run headless.
#pragma once

#include <QWidget>

#include <array>

#include "ui/main/windows.h"

class QLabel;
class QPushButton;
class QMenuBar;

namespace ostrel {

class Program;

class ContestForm : public QWidget {
    Q_OBJECT
  public:
    explicit ContestForm(Program& p);
    void Render();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    Program& p_;
    QLabel* contests_;
    QLabel* maxrounds_;
    QLabel* winner1_;
    QLabel* winner_;
    std::array<QLabel*, 6> names_{}, wins_{}, pops_{};
    std::array<QPushButton*, 6> buttons_{};
};

class LeagueForm : public QWidget {
    Q_OBJECT
  public:
    explicit LeagueForm(Program& p);
    void Render();
    void Save_Click();
    void Reset_Click();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    Program& p_;
    QPushButton* f1Option_;
    QPushButton* challengersOption_;
    std::array<QLabel*, 31> names_{};
    std::array<QLabel*, 30> numbers_{};
};

struct LeagueArea : WindowArea {
    explicit LeagueArea(Program& p);
    ~LeagueArea() override;
    void Render();
    ContestForm* contest;
    LeagueForm* league;
};

} // namespace ostrel
