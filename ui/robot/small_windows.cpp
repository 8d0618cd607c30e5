/*
 * Builds and runs the small windows: the colour dialog, family ties, the About box and the
 * information window. The colour dialog keeps one packed number in step with three components,
 * their sliders and a swatch, and callers read SelectColor and color once ShowModal returns.
 * Family ties passes the selected robot to the lineage routine score, whose last argument sets
 * whether it counts, marks or shows the tree. Both raise the program's modal depth while they run.
 * The constructors create the controls and set their tag properties first, then call LocalizeForm.
 */
#include "ui/robot/small_windows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "engine/lineage.h"
#include "engine/world.h"
#include "ui/main/field_painter.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/texts.h"

namespace ostrel {
namespace {

// A count from the lineage routines, which add whole descendants.
QString CountText(float v) {
    // Ten significant digits keep large counts out of exponent form: 1234567 stays "1234567",
    // where the usual six digits would give "1.23457e+06".
    return QString::number(static_cast<double>(v), 'g', 10);
}

// The legend of the family tree: two yellow squares, joined by the dark and the light half of
// a tree line, as the field shows a parent and its child.
class TreeLegend : public QWidget {
  public:
    explicit TreeLegend(QWidget* parent) : QWidget(parent) { setFixedSize(120, 24); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), ToQColor(kBackColor));
        // At the fixed width of 120 the squares start at x 6 and 104, and the line changes shade
        // at x 60. The two halves run from the squares' centres and are drawn first, so the
        // squares cover their ends.
        const QRect a(6, 7, 10, 10), b(width() - 16, 7, 10, 10);
        g.setPen(QPen(QColor(128, 128, 128), 2));
        g.drawLine(a.center(), QPoint(width() / 2, 12));
        g.setPen(QPen(Qt::white, 2));
        g.drawLine(QPoint(width() / 2, 12), b.center());
        g.fillRect(a, Qt::yellow);
        g.fillRect(b, Qt::yellow);
    }
};

} // namespace

// --- colour dialog ---------------------------------------------------------------------------

ColorForm::ColorForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("ColorForm");
    setProperty(kTagProperty, "9001");
    setWindowTitle("Define colour...");
    auto* grid = new QGridLayout(this);
    const char* sliderNames[] = {"SliderR", "SliderG", "SliderB"};
    const char* labelNames[] = {"LabelR", "LabelG", "LabelB"};
    for (int i = 0; i < 3; ++i) {
        sliders_[i] = new QSlider(Qt::Horizontal, this);
        sliders_[i]->setObjectName(sliderNames[i]);
        sliders_[i]->setRange(0, 255);
        labels_[i] = new QLabel("0", this);
        labels_[i]->setObjectName(labelNames[i]);
        labels_[i]->setMinimumWidth(28);
        grid->addWidget(sliders_[i], i, 0);
        grid->addWidget(labels_[i], i, 1);
        // The index is captured by value, so each slider keeps reporting its own component after
        // the loop has moved on.
        connect(sliders_[i], &QSlider::valueChanged, this, [this, i](int v) { SliderMoved(i, v); });
    }
    swatch_ = new QFrame(this);
    swatch_->setObjectName("Shape1");
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setFixedSize(60, 60);
    // Compose colours the swatch through its palette's Window role, which a child widget paints
    // only with this switched on.
    swatch_->setAutoFillBackground(true);
    grid->addWidget(swatch_, 0, 2, 3, 1);
    auto* legend = new QLabel("R G  B", this);
    legend->setObjectName("Label1");
    grid->addWidget(legend, 3, 0);
    auto* use = new QPushButton("Use This Color", this);
    use->setObjectName("UseColor");
    grid->addWidget(use, 3, 1, 1, 2);
    // SelectColor is what tells a confirmed choice from a closed dialog; no other control sets it
    // to true.
    connect(use, &QPushButton::clicked, this, [this] {
        SelectColor = true;
        hide();
        done(QDialog::Accepted);
    });
    LocalizeForm(this);
    setFixedSize(300, 150);
    OldColor = color;
    setcolor(color);
}

