// The mutation rates dialog: edits the Mutables of PendingSettings.Specie(CurrSpec) in place
// while its controls change; whatever the record holds when it closes is the result.
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/mutation_settings.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"

namespace ostrel {

namespace {

// One mutation type as the dialog shows it. rateCaption holds a run of seven X where the rate box
// goes; ShowTypePanel splits the text there. A type with shown false gets a hidden button, though
// Load still selects it once.
struct TypeInfo {
    const char* button;
    bool shown;
    const char* rateCaption;
    const char* frameCaption;
    const char* explanation;
};

// The position in this table is the type's number: it indexes Rate, Mean and StdDev and is
// compared with kMutPoint and kMutCopyError. Reordering the entries would show one type's texts
// over another type's values.
const TypeInfo kTypes[9] = {
    {"Point", true, "1 chance in  XXXXXXX 000 per bp per cycle", "Length",
     "A small scale mutation that causes a small series of commands to change.  It may occur at "
     "any time in a bots life.  Represents environmental mutations such as UV light or an error "
     "in DNA maintenance.  Length should be kept relatively small to mirror real life (~1 bp).  "
     "Unlike other mutations, point mutation chances are given as 1 in X per bp per kilocycles, "
     "so they occur quite independantly of reproduction rate.  To find the liklihood of at least "
     "one mutation over any length of time: 1/(1 - (1-1/X)^(how many cycles)) = Y, as in 1 "
     "chance in Y per that many cycles.  Finding the probable number of mutations in that range "
     "is more difficult.  (Lookup Negative Binomial Distribution)."},
    {"Minor Deletion", true, "1 chance in  XXXXXXX per bp per copy", "Length",
     "A small series of bp are deleted from the genome."},
    {"Reversal", true, "1 chance in  XXXXXXX per bp per copy", "Length of Reversal",
     "A series of bp are reversed in the genome.  For example, '2 3 > or' becomes 'or > 3 2'.  "
     "Length of reversal should be >= 2."},
    {"Insertion", true, "1 chance in  XXXXXXX per bp per copy", "Length",
     "A run of random bp are inserted into the genome.  The size of this run should be fairly "
     "small."},
    {"Amplification", false, "1 chance in  XXXXXXX per bp per copy", "Length",
     "A series of bp are replicated and inserted in another place in the genome."},
    {"Major Deletion", true, "1 chance in  XXXXXXX per bp per copy", "Length",
     "A relatively long series of bp are deleted from the genome.  This can be quite "
     "disasterous, so set probabilities wisely."},
    {"Copy Error", true, "1 chance in  XXXXXXX per bp per copy", "Length",
     "Similar to point mutations, but these occur during DNA replication for reproduction or "
     "viruses.  A small series (usually 1 bp) is changed in either parent or child."},
    {"Delta Mutation", true, "1 chance in  XXXXXXX 00 per cycle", "Standard Deviation",
     "The mutation rates of a bot are allowed to change slowly over time.  This change in "
     "mutation rates can include Delta Mutations as well.  Theoretically, it may be possible for "
     "a bot to figure out its own optimal mutation rate."},
    {"Translocation", false, "1 chance in  XXXXXXX per bp per copy", "Length",
     "Tranlocation moves a segment of DNA from one location to another in the genome."},
};

// The button grid of the frame "Mutation Types", row by row in two columns.
const int kTypeGrid[9][2] = {{0, 0}, {2, 1}, {2, 0}, {1, 1}, {3, 0}, {3, 1}, {1, 0}, {0, 1}, {4, 0}};

// The chance that a rate leaves a block unchanged; off and zero rates never strike.
float NoMutationChance(float r) {
    // A rate r stands for 1 chance in r, so 4 gives 0.75. A type that is switched off holds its
    // rate with a minus sign; that and 0 give 1, which leaves the product in ShowSum as it is.
    return r > 0 ? float(1 - 1 / r) : 1.0f;
}

double Sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The bell curve beside the Gaussian boxes, its middle 95% shaded.
class BellCurve : public QWidget {
  public:
    explicit BellCurve(QWidget* parent) : QWidget(parent) { setFixedSize(150, 70); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height() - 14;
        // x counts standard deviations from the mean. At 0 the exponential is 1, so the peak
        // stands h - 4 above the base line, 4 pixels from the top.
        auto y = [&](double x) { return h - (h - 4) * std::exp(-x * x / 2); };
        auto px = [&](double x) { return (x + 3.5) / 7 * w; };
        QPainterPath mid;
        mid.moveTo(px(-2), h);
        // Adding 0.05 over and over drifts a little, and the extra 0.0001 keeps the last step from
        // being lost when the sum lands just past 2.
        for (double x = -2; x <= 2.0001; x += 0.05)
            mid.lineTo(px(x), y(x));
        mid.lineTo(px(2), h);
        mid.closeSubpath();
        g.fillPath(mid, QColor(170, 190, 230));
        QPainterPath curve;
        curve.moveTo(px(-3.5), y(-3.5));
        for (double x = -3.5; x <= 3.5001; x += 0.05)
            curve.lineTo(px(x), y(x));
        g.setPen(QPen(Qt::black, 1.5));
        g.drawPath(curve);
        g.drawLine(QPointF(0, h), QPointF(w, h));
        g.drawText(QRectF(px(-1), h - 24, px(1) - px(-1), 16), Qt::AlignCenter, "95%");
    }
};

} // namespace

// Builds the type buttons on the left and the panel of the chosen type on the right. No type is
// selected yet: Load must run before the panel shows a record.
MutationsDialog::MutationsDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("MutationsProbability");
    setWindowTitle("Mutation Probabilities");
    auto* top = new QGridLayout(this);

