// The program's frame window: the simulation window is its central widget. Closing it asks
// the program's close request first.
#pragma once

#include <QMainWindow>

#include <functional>

namespace ostrel {

class SimView;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow();
    SimView* simView() const { return sim_; }
    // Returns true when the window may close (the program then shuts down).
    std::function<bool()> closeRequest;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    SimView* sim_;
};

} // namespace ostrel