// Splits red + green * 256 + blue * 65536. For 197121 blue is 3, the rest 513, green 2 and red 1.
// Floor keeps red and green within 0 to 255 even for a negative colour: -1 gives blue -1, green
// 255, red 255, which Compose adds up to -1 again.
void ColorForm::setcolor(int32_t col) {
    const int32_t blue = static_cast<int32_t>(std::floor(col / 65536.0));
    const int32_t rest = col - blue * 65536;
    const int32_t green = static_cast<int32_t>(std::floor(rest / 256.0));
    const int32_t red = rest - green * 256;
    const int32_t c[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // A value outside the slider's range is held there; the label and the colour keep
        // the component given.
        sliders_[i]->setValue(c[i]);
        // Has to follow setValue, which calls SliderMoved at once when the slider changes and
        // stores the held value. With a blue of 300 the slider stops at 255 and SliderMoved writes
        // 255; this line puts 300 back.
        comp_[i] = c[i];
        labels_[i]->setText(QString::number(c[i]));
    }
    // The SliderMoved calls made during the loop compose a mix of new and old components, so the
    // colour is right only after this last pass.
    Compose();
}

// Runs for a drag by the user and also for setValue inside setcolor.
void ColorForm::SliderMoved(int which, int value) {
    comp_[which] = value;
    labels_[which]->setText(QString::number(value));
    Compose();
}

void ColorForm::Compose() {
    // The exact inverse of the split in setcolor, so a colour that no slider has touched comes
    // back unchanged. The swatch takes only the low eight bits of each component, which keeps them
    // in the range QColor accepts.
    color = comp_[0] + comp_[1] * 256 + comp_[2] * 65536;
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, QColor(comp_[0] & 255, comp_[1] & 255, comp_[2] & 255));
    swatch_->setPalette(pal);
}

void ColorForm::ShowModal(Program& p, int32_t col) {
    color = col;
    OldColor = col;
    setcolor(col);
    // Cleared on every opening, or a choice confirmed last time would still count when this dialog
    // is closed without the button. It must come before exec, which returns only when the dialog
    // is finished.
    SelectColor = false;
    // The depth is raised just for the time exec runs its own event loop, and each increment needs
    // its matching decrement.
    ++p.modalDepth();
    exec();
    --p.modalDepth();
}

// --- family ties -----------------------------------------------------------------------------

FamilyTiesForm::FamilyTiesForm(Program& p) : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), p_(p) {
    setObjectName("parentele");
    setProperty(kTagProperty, "9010");
    setWindowTitle("Family ties");
    auto* grid = new QGridLayout(this);
    auto* offspring = new QLabel("Offspring", this);
    offspring->setObjectName("Label1");
    offspring->setProperty(kTagProperty, "9011");
    count_ = new QLabel("0", this);
    count_->setObjectName("Label3");
    count_->setMinimumWidth(50);
    auto* calc = new QPushButton("Calculate", this);
    calc->setObjectName("Command4");
    calc->setProperty(kTagProperty, "9012");
    grid->addWidget(offspring, 0, 0);
    grid->addWidget(count_, 0, 1);
    grid->addWidget(calc, 0, 2);

    updown_ = new QSpinBox(this);
    updown_->setObjectName("UpDown1");
    updown_->setRange(0, 1000);
    updown_->setValue(0);
    updown_->setToolTip("0 counts every generation");
    auto* gens = new QLabel("generations", this);
    gens->setObjectName("Label2");
    gens->setProperty(kTagProperty, "9013");
    grid->addWidget(updown_, 1, 0);
    grid->addWidget(gens, 1, 1, 1, 2);

    auto* mark = new QPushButton("Mark offspring", this);
    mark->setObjectName("Command1");
    mark->setProperty(kTagProperty, "9014");
    auto* tree = new QPushButton("Show all family tree", this);
    tree->setObjectName("Command2");
    tree->setProperty(kTagProperty, "9015");
    grid->addWidget(mark, 2, 0, 1, 3);
    grid->addWidget(tree, 3, 0, 1, 3);

    auto* legendRow = new QHBoxLayout;
    auto* parentLabel = new QLabel("parent", this);
    parentLabel->setObjectName("Label4");
    parentLabel->setProperty(kTagProperty, "9016");
    auto* childLabel = new QLabel("child", this);
    childLabel->setObjectName("Label5");
    childLabel->setProperty(kTagProperty, "9017");
    legendRow->addWidget(parentLabel);
    legendRow->addWidget(new TreeLegend(this));
    legendRow->addWidget(childLabel);
    grid->addLayout(legendRow, 4, 0, 1, 3);

    connect(calc, &QPushButton::clicked, this, [this] { CountDescendants(); });
    connect(mark, &QPushButton::clicked, this, [this] { MarkOffspring(); });
    connect(tree, &QPushButton::clicked, this, [this] { ShowFamilyTree(); });
    LocalizeForm(this);
    // Comes last because it reads updown_ and writes count_, both of which must exist by now.
    CountDescendants();
}