    auto* types = new QGroupBox("Mutation Types", this);
    auto* tg = new QGridLayout(types);
    for (int k = 0; k < 9; ++k) {
        auto* b = new QPushButton(kTypes[k].button, types);
        b->setObjectName(QString("TypeOption(%1)").arg(k));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoDefault(false);
        b->setVisible(kTypes[k].shown);
        typeOption_[k] = b;
        tg->addWidget(b, kTypeGrid[k][0], kTypeGrid[k][1]);
        connect(b, &QPushButton::toggled, this, [this, k](bool on) {
            if (on) SelectType(k);
        });
    }
    top->addWidget(types, 0, 0, 3, 1);

    auto* right = new QVBoxLayout;
    text2_ = new QPlainTextEdit(this);
    text2_->setObjectName("Text2");
    text2_->setReadOnly(true);
    text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text2_->setFixedHeight(110);
    right->addWidget(text2_);

    auto* rateRow = new QHBoxLayout;
    enabled_ = new QPushButton("Enabled", this);
    enabled_->setObjectName("MutTypeEnabled");
    enabled_->setCheckable(true);
    enabled_->setAutoDefault(false);
    rateRow->addWidget(enabled_);
    // The rate box sits inside its caption, so the caption reads as a sentence around it.
    label30_ = new QWidget(this);
    label30_->setObjectName("Label3(0)");
    auto* cap = new QHBoxLayout(label30_);
    cap->setContentsMargins(0, 0, 0, 0);
    label30Left_ = new QLabel(label30_);
    probs0_ = new QLineEdit(label30_);
    probs0_->setObjectName("Probs(0)");
    probs0_->setAlignment(Qt::AlignRight);
    probs0_->setFixedWidth(80);
    label30Right_ = new QLabel(label30_);
    cap->addWidget(label30Left_);
    cap->addWidget(probs0_);
    cap->addWidget(label30Right_);
    cap->addStretch();
    rateRow->addWidget(label30_, 1);
    right->addLayout(rateRow);

    gauss0_ = new QGroupBox("Custom Gauss", this);
    gauss0_->setObjectName("CustGauss(0)");
    auto* gg = new QGridLayout(gauss0_);
    lower_ = new QLineEdit(gauss0_);
    lower_->setObjectName("Lower(0)");
    mean_ = new QLineEdit(gauss0_);
    mean_->setObjectName("Mean(0)");
    upper_ = new QLineEdit(gauss0_);
    upper_->setObjectName("Upper(0)");
    stdDev_ = new QLineEdit(gauss0_);
    stdDev_->setObjectName("StdDev(0)");
    gg->addWidget(new BellCurve(gauss0_), 0, 0, 1, 3, Qt::AlignCenter);
    gg->addWidget(new QLabel("Lower", gauss0_), 1, 0, Qt::AlignCenter);
    gg->addWidget(new QLabel("Mean", gauss0_), 1, 1, Qt::AlignCenter);
    gg->addWidget(new QLabel("Upper", gauss0_), 1, 2, Qt::AlignCenter);
    gg->addWidget(lower_, 2, 0);
    gg->addWidget(mean_, 2, 1);
    gg->addWidget(upper_, 2, 2);
    auto* sdRow = new QHBoxLayout;
    sdRow->addWidget(new QLabel("Standard Deviation: ", gauss0_));
    sdRow->addWidget(stdDev_);
    gg->addLayout(sdRow, 3, 0, 1, 3);
    right->addWidget(gauss0_);
    gauss1_ = new QGroupBox("Custom Gauss", this); // never shown
    gauss1_->setObjectName("CustGauss(1)");
    gauss1_->hide();

