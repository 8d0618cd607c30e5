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
    if (!closeRequest || closeRequest())
        e->accept();
    else
        e->ignore();
}

InfoForm::InfoForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("InfoForm");
    setProperty(kTagProperty, "16000");
    auto* grid = new QGridLayout(this);
    // Labels in the order of the picture they explain; each takes its text from its tag.
    const char* names[] = {"Label1", "Label7", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(names[i]);
        l->setProperty(kTagProperty, QString::number(16001 + i));
        l->setWordWrap(true);
        grid->addWidget(l, i / 2, i % 2);
    }
    auto* tips =
        new QLabel("Tips: click on a robot to drag it, double click to display its properties, right "
                   "click for more options. Click and drag to move around zoomed screens.",
                   this);
    tips->setObjectName("Label8");
    tips->setWordWrap(true);
    grid->addWidget(tips, 4, 0, 1, 2);
    // 9600 x 6000 twips at 15 twips a pixel.
    setFixedSize(640, 400);
    LocalizeForm(this);
}

} // namespace ostrel
