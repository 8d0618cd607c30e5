/*
 * Builds the frame window around the simulation view and lets closeRequest decide whether it
 * closes.
 */
#include "ui/main/main_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

#include "ui/main/sim_view.h"
#include "ui/main/texts.h"

namespace ostrel {

MainWindow::MainWindow() {
    setObjectName("MDIForm1");
    setProperty(kTagProperty, "1000");
    sim_ = new SimView(this);
    setCentralWidget(sim_);
    resize(1024, 768);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Without a closeRequest the close is accepted; calling an empty std::function would throw.
    if (!closeRequest || closeRequest())
        e->accept();
    else
        e->ignore();
}

} // namespace ostrel