    auto* sliderRow = new QHBoxLayout;
    sliderText_[0] = new QLabel("Change Type", this);
    sliderText_[0]->setObjectName("Slider1Text(0)");
    slider1_ = new QSlider(Qt::Horizontal, this);
    slider1_->setObjectName("Slider1");
    slider1_->setRange(0, 100);
    slider1_->setTickInterval(5);
    slider1_->setTickPosition(QSlider::TicksBelow);
    slider1_->setPageStep(5);
    // The slider's value is stored when it loses focus, so a click has to give it focus first.
    slider1_->setFocusPolicy(Qt::StrongFocus);
    slider1_->installEventFilter(this);
    sliderText_[1] = new QLabel("Change Value", this);
    sliderText_[1]->setObjectName("Slider1Text(1)");
    sliderRow->addWidget(sliderText_[0]);
    sliderRow->addWidget(slider1_, 1);
    sliderRow->addWidget(sliderText_[1]);
    right->addLayout(sliderRow);
    top->addLayout(right, 0, 1, 3, 2);

    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel("Mutation Sumations:", this));
    sumRow->addWidget(new QLabel("1 chance in ", this));
    probs1_ = new QLineEdit(this);
    probs1_->setObjectName("Probs(1)");
    probs1_->setEnabled(false);
    probs1_->setAlignment(Qt::AlignRight);
    probs1_->setFixedWidth(80);
    sumRow->addWidget(probs1_);
    sumRow->addWidget(new QLabel(".  per bp", this));
    sumRow->addStretch();
    top->addLayout(sumRow, 3, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    QPushButton* okay = PlainButton(this, "Okay", "Command1(1)", buttons);
    QPushButton* defaults = PlainButton(this, "Default Rates", "Command1(0)", buttons);
    buttons->addStretch();
    top->addLayout(buttons, 4, 0, 1, 3);

    connect(probs0_, &QLineEdit::textChanged, this, [this] { StoreRate(); });
    connect(enabled_, &QPushButton::toggled, this, [this](bool on) { SwitchType(on); });
    connect(mean_, &QLineEdit::textChanged, this, [this] { MeanChanged(); });
    connect(stdDev_, &QLineEdit::textChanged, this, [this] { StdDevChanged(); });
    // The range boxes are read when focus leaves them, not while they change. The mean and
    // deviation handlers rewrite both boxes, and a textChanged handler here would call back into
    // them with one end moved and the other not.
    lower_->installEventFilter(this);
    upper_->installEventFilter(this);
    connect(okay, &QPushButton::clicked, this, [this] { accept(); });
    connect(defaults, &QPushButton::clicked, this, [this] {
        SetDefaultMutationRates(M());
        ShowSum();
    });
}

MutationSettings& MutationsDialog::M() {
    return p_.world().settings.pending.Specie[size_t(CurrSpec(p_))].Mutables;
}

void MutationsDialog::Load() {
    // Selects each type in turn, which passes its values through the boxes and their handlers.
    // Type 0 comes last so that the dialog opens on Point. It must not come first: if its button
    // is still checked from before, checking it again sends no signal.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 0})
        typeOption_[k]->setChecked(true);
}

// Moves the panel to type k. currentType_ must change before the first setText, because the box's
// handler stores into Rate[currentType_] and would otherwise give the new number to the previous
// type.
void MutationsDialog::SelectType(int k) {
    currentType_ = uint8_t(k);
    // The box shows the size of the rate and the button its sign. For -5000 the box reads 5000,
    // StoreRate puts the minus back, and the button goes to Disabled. A fraction is lost on the
    // way: 12.4 shows as 12 and is stored as 12.
    probs0_->setText(WholeText(std::fabs(M().Rate[k])));
    const bool on = M().Rate[k] > 0;
    enabled_->setChecked(on);
    // Set here as well because SwitchType runs only when the checked state changes.
    enabled_->setText(on ? "Enabled" : "Disabled");
    ShowTypePanel(k);
}

void MutationsDialog::ShowTypePanel(int k) {
    gauss0_->setVisible(true);
    gauss0_->setTitle(kTypes[k].frameCaption);
    gauss1_->setVisible(false);
    const bool percent = k == kMutPoint || k == kMutCopyError;
    slider1_->setVisible(percent);
    sliderText_[0]->setVisible(percent);
    sliderText_[1]->setVisible(percent);
    if (percent)
        slider1_->setValue(k == kMutPoint ? M().PointValueChangePercent : M().CopyErrorValueChangePercent);
    text2_->setPlainText(kTypes[k].explanation);
    const QString caption = kTypes[k].rateCaption;
    label30_->setProperty("caption", caption);
    // The marker is seven characters long, hence the 7 below. For Point the right label gets " 000
    // per bp per cycle", so a 5 in the box reads as 1 chance in 5 000.
    const int at = caption.indexOf("XXXXXXX");
    label30Left_->setText(caption.left(at));
    label30Right_->setText(caption.mid(at + 7));
    // The type's own values, taken before the mean's handler moves the range boxes.
    const float mean = M().Mean[k], dev = M().StdDev[k];
    // Starts MeanChanged, which may overwrite the stored deviation. On the first load the range
    // boxes are empty, so with a mean of 10 their width is 0, the deviation box becomes 0 and its
    // handler stores 0; the next line puts dev back.
    mean_->setText(SingleBoxText(mean));
    stdDev_->setText(SingleBoxText(dev));
}