int FamilyTiesForm::Generations() const {
    const int g = updown_->value();
    // 0 in the box means no limit, which is passed on as 1000, the top of the box's range; 3 stays
    // 3.
    return g <= 0 ? 1000 : g;
}

// With no robot selected there is no family: slot 0 would count every founder as a child.
void FamilyTiesForm::CountDescendants() {
    World& w = p_.world();
    const float n = w.InUse(w.FocusRobot) ? score(w, w.FocusRobot, 1, Generations(), 0) : 0;
    // Without a selected robot the label is set to 0, so no count from an earlier selection stays
    // behind.
    count_->setText(CountText(n));
}

void FamilyTiesForm::mostra() {
    // The form is kept between openings and the selection may have changed since, so the count is
    // renewed before the dialog appears.
    CountDescendants();
    ++p_.modalDepth();
    exec();
    --p_.modalDepth();
}

void FamilyTiesForm::MarkOffspring() {
    World& w = p_.world();
    if (!w.InUse(w.FocusRobot)) return;
    // The same call as in CountDescendants, but with 1 as the last argument. It also returns the
    // count, so the label follows the current number of generations.
    count_->setText(CountText(score(w, w.FocusRobot, 1, Generations(), 1)));
}

void FamilyTiesForm::ShowFamilyTree() {
    World& w = p_.world();
    if (!w.InUse(w.FocusRobot)) return;
    // Takes the full 1000 generations whatever the box says, and leaves the count label alone.
    score(w, w.FocusRobot, 1, 1000, 2);
}

// --- About box -------------------------------------------------------------------------------

AboutBox::AboutBox() : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("frmAbout");
    setProperty(kTagProperty, "12001");
    auto* box = new QVBoxLayout(this);
    auto* title = new QLabel("OstrelRude", this);
    title->setObjectName("lblTitle");
    QFont tf = title->font();
    // Doubles the default font's size instead of fixing one, so the title keeps its proportion to
    // the other labels.
    tf.setPointSizeF(tf.pointSizeF() * 2);
    tf.setBold(true);
    title->setFont(tf);
    auto* product = new QLabel("Ostrelbots", this);
    product->setObjectName("lblProduct");
    QFont pf = product->font();
    pf.setBold(true);
    product->setFont(pf);
    auto* version = new QLabel("Version 2.44 - Sept 2008", this);
    version->setObjectName("Label6");
    // Created without text; the tag set below lets LocalizeForm supply it at the end of the
    // constructor.
    auto* l1 = new QLabel(this);
    l1->setObjectName("Label1");
    l1->setProperty(kTagProperty, "12002");
    auto* l2 = new QLabel(this);
    l2->setObjectName("Label2");
    l2->setProperty(kTagProperty, "12006");
    l2->setWordWrap(true);
    auto* credits =
        new QLabel("Robots, their DNA, the field and its physics: the Ostrelbots developers.", this);
    credits->setObjectName("Label3");
    credits->setWordWrap(true);
    for (QWidget* wdg :
         {static_cast<QWidget*>(title), static_cast<QWidget*>(product), static_cast<QWidget*>(version),
          static_cast<QWidget*>(l1), static_cast<QWidget*>(l2), static_cast<QWidget*>(credits)})
        box->addWidget(wdg);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName("Text1");
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const char* lines[] = {
        "OstrelRude v2.44",
        "Ostrelbots: a desktop artificial-life simulator.",
        "Robots carry a genome in a small stack language,",
        "their DNA, and live, feed, fight, tie and breed",
        "in a flat field.",
        "",
        "Credits: the Ostrelbots developers, and everyone",
        "who sent robots, reports and ideas.",
        "",
        "This program is free software: you may use, copy,",
        "change and share it. It comes with no warranty.",
    };
    std::string all;
    for (const char* l : lines)
        all += std::string(l) + "\r\n";
    QString shown = FromFileText(all);
    // The widget gets plain line feeds, while the rawText property keeps the same text with its
    // carriage returns.
    shown.replace("\r\n", "\n");
    text->setPlainText(shown);
    text->setProperty("rawText", FromFileText(all));
    box->addWidget(text);
    auto* ok = new QPushButton(this);
    ok->setObjectName("cmdOK");
    ok->setProperty(kTagProperty, "12008");
    ok->setText("OK");
    ok->setDefault(true);
    box->addWidget(ok, 0, Qt::AlignRight);
    // Enter presses the default button; Escape rejects, which hides the box as well.
    connect(ok, &QPushButton::clicked, this, [this] { hide(); });
    LocalizeForm(this);
    resize(420, 420);
}