// Runs on each change of the rate box. The text gives the size and the field its sign: 300 entered
// over a rate of -5000 stores -300.
void MutationsDialog::StoreRate() {
    float& rate = M().Rate[currentType_];
    // Zero has no sign to carry over, and the product below would stay 0 whatever is typed. With 1
    // in its place the new number is stored as positive.
    if (rate == 0) rate = 1;
    rate = float(BoxNumber(probs0_) * Sign(rate));
    ShowSum();
}

// Multiplies the chances that five types leave a base pair alone and shows the inverse of the
// rest. Two types at 4 with the others off give 0.75 x 0.75 = 0.5625, a chance of 0.4375, and the
// text 2. Point and Delta Mutation are given per cycle and not per copy, so they are left out.
void MutationsDialog::ShowSum() {
    float p = 1;
    for (int j : {kMutMinorDeletion, kMutReversal, kMutInsertion, kMutMajorDeletion, kMutCopyError})
        p *= NoMutationChance(M().Rate[j]);
    const float d = 1 - p;
    // With the five types off, p stays 1 and d is 0; the test avoids the division.
    probs1_->setText(d != 0 ? WholeText(1 / d) : QString("Inf"));
}

// Switching a type off turns its rate negative instead of clearing it, so the number is still
// there when the type is switched on: 5000 becomes -5000 and then 5000 again.
void MutationsDialog::SwitchType(bool ticked) {
    float& rate = M().Rate[currentType_];
    double s = Sign(rate);
    // Turns a sign of 1 into 1 and -1 into 0 to compare it with the tick, so a sign that already
    // agrees is left alone, as when SelectType checks the button. Zero gives 0.5, matches neither
    // state and ends as Disabled.
    if ((s + 1) / 2 != (ticked ? 1 : 0)) {
        s = -s;
        if (s != 0) rate = float(std::fabs(rate) * s); // a zero rate stays a plain 0
    }
    enabled_->setText(s == 1 ? "Enabled" : "Disabled");
}

// Stores the mean and moves the range along with its width kept. With 8 to 12 in the range boxes,
// a mean of 20 gives h = 2 and a new range of 18 to 22.
void MutationsDialog::MeanChanged() {
    const double mean = BoxNumber(mean_);
    M().Mean[currentType_] = float(mean);
    const double lower = BoxNumber(lower_), upper = BoxNumber(upper_);
    // Skips the move when the mean is already the midpoint. This ends the chain when RangeLeft
    // sets the mean box, and it leaves a half-typed "2." alone while its value is unchanged.
    if (mean != lower / 2 + upper / 2) {
        const double h = float((upper - lower) / 2);
        lower_->setText(DoubleBoxText(mean - h));
        upper_->setText(DoubleBoxText(h + mean));
        RangeLeft(); // the Upper-left step
        RangeLeft(); // the Lower-left step
    }
}

// Derives the mean and the deviation from the range: 10 to 30 gives 20 and 5. The mean goes first
// because StdDevChanged, set off by the second step, rebuilds the range around the mean box.
void MutationsDialog::RangeLeft() {
    mean_->setText(DoubleBoxText((BoxNumber(lower_) + BoxNumber(upper_)) / 2));
    UpdateStdDevFromRange();
}

void MutationsDialog::UpdateStdDevFromRange() {
    // The range spans two deviations on each side of the mean, four together, which is the part
    // BellCurve shades.
    stdDev_->setText(DoubleBoxText((BoxNumber(upper_) - BoxNumber(lower_)) / 4));
}

// Rebuilds the range around the mean, which it leaves alone. The range boxes have no text handler,
// so the chain stops here.
void MutationsDialog::StdDevChanged() {
    const double d = BoxNumber(stdDev_);
    const double mean = BoxNumber(mean_);
    lower_->setText(DoubleBoxText(mean - 2 * d));
    upper_->setText(DoubleBoxText(mean + 2 * d));
    M().StdDev[currentType_] = float(d);
}

bool MutationsDialog::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == lower_ || o == upper_) RangeLeft();
        if (o == slider1_) {
            if (currentType_ == kMutPoint) M().PointValueChangePercent = int16_t(slider1_->value());
            if (currentType_ == kMutCopyError) M().CopyErrorValueChangePercent = int16_t(slider1_->value());
        }
    }
    // The event is passed on, because the boxes and the slider need to see their own loss of
    // focus.
    return QDialog::eventFilter(o, e);
}

} // namespace ostrel