// --- information window ----------------------------------------------------------------------

InformationWindow::InformationWindow() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName("InfoForm");
    setProperty(kTagProperty, "16000");
    auto* grid = new QGridLayout(this);
    // The wide left margin keeps the labels clear of the picture, which paintEvent draws from x 8
    // to 142.
    grid->setContentsMargins(150, 10, 10, 10);
    // Labels in the order of the picture they explain; each takes its text from its tag.
    const char* names[] = {"Label1", "Label7", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(names[i]);
        // Tags run from 16001 to 16007 in the order of names, so reordering that array changes
        // which text a label gets. The cells fill row by row: index 3 lands in row 1, column 1,
        // and index 6 in row 3, column 0, leaving row 4 for the tips.
        l->setProperty(kTagProperty, QString::number(16001 + i));
        l->setWordWrap(true);
        l->setStyleSheet("color: white;");
        grid->addWidget(l, i / 2, i % 2);
    }
    auto* tips =
        new QLabel("Tips: click on a robot to drag it, double click to display its properties, right "
                   "click for more options. Click and drag to move around zoomed screens.",
                   this);
    tips->setObjectName("Label8");
    tips->setWordWrap(true);
    tips->setStyleSheet("color: yellow;");
    grid->addWidget(tips, 4, 0, 1, 2);
    // A transparent cover over the whole window: clicks on it do nothing.
    auto* cover = new QLabel(this);
    cover->setObjectName("Label9");
    cover->setAttribute(Qt::WA_TranslucentBackground);
    cover->setGeometry(0, 0, 640, 400);
    // Keeps the cover above the labels. Its size is written out to match the fixed window size and
    // has to change with it.
    cover->raise();
    // 9600 x 6000 twips at 15 twips a pixel.
    setFixedSize(640, 400);
    LocalizeForm(this);
}

void InformationWindow::paintEvent(QPaintEvent*) {
    // The background picture: the field with a few robots, a birth tie and a worm of four cells.
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.fillRect(rect(), ToQColor(kBackColor));
    const QRect picture(8, 10, 134, 380); // Image1: the strip the labels explain
    g.fillRect(picture, QColor(0, 0, 40));
    g.setPen(QPen(QColor(255, 140, 0), 2));
    g.drawEllipse(QPointF(40, 50), 14, 14); // the orange shooter
    g.setPen(QPen(Qt::green, 2));
    g.drawEllipse(QPointF(105, 60), 14, 14);
    g.setPen(QPen(Qt::white, 2));
    // Four dots from (62, 53) to (86, 59), in the gap between the orange circle and the green one.
    for (int k = 0; k < 4; ++k)
        g.drawPoint(QPointF(62 + 8 * k, 53 + 2 * k));
    // The thick tie goes down first, so the outlines of parent and child are drawn over its ends.
    g.setPen(QPen(Qt::cyan, 5));
    g.drawLine(QPointF(45, 140), QPointF(95, 140)); // parent and child
    g.setPen(QPen(Qt::cyan, 2));
    g.drawEllipse(QPointF(40, 140), 12, 12);
    g.drawEllipse(QPointF(100, 140), 9, 9);
    g.setPen(QPen(Qt::magenta, 1));
    // Three ties link the centres of the four cells at x 30, 55, 80 and 105; the circles follow so
    // that their outlines lie on top.
    for (int k = 0; k < 3; ++k)
        g.drawLine(QPointF(30 + 25 * k, 230), QPointF(55 + 25 * k, 230));
    g.setPen(QPen(Qt::magenta, 2));
    for (int k = 0; k < 4; ++k)
        g.drawEllipse(QPointF(30 + 25 * k, 230), 9, 9);
    g.setPen(QPen(Qt::yellow, 1));
    g.drawEllipse(QPointF(75, 340), 12, 12);
    // A fan of nine lines, 50 long, from the top of the circle at (75, 328). The angle 1.5708 is a
    // quarter turn, and the sine is subtracted because y grows downwards, so k = 0 points straight
    // up to about (75, 278); the outer lines lean 0.24 radians to either side.
    for (int k = -4; k <= 4; ++k) {
        const double a = k * 0.06 + 1.5708;
        g.drawLine(QPointF(75, 328), QPointF(75 + 50 * std::cos(a), 328 - 50 * std::sin(a)));
    }
}

} // namespace ostrel
