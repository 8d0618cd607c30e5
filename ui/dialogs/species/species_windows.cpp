// The species tab of the settings dialog and the scripts frame of its Mutations tab.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/sysvars.h"
#include "storage/paths.h"
#include "ui/dialogs/species/species_tab.h"
#include "ui/dialogs/species/species_table.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/texts.h"

namespace ostrel {

namespace {

// Names go into the list through Q and come back through Std when a species is renamed, where they
// are compared with the stored names. The two conversions therefore have to mirror each other.
QString Q(const std::string& s) {
    return FromFileText(s);
}
std::string Std(const QString& s) {
    return ToFileText(s);
}

// The placement box stands for the whole field.
constexpr int kIpbWidthPx = 185;  // 2775 twips
constexpr int kIpbHeightPx = 113; // 1695 twips
constexpr int kHandlePx = 8;
// Unlike the handle size above, this is in twips: 60 / 15 makes a strip 4 pixels thick.
constexpr int kStripTwips = 60;

// Turns stored twips into whole widget pixels, for example 2775 / 15 = 185. Rounding instead of
// truncating keeps a fraction such as 46.9 from losing nearly a whole pixel.
int Px(double twips) {
    return static_cast<int>(RoundEven(twips / kTwipsPerPixel));
}

// Takes red from the lowest byte and blue from the third, the order in which RandomColour packs
// them. 3983420 comes apart as red 60, green 200 and blue 60.
QColor FromVbColour(int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A number as the run-time's Str writes it: a blank in place of the sign when not negative.
QString WithSignPlace(long v) {
    return v < 0 ? QString::number(v) : " " + QString::number(v);
}

// The program's shared text wins when it is not empty; otherwise the string table is asked, and a
// missing entry there yields an empty string instead of an error.
std::string SharedOr(const std::string& shared, long id) {
    if (!shared.empty()) return shared;
    return StringTableText(id).value_or("");
}

SpeciesArea& Area(Program& p) {
    return p.Area<SpeciesArea>(AreaId::Species);
}

} // namespace

// --- small widgets ---------------------------------------------------------------------------

PressBox::PressBox(QWidget* parent, QColor fill) : QWidget(parent), fill_(fill) {}

void PressBox::setFill(QColor c) {
    fill_ = c;
    update();
}

// A press that has a handler stops here. Without one, QWidget's default ignores the event and it
// passes on to the parent. This matters for handles and strips, whose parent IPB would otherwise
// start a move at the moment a resize begins.
void PressBox::mousePressEvent(QMouseEvent* e) {
    if (onPress)
        onPress(e);
    else
        QWidget::mousePressEvent(e);
}

void PressBox::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), fill_);
}

SkinPreview::SkinPreview(QWidget* parent) : QWidget(parent) {
    // The margin stands on both sides of the circle: 2 * 120 + 645 = 885 twips, which is 59
    // pixels.
    setFixedSize(Px(kCircleLeft * 2 + kCircleTwips), Px(kCircleTop * 2 + kCircleTwips));
}

void SkinPreview::SetColour(int32_t colour) {
    colour_ = colour;
    update();
}

void SkinPreview::SetPoints(const std::array<QPointF, 4>& pts) {
    pts_ = pts;
    update();
}

void SkinPreview::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths are in twips, so the points from DrawSkinPreview can
    // be used unchanged. A pen of kTwipsPerPixel is therefore one pixel wide.
    g.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    const QColor c = FromVbColour(colour_);
    g.setPen(QPen(c, kTwipsPerPixel));
    g.setBrush(c);
    g.drawEllipse(QRectF(kCircleLeft, kCircleTop, kCircleTwips, kCircleTwips));
    // The outline on the circle, in a darker shade so that it shows on the fill.
    g.setPen(QPen(c.darker(250), 2 * kTwipsPerPixel));
    // Four points give three joined lines; the last point is not linked back to the first, so the
    // outline stays open.
    for (int j = 0; j < 3; ++j)
        g.drawLine(pts_[j], pts_[j + 1]);
}

BandOverlay::BandOverlay(QWidget* window) : QWidget(window) {
    // The layer covers the whole dialog and is raised above it. Without this attribute it would
    // take the presses meant for the controls underneath; without the next one a background could
    // be filled in over them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName("RubberBand");
}

void BandOverlay::paintEvent(QPaintEvent*) {
    if (!shown) return;
    QPainter g(this);
    // Difference with white inverts every covered pixel; the same band drawn again restores.
    g.setCompositionMode(QPainter::CompositionMode_Difference);
    g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    g.setBrush(Qt::NoBrush);
    // The band is kept in screen pixels and turned into local ones at paint time. Pulling one edge
    // past the opposite one reverses the rectangle, so it is normalized before it is drawn.
    const QRectF r =
        QRectF(QPointF(mapFromGlobal(band.topLeft())), QPointF(mapFromGlobal(band.bottomRight())))
            .normalized();
    g.drawRect(r);
}

// --- the species tab -------------------------------------------------------------------------

SpeciesTab::SpeciesTab(Program& p, QWidget* parent) : QWidget(parent), p_(p) {
    setObjectName("SpeciesTab");
    auto* top = new QHBoxLayout(this);

    // The list and its buttons.
    auto* left = new QVBoxLayout;
    SpeciesLabel = new QLabel("Native Species:", this);
    SpeciesLabel->setObjectName("SpeciesLabel");
    SpecList = new QListWidget(this);
    SpecList->setObjectName("SpecList");
    SpecList->setMinimumWidth(150);
    auto makeButton = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    AddSpec = makeButton("AddSpec", "Add");
    NativeSpeciesButton = makeButton("NativeSpeciesButton", "Show Non-Native Species");
    DelSpec = makeButton("DelSpec", "Delete");
    DuplicaButt = makeButton("DuplicaButt", "Duplicate");
    RenameButton = makeButton("RenameButton", "Rename");
    Label36 = new QLabel("Comments on the species", this);
    Label36->setObjectName("Label36");
    CommentBox = new QTextEdit(this);
    CommentBox->setObjectName("CommentBox");
    CommentBox->setMaximumHeight(110);
    left->addWidget(SpeciesLabel);
    left->addWidget(SpecList, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(AddSpec, 0, 0);
    buttons->addWidget(DelSpec, 0, 1);
    buttons->addWidget(DuplicaButt, 1, 0);
    buttons->addWidget(RenameButton, 1, 1);
    buttons->addWidget(NativeSpeciesButton, 2, 0, 1, 2);
    left->addLayout(buttons);
    left->addWidget(Label36);
    left->addWidget(CommentBox);
    top->addLayout(left);

    // The properties frame.
    Frame1 = new QGroupBox("Species starting properties", this);
    Frame1->setObjectName("Frame1");
    auto* f = new QGridLayout(Frame1);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(text, Frame1);
        l->setObjectName(name);
        return l;
    };
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(name);
        e->setMaximumWidth(70);
        return e;
    };
    auto small = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, Frame1);
        b->setObjectName(name);
        b->setMaximumWidth(48);
        return b;
    };

    // Row `row`: the caption, the number box with its arrows, and its quick-choice buttons.
    auto numberRow = [&](int row, QLabel* caption, QLineEdit* edit, UpDown* arrows, const char* prefix,
                         std::initializer_list<const char*> texts, QPushButton** buttons) {
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(arrows);
        int i = 0;
        for (const char* t : texts) {
            // The buttons are named by prefix and position, such as IndNum0. Their caption is also
            // their value, since a click copies the button's text into the number box; changing a
            // caption changes what is entered.
            buttons[i] = small(QString("%1%2").arg(prefix).arg(i), t);
            line->addWidget(buttons[i]);
            ++i;
        }
        line->addStretch();
        f->addWidget(caption, row, 0);
        f->addLayout(line, row, 1, 1, 2);
    };

    Label2 = label("Label2", "Individuals");
    SpecQty = box("SpecQty");
    UpDown1 = new UpDown(SpecQty, 0, 200, 1, Frame1, UpDown::Kind::Whole);
    UpDown1->setObjectName("UpDown1");
    numberRow(0, Label2, SpecQty, UpDown1, "IndNum", {"0", "5", "15", "30"}, IndNum.data());

    Label6 = label("Label6", "Starting energy");
    SpecNrg = box("SpecNrg");
    UpDown3 = new UpDown(SpecNrg, 10, 32000, 500, Frame1, UpDown::Kind::Whole);
    UpDown3->setObjectName("UpDown3");
    numberRow(1, Label6, SpecNrg, UpDown3, "InNrg", {"3000", "5000", "30000"}, InNrg.data());

    Label5 = label("Label5", "Colour");
    SpecCol = new QComboBox(Frame1);
    SpecCol->setObjectName("SpecCol");
    SpecCol->setToolTip("Initial colour");
    // The position in this box is what ColourChosen tests and what ColorIndex stores. The named
    // colours must come first in table order, followed by Random at 8 and Custom at 9.
    for (const auto& c : kSpeciesColours)
        SpecCol->addItem(c.name);
    SpecCol->addItem("Random");
    SpecCol->addItem("Custom");
    f->addWidget(Label5, 2, 0);
    f->addWidget(SpecCol, 2, 1);

    Frame6 = new QGroupBox("Skin", Frame1);
    Frame6->setObjectName("Frame6");
    auto* skin = new QHBoxLayout(Frame6);
    Cerchio = new SkinPreview(Frame6);
    Cerchio->setObjectName("Cerchio");
    SkinChange = new QPushButton("Change", Frame6);
    SkinChange->setObjectName("SkinChange");
    skin->addWidget(Cerchio);
    skin->addWidget(SkinChange);
    f->addWidget(Frame6, 0, 3, 3, 1);

    auto check = [this](const char* name, const char* text, const char* tip = nullptr) {
        auto* c = new QCheckBox(text, Frame1);
        c->setObjectName(name);
        if (tip) c->setToolTip(tip);
        return c;
    };
    SpecVeg = check("SpecVeg", "Vegetable (autotrof)", "Feed automatically this type (only for vegetables)");
    BlockSpec = check("BlockSpec", "Fixed in place");
    DisableVisionCheck = check("DisableVisionCheck", "Disable Vision",
                               "Speeds up the simulation by turning off vision for this species");
    DisableDNACheck = check("DisableDNACheck", "Disable DNA Execution",
                            "Speeds up the simulation by turning off DNA execution for this species");
    DisableMovementSysvarsCheck = check("DisableMovementSysvarsCheck", "Disable Voluntary Movement",
                                        "Disables voluntary movement for this species");
    DisableReproductionCheck = check("DisableReproductionCheck", "Disable Reproduction");
    VirusImmuneCheck = check("VirusImmuneCheck", "Virus Immune");
    MutEnabledCheck = check("MutEnabledCheck", "Disable Mutations");
    MutRatesBut = new QPushButton("Mutation rates", Frame1);
    MutRatesBut->setObjectName("MutRatesBut");
    MutRatesBut->setToolTip("Sets the initial mutation rates for this type");
    auto* flags = new QGridLayout;
    flags->addWidget(SpecVeg, 0, 0);
    flags->addWidget(BlockSpec, 1, 0);
    flags->addWidget(VirusImmuneCheck, 2, 0);
    flags->addWidget(DisableVisionCheck, 0, 1);
    flags->addWidget(DisableDNACheck, 1, 1);
    flags->addWidget(DisableMovementSysvarsCheck, 2, 1);
    flags->addWidget(DisableReproductionCheck, 3, 1);
    flags->addWidget(MutEnabledCheck, 3, 0);
    flags->addWidget(MutRatesBut, 4, 0);
    f->addLayout(flags, 3, 0, 1, 3);

    Label4 = label("Label4", "Starting position");
    IPB = new PressBox(Frame1, Qt::black);
    IPB->setObjectName("IPB");
    IPB->setFixedSize(kIpbWidthPx, kIpbHeightPx);
    Initial_Position = new PressBox(IPB, QColor(0, 0, 255));
    Initial_Position->setObjectName("Initial_Position");
    Initial_Position->setGeometry(0, 0, kIpbWidthPx, kIpbHeightPx);
    // Only the first handle and the first strip are made here. DragInit creates the rest and then
    // names, sizes and connects the whole set, including these two.
    picHandle[0] = new PressBox(IPB, palette().color(QPalette::Highlight));
    RobPlacLine[0] = new PressBox(IPB, Qt::white);
    PosReset = new QPushButton("Reset", Frame1);
    PosReset->setObjectName("PosReset");
    auto* place = new QVBoxLayout;
    place->addWidget(Label4);
    place->addWidget(IPB);
    place->addWidget(PosReset, 0, Qt::AlignLeft);
    place->addStretch();
    f->addLayout(place, 3, 3, 2, 1);
    top->addWidget(Frame1, 1);

    // Handlers.
    QObject::connect(SpecList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing or refilling the list also changes the current row. The flag keeps those
        // changes from selecting a species while itemEntry_ does not yet match the items.
        if (!rebuilding_ && row >= 0) SelectSpecies(row);
    });
    QObject::connect(AddSpec, &QPushButton::clicked, this, [this] { AddSpecClick(); });
    QObject::connect(DuplicaButt, &QPushButton::clicked, this, [this] { DuplicaClick(); });
    QObject::connect(DelSpec, &QPushButton::clicked, this, [this] { DelSpecClick(); });
    QObject::connect(RenameButton, &QPushButton::clicked, this, [this] { RenameClick(); });
    QObject::connect(NativeSpeciesButton, &QPushButton::clicked, this, [this] {
        // The sort and rebuild drop the selection, so switching the view also leaves no species
        // current.
        ShowNonNative = !ShowNonNative;
        PopulateSpeciesList();
    });
    QObject::connect(SkinChange, &QPushButton::clicked, this, [this] {
        // The current species may have been reset without the list knowing, and the list may have
        // lost its selection, so both are checked before Current() is dereferenced.
        if (SpecList->selectedItems().isEmpty() || Curr() == -1) return;
        MakeSkin(p_.world().rng, *Current());
        DrawSkinPreview(Curr());
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex. It also
    // comes when the same entry is picked again, so choosing Random twice draws a second colour.
    QObject::connect(SpecCol, &QComboBox::activated, this, [this](int index) { ColourChosen(index); });
    // The textChanged signal also fires for setText, so typing, the quick-choice buttons and
    // SelectSpecies all reach the entry through these two handlers.
    QObject::connect(SpecQty, &QLineEdit::textChanged, this, [this](const QString& t) { QtyChanged(t); });
    QObject::connect(SpecNrg, &QLineEdit::textChanged, this, [this](const QString& t) { NrgChanged(t); });
    for (int i = 0; i < 4; ++i)
        QObject::connect(IndNum[i], &QPushButton::clicked, this,
                         [this, i] { SpecQty->setText(IndNum[i]->text()); });
    for (int i = 0; i < 3; ++i)
        QObject::connect(InNrg[i], &QPushButton::clicked, this,
                         [this, i] { SpecNrg->setText(InNrg[i]->text()); });
    FlagClicked(SpecVeg, &SpeciesEntry::IsVeg);
    FlagClicked(BlockSpec, &SpeciesEntry::Fixed);
    FlagClicked(DisableVisionCheck, &SpeciesEntry::NoVision);
    FlagClicked(DisableDNACheck, &SpeciesEntry::NoDNA);
    FlagClicked(DisableMovementSysvarsCheck, &SpeciesEntry::NoMovement);
    FlagClicked(DisableReproductionCheck, &SpeciesEntry::NoReproduction);
    FlagClicked(VirusImmuneCheck, &SpeciesEntry::VirusImmune);
    QObject::connect(MutEnabledCheck, &QCheckBox::toggled, this, [this](bool t) { MutEnabledClicked(t); });
    QObject::connect(MutRatesBut, &QPushButton::clicked, this, [this] { MutRatesClick(); });

    // A press beside the rectangle moves it too. The drag offset is measured from the rectangle's
    // corner, so it keeps its distance from the cursor instead of jumping to it. The cast is
    // needed because IPB is declared as a plain QWidget.
    static_cast<PressBox*>(IPB)->onPress = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) DragBegin(Initial_Position, e->globalPosition().toPoint());
    };
    Initial_Position->onPress = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) DragBegin(Initial_Position, e->globalPosition().toPoint());
    };
    QObject::connect(PosReset, &QPushButton::clicked, this, [this] {
        // Ending the drag first hides the handles, which would otherwise still frame the old
        // rectangle. The fractions 0, 0, 1 and 1 then stand for the whole field.
        DragEnd();
        Initial_Position->setGeometry(0, 0, IPB->width(), IPB->height());
        if (SpeciesEntry* e = Current()) {
            e->PlaceTop = 0;
            e->PlaceLeft = 0;
            e->PlaceBottom = 1;
            e->PlaceRight = 1;
        }
    });

    // Comes last because it needs IPB and the first handle and strip to exist.
    DragInit();
}

// Returns a reference to the index kept for the whole program, so an assignment through it is seen
// wherever CurrSpec is read. The value -1 means that no species is selected.
int& SpeciesTab::Curr() {
    return CurrSpec(p_);
}

// Gives null when no species is selected, and the edit handlers rely on that to store nothing. The
// index is checked against the table's size, not against the number of used entries.
SpeciesEntry* SpeciesTab::Current() {
    const int k = Curr();
    if (k < 0 || k >= kSpeciesSlots) return nullptr;
    return &p_.world().settings.pending.Specie[k];
}

void SpeciesTab::Message(const std::string& text) {
    p_.prompter().Ask(text, Buttons::Ok, "", MessageIcon::None);
}

// Connects one box to one 16-bit flag of the entry. The field is passed as a member pointer and
// the entry is looked up at each toggle, so a single connection serves whichever species is
// current at that moment.
void SpeciesTab::FlagClicked(QCheckBox* box, int16_t SpeciesEntry::*field) {
    QObject::connect(box, &QCheckBox::toggled, this, [this, field](bool ticked) {
        if (SpeciesEntry* e = Current()) e->*field = Truth(ticked);
    });
}

// Stores the number as it is typed. The range check comes before the cast because converting a
// value outside the 16-bit range is undefined; 40000 leaves the previous quantity in place
// although the box still shows it.
void SpeciesTab::QtyChanged(const QString& text) {
    SpeciesEntry* e = Current();
    if (!e) return;
    const double v = RoundEven(ParseLeadingNumber(Std(text)));
    // A number that does not fit the field is not stored.
    if (std::isfinite(v) && v >= -32768 && v <= 32767) e->Quantity = static_cast<int16_t>(v);
}

void SpeciesTab::NrgChanged(const QString& text) {
    SpeciesEntry* e = Current();
    if (!e) return;
    const double v = RoundEven(ParseLeadingNumber(Std(text)));
    // The wide limits apply to the typed number, and the remainder is what gets stored: 33000
    // becomes 1000, while 30000 stays as it is. Reducing it first keeps the result within the
    // 16-bit field.
    if (std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0)
        e->StartEnergy = static_cast<int16_t>(ModSign(v, 32000));
}

void SpeciesTab::MutEnabledClicked(bool ticked) {
    SpeciesEntry* e = Current();
    if (!e) return;
    // The box reads "Disable Mutations", so its tick is the opposite of the stored flag. The rates
    // button follows it, as rates can be edited only while mutations are on.
    e->Mutables.Enabled = Truth(!ticked);
    MutRatesBut->setEnabled(!ticked);
}

void SpeciesTab::MutRatesClick() {
    if (Curr() == -1) {
        Message("Please select a species.");
        return;
    }
    ShowMutationsDialog(p_);
}

// Serves both the user's choice and SelectSpecies. The latter sets SettingColor, so the call just
// repaints; otherwise selecting a species whose index is 8 would draw it a new random colour, and
// 9 would open the colour dialog.
void SpeciesTab::ColourChosen(int index) {
    SpeciesEntry* e = Current();
    if (!e) return;
    if (!SettingColor && index >= 0) {
        // Positions 0 to 7 take the table's value, so 2 gives 13122620. Position 8 draws a colour,
        // and the remaining one, 9, asks the user, starting from the present colour.
        if (index < kColourRandom)
            e->Color = kSpeciesColours[index].value;
        else if (index == kColourRandom)
            e->Color = RandomColour(p_.world().rng);
        else
            e->Color = PickColor(p_, e->Color);
        e->ColorIndex = static_cast<int16_t>(index);
    }
    RepaintPreview();
}

void SpeciesTab::RepaintPreview() {
    if (SpeciesEntry* e = Current()) Cerchio->SetColour(e->Color);
}

// Turns the four stored pairs of length and angle into points around the circle's centre. The
// entry is named by index because additem draws a species that is not the current one.
void SpeciesTab::DrawSkinPreview(int k) {
    if (k < 0 || k >= kSpeciesSlots) return;
    const SpeciesEntry& e = p_.world().settings.pending.Specie[k];
    const double cx = RoundEven(SkinPreview::kCircleLeft + SkinPreview::kCircleTwips / 2.0);
    const double cy = RoundEven(SkinPreview::kCircleTop + SkinPreview::kCircleTwips / 2.0);
    // The scale 645 / 120 = 5.375 is rounded to 5. The longest length MakeSkin draws, 60,
    // therefore reaches 300 twips and stays inside the circle's radius of 322.5.
    const double sx = RoundEven(SkinPreview::kCircleTwips / 120.0);
    const double sy = sx;
    std::array<QPointF, 4> pts;
    for (int j = 0; j < 4; ++j) {
        // Angles are stored in hundredths of a radian, so 628 is about a full turn. Length 30 at
        // angle 157 lies some 150 twips straight below the centre, since y grows downwards.
        const double len = e.Skin[2 * j], angle = e.Skin[2 * j + 1] / 100.0;
        pts[j] = QPointF(cx + len * sx * std::cos(angle), cy + len * sy * std::sin(angle));
    }
    Cerchio->SetPoints(pts);
}

void SpeciesTab::SelectSpecies(int row) {
    if (row < 0 || row >= int(itemEntry_.size())) return;
    World& w = p_.world();
    const double W = RoundEven(IPB->width() * double(kTwipsPerPixel));
    const double H = RoundEven(IPB->height() * double(kTwipsPerPixel));
    Frame1->setEnabled(true);
    // Ends a drag of the previous species while that one is still current, and removes its handles
    // before the rectangle is placed anew.
    DragEnd();
    // Must be set before the controls are filled. Their handlers write to the current species, so
    // with the old index still in place the new values would land in the previous entry.
    Curr() = itemEntry_[row];
    const int k = Curr();
    SpeciesEntry& e = w.settings.pending.Specie[k];
    DrawSkinPreview(k);
    SettingColor = true;
    // An index outside 0 to 9 shows no choice instead of a wrong colour name; the stored colour
    // itself is left alone.
    SpecCol->setCurrentIndex(e.ColorIndex >= 0 && e.ColorIndex <= kColourCustom ? e.ColorIndex : -1);
    ColourChosen(SpecCol->currentIndex());
    SettingColor = false;
    Frame1->setTitle(Q(SharedOr(p_.texts().TxtPropertiesFor, 20011) + e.Name));
    SpecQty->setText(QString::number(e.Quantity));
    SpecNrg->setText(WithSignPlace(e.StartEnergy));
    RepaintPreview();
    // Each box's handler stores its state back, as a user's click would.
    SpecVeg->setChecked(e.IsVeg != 0);
    DisableVisionCheck->setChecked(e.NoVision != 0);
    DisableDNACheck->setChecked(e.NoDNA != 0);
    DisableReproductionCheck->setChecked(e.NoReproduction != 0);
    DisableMovementSysvarsCheck->setChecked(e.NoMovement != 0);
    VirusImmuneCheck->setChecked(e.VirusImmune != 0);
    // Inverted, because the box is ticked when mutations are off. If the tick does not change, no
    // signal comes and MutRatesBut keeps its state.
    MutEnabledCheck->setChecked(e.Mutables.Enabled == 0);
    BlockSpec->setChecked(e.Fixed != 0);
    // ReadSpeciesComment ends each line with \r\n, while the text box separates lines with \n
    // alone.
    CommentBox->setPlainText(Q(e.Comment).replace("\r\n", "\n"));
    // A fraction outside 0 to 1 is replaced by its edge of the full field and not clamped to the
    // nearer end: a PlaceRight of -0.2 becomes 1. The correction is written into the entry itself.
    if (e.PlaceLeft < 0 || e.PlaceLeft > 1) e.PlaceLeft = 0;
    if (e.PlaceTop < 0 || e.PlaceTop > 1) e.PlaceTop = 0;
    if (e.PlaceRight < 0 || e.PlaceRight > 1) e.PlaceRight = 1;
    if (e.PlaceBottom < 0 || e.PlaceBottom > 1) e.PlaceBottom = 1;
    // Fractions become twips and then pixels: 0.25 of the 2775 twips of width is 693.75, which
    // puts the left side at pixel 46.
    const double left = e.PlaceLeft * W, top = e.PlaceTop * H;
    // A reversed rectangle from a file shows as an empty picture at its left and top.
    Initial_Position->setGeometry(Px(left), Px(top), std::max(0, Px(e.PlaceRight * W - left)),
                                  std::max(0, Px(e.PlaceBottom * H - top)));
    Initial_Position->setVisible(true);
    Frame1->update();
}

// While a species is selected, unticking a box also clears that flag in its entry, because toggled
// fires for changes made by code as well.
void SpeciesTab::ClearSwitches() {
    // With no species selected the boxes' handlers store nothing.
    for (QCheckBox* c : {SpecVeg, BlockSpec, DisableVisionCheck, DisableMovementSysvarsCheck,
                         DisableReproductionCheck, DisableDNACheck, VirusImmuneCheck})
        c->setChecked(false);
}

void SpeciesTab::PopulateSpeciesList() {
    SimSettings& s = p_.world().settings.pending;
    // Sorting comes before itemEntry_ is filled, since the collected indices must name the entries
    // at their final places.
    SortSpecies(s);
    SpeciesLabel->setText(ShowNonNative ? "Native and Non-Native Species:" : "Native Species:");
    NativeSpeciesButton->setText(ShowNonNative ? "Show Native Species Only" : "Show Non-Native Species");
    rebuilding_ = true;
    SpecList->clear();
    itemEntry_.clear();
    for (int i = 0; i < std::min<int>(s.SpeciesCount, kSpeciesSlots); ++i) {
        if (ShowNonNative || s.Specie[i].Native != 0) {
            SpecList->addItem(Q(s.Specie[i].Name));
            itemEntry_.push_back(i);
        }
    }
    SpecList->setCurrentRow(-1);
    rebuilding_ = false;
    // The entries may have changed places, so the old index could now name another species.
    // Setting it to -1 makes the edit handlers ignore input until a new selection.
    Curr() = -1;
    SpecList->update();
}

void SpeciesTab::datatolist() {
    World& w = p_.world();
    SimSettings& s = w.settings.pending;
    rebuilding_ = true;
    SpecList->clear();
    itemEntry_.clear();
    SortSpecies(s);
    for (int i = 0; i < std::min<int>(s.SpeciesCount, kSpeciesSlots); ++i) {
        SpeciesEntry& e = s.Specie[i];
        if (e.Native != 0) {
            SpecList->addItem(Q(e.Name));
            itemEntry_.push_back(i);
        }
        // The folder is expanded in a copy, so the entry keeps the form in which it was stored.
        // Comments are read for non-native entries too, although those get no item in this list.
        std::string folder = e.Path;
        FromMainDirRelative(folder, w.MainDir);
        ReadSpeciesComment(e, folder + "\\" + e.Name, w.MainDir);
    }
    SpecList->setCurrentRow(-1);
    rebuilding_ = false;
    Curr() = -1;
}

void SpeciesTab::additem(const std::string& path) {
    World& w = p_.world();
    // The new entry goes just past the used ones, and SpeciesCount is not raised here. The caller
    // has to do that afterwards, or the next addition would overwrite this entry.
    const int k = w.settings.pending.SpeciesCount;
    if (k < 0 || k >= kSpeciesSlots) return;
    rebuilding_ = true;
    SpecList->addItem(Q(FileOfPath(path)));
    itemEntry_.push_back(k);
    rebuilding_ = false;
    FillNewSpecies(w, k, path);
    DrawSkinPreview(k);
}

std::string SpeciesTab::AskDnaFile(const char* filter) {
    World& w = p_.world();
    // The robots folder beside the program, whatever the case of its name.
    return p_.prompter().OpenFile(SharedOr(p_.texts().TxtChooseDna, 20010), filter,
                                  OpenablePath(w.MainDir + "\\robots", w.MainDir));
}

// Callers ask this before additem, which returns without a message when there is no room. Without
// the check they would go on to raise SpeciesCount for an entry that was not filled.
bool SpeciesTab::TableFull() {
    if (p_.world().settings.pending.SpeciesCount < kSpeciesSlots) return false;
    Message("The species list is full.");
    return true;
}

void SpeciesTab::AddSpecClick() {
    const std::string file = AskDnaFile("Dna or organism file(*.txt;*.org)|*.txt;*.org");
    // The empty name is tested first, so leaving the file dialog without a choice does not bring
    // up the message about a full list.
    if (file.empty() || TableFull()) return;
    additem(file);
    // The count has to include the new entry before PopulateSpeciesList runs, as its sort and its
    // listing both stop at SpeciesCount.
    ++p_.world().settings.pending.SpeciesCount;
    PopulateSpeciesList();
}

void SpeciesTab::DuplicaClick() {
    SimSettings& s = p_.world().settings.pending;
    // The list can have a current row without a selected item, so the row counts only when
    // something is selected.
    const int row = SpecList->selectedItems().isEmpty() ? -1 : SpecList->currentRow();
    if (row < 0 || row >= int(itemEntry_.size()) || s.Specie[itemEntry_[row]].Native == 0) {
        Message("Sorry, but you can only duplicate bots that originated in this simulation.");
        return;
    }
    const int from = itemEntry_[row];
    const std::string file = AskDnaFile("Dna file(*.txt)|*.txt");
    if (file.empty() || TableFull()) return;
    additem(file);
    const int to = s.SpeciesCount;
    ++s.SpeciesCount;
    // The copy is appended and the table is not sorted here, so the source index is still valid.
    // The new entry keeps the file, comment, colour and skin that additem gave it; the other
    // settings come from the source.
    duplitem(s, from, to);
}

void SpeciesTab::DelSpecClick() {
    const int row = SpecList->selectedItems().isEmpty() ? -1 : SpecList->currentRow();
    if (row < 0 || row >= int(itemEntry_.size())) return;
    const int k = itemEntry_[row];
    // Taking out an item moves the current row to a neighbour. Without the flag that neighbour
    // would be selected while the table and the index list are only half updated.
    rebuilding_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete SpecList->takeItem(row);
    itemEntry_.erase(itemEntry_.begin() + row);
    // Entries after the removed one move down a place in the table, and the list's indices follow.
    // With entries 0, 2 and 3 listed, deleting the second row leaves 0 and 3, which become 0 and
    // 2.
    for (int& entry : itemEntry_)
        if (entry > k) --entry;
    SpecList->clearSelection();
    SpecList->setCurrentRow(-1);
    rebuilding_ = false;
    RemoveSpeciesEntry(p_.world().settings.pending, k);
    // The frame edits nothing until the next selection; the index no longer names that species.
    Curr() = -1;
    Frame1->setEnabled(false);
}

void SpeciesTab::RenameClick() {
    const int row = SpecList->selectedItems().isEmpty() ? -1 : SpecList->currentRow();
    if (row < 0) {
        Message("No Species Selected.");
    } else {
        RenameForm dialog(p_, Std(SpecList->item(row)->text()), window());
        // The depth is raised just for the time the dialog runs, and the two changes must stay
        // paired so that the count returns to its earlier value.
        ++p_.modalDepth();
        dialog.exec();
        --p_.modalDepth();
    }
    // Runs after a cancelled dialog too. Renaming can change the order and merge entries, so the
    // list is built again and the selection is dropped.
    PopulateSpeciesList();
}

// --- placement editor ------------------------------------------------------------------------

void SpeciesTab::DragInit() {
    // Parts that already exist are kept, so calling this again sets them up anew without making
    // duplicates.
    for (int i = 1; i < 8; ++i)
        if (!picHandle[i]) picHandle[i] = new PressBox(IPB, palette().color(QPalette::Highlight));
    for (int i = 1; i < 4; ++i)
        if (!RobPlacLine[i]) RobPlacLine[i] = new PressBox(IPB, Qt::white);
    for (int i = 0; i < 8; ++i) {
        PressBox* h = picHandle[i];
        h->setObjectName(QString("picHandle%1").arg(i));
        h->resize(kHandlePx, kHandlePx);
        // Even numbers are the corners, clockwise from the top left: 0, 2, 4 and 6. The odd ones
        // get the plain arrow and are not shown by ShowHandles.
        h->setCursor(i == 0 || i == 4   ? Qt::SizeFDiagCursor
                     : i == 2 || i == 6 ? Qt::SizeBDiagCursor
                                        : Qt::ArrowCursor);
        h->onPress = [this, i](QMouseEvent*) { StartResize(i, false); };
        h->hide();
        h->raise();
    }
    for (int i = 0; i < 4; ++i) {
        PressBox* s = RobPlacLine[i];
        s->setObjectName(QString("RobPlacLine%1").arg(i));
        s->setCursor(i < 2 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        s->onPress = [this, i](QMouseEvent*) { StartResize(i, true); };
        s->hide();
        // The strips are raised after the handles and so lie above them. A handle starts 2 pixels
        // inside the corner and a strip is 4 pixels thick, so a press where they overlap goes to
        // the strip.
        s->raise();
    }
    DragControl = nullptr;
}

// Built anew for each conversion, because the dialog may have been moved on the screen since the
// last one.
ScreenMap SpeciesTab::Map() const {
    const QPoint origin = window()->mapToGlobal(QPoint(0, 0));
    return ScreenMap{origin.x(), origin.y(), double(kTwipsPerPixel), double(kTwipsPerPixel)};
}

// The edited control's geometry is relative to IPB, whereas the drag rectangle is relative to the
// dialog. This offset is the difference; just its position matters, so the size is left at 0.
CtrlBox SpeciesTab::IpbOffset() const {
    const QPoint o = IPB->mapTo(window(), QPoint(0, 0));
    return CtrlBox{double(o.x()) * kTwipsPerPixel, double(o.y()) * kTwipsPerPixel, 0, 0};
}

// Holds the cursor position inside confine_, both ends included. An empty rectangle means that no
// drag has set limits, and the point passes through unchanged.
QPoint SpeciesTab::Confined(QPoint g) const {
    if (confine_.isEmpty()) return g;
    return QPoint(ClampRange(g.x(), confine_.left(), confine_.right()),
                  ClampRange(g.y(), confine_.top(), confine_.bottom()));
}

// Starts a move: the control's rectangle is brought to screen pixels, the band is drawn around it
// and the mouse is held until release. The control itself stays put while dragging and takes its
// new place in mouseReleaseEvent.
void SpeciesTab::DragBegin(QWidget* ctl, QPoint cursor) {
    ShowHandles(false);
    DragControl = ctl;
    if (!DragRect) DragRect.emplace();
    const QRect g = ctl->geometry();
    DragRect->SetRectToCtrl(CtrlBox{double(g.x()) * kTwipsPerPixel, double(g.y()) * kTwipsPerPixel,
                                    double(g.width()) * kTwipsPerPixel, double(g.height()) * kTwipsPerPixel},
                            IpbOffset(), CtrlBox{}, CtrlBox{});
    DragRect->TwipsToScreen(Map());
    // The cursor's distance from the corner stays fixed during the move. With the corner at 300
    // and the press at 310 the offset is 10, and a cursor at 350 puts the left side at 340.
    DragOffset = cursor - QPoint(DragRect->Left, DragRect->Top);
    window()->repaint();
    DrawRubberBand();
    DragMode = 1;
    // The press arrived at a PressBox, but the move and release handlers belong to the tab.
    // Another widget's grab is released first, and then the tab takes the mouse for itself.
    if (QWidget* g0 = QWidget::mouseGrabber()) g0->releaseMouse();
    setMouseTracking(true);
    grabMouse();
    // The cursor cannot be clipped portably; reading it inside the window has the same effect.
    confine_ = window()->frameGeometry();
}

void SpeciesTab::StartResize(int index, bool strip) {
    QWidget* part = strip ? static_cast<QWidget*>(RobPlacLine[index]) : picHandle[index];
    // A resize needs a control chosen by an earlier move. DragControl outlives the release of the
    // mouse for this reason, and DragEnd clears it.
    if (part->isHidden() || !DragControl) return;
    if (!DragRect) DragRect.emplace();
    const QRect g = DragControl->geometry();
    // The rectangle is computed afresh because the last release left it in twips, while a drag
    // works in screen pixels.
    DragRect->SetRectToCtrl(CtrlBox{double(g.x()) * kTwipsPerPixel, double(g.y()) * kTwipsPerPixel,
                                    double(g.width()) * kTwipsPerPixel, double(g.height()) * kTwipsPerPixel},
                            IpbOffset(), CtrlBox{}, CtrlBox{});
    DragRect->TwipsToScreen(Map());
    // Strips 0 to 3 become edges 9 to 12, which keeps them apart from handles 0 to 7. The top
    // strip is 9, the bottom 10, the left 11 and the right 12.
    DragEdge = strip ? index + 9 : index;
    ShowHandles(false);
    window()->repaint();
    DragMode = 2;
    DrawRubberBand();
    setMouseTracking(true);
    grabMouse();
    confine_ = window()->frameGeometry();
}

void SpeciesTab::mouseMoveEvent(QMouseEvent* e) {
    if (DragMode == 0 || !DragRect) return;
    const QPoint c = Confined(e->globalPosition().toPoint());
    const int x = c.x(), y = c.y();
    CRect& r = *DragRect;
    // Erases the band at its old place, and the call at the end draws it at the new one. Both must
    // run for each move, since every call flips the band between shown and hidden.
    DrawRubberBand();
    if (DragMode == 1) {
        // The size is read before Left and Top change and is then added to the new corner, so a
        // move does not alter it.
        const int w = r.Width(), h = r.Height();
        r.Left = x - DragOffset.x();
        r.Top = y - DragOffset.y();
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    } else {
        // Each case sets just the sides that its corner or strip owns, so the opposite side stays
        // fixed. Nothing stops a side from passing the opposite one here.
        switch (DragEdge) {
        case 0:
            r.Left = x, r.Top = y;
            break;
        case 2:
            r.Right = x, r.Top = y;
            break;
        case 4:
            r.Right = x, r.Bottom = y;
            break;
        case 6:
            r.Left = x, r.Bottom = y;
            break;
        case 9:
            r.Top = y;
            break;
        case 10:
            r.Bottom = y;
            break;
        case 11:
            r.Left = x;
            break;
        case 12:
            r.Right = x;
            break;
        default:
            break;
        }
    }
    DrawRubberBand();
}

void SpeciesTab::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || DragMode == 0 || !DragRect || !DragControl) return;
    // The band is visible at this point, so one more call hides it. That has to happen while the
    // rectangle is still in screen pixels.
    DrawRubberBand();
    DragRect->ScreenToTwips(Map());
    CtrlBox b;
    DragRect->SetCtrlToRect(b, IpbOffset(), CtrlBox{}, CtrlBox{});
    DragControl->setGeometry(Px(b.left), Px(b.top), Px(b.width), Px(b.height));
    // Needs the rectangle in twips, so it follows ScreenToTwips. The handles become visible around
    // the new place and are ready for a resize.
    ShowHandles(true);
    ReleaseDrag();
    if (SpeciesEntry* s = Current()) {
        const double W = RoundEven(IPB->width() * double(kTwipsPerPixel));
        const double H = RoundEven(IPB->height() * double(kTwipsPerPixel));
        // The geometry is read back from the control, so the stored fractions match the whole
        // pixels on display. A left of 10 pixels is 150 twips, and 150 / 2775 is about 0.054.
        const QRect g = DragControl->geometry();
        const double left = g.x() * double(kTwipsPerPixel), top = g.y() * double(kTwipsPerPixel);
        const double width = g.width() * double(kTwipsPerPixel), height = g.height() * double(kTwipsPerPixel);
        // A rectangle dropped partly outside the box is stored cut to the field. The picture
        // itself stays where it was dropped until the species is selected again.
        auto clamp01 = [](double v) { return static_cast<float>(ClampRange(v, 0.0, 1.0)); };
        s->PlaceRight = clamp01((left + width) / W);
        s->PlaceBottom = clamp01((top + height) / H);
        s->PlaceLeft = clamp01(left / W);
        s->PlaceTop = clamp01(top / H);
    }
}

void SpeciesTab::ReleaseDrag() {
    confine_ = QRect();
    // Releases the mouse only if the tab holds it, so another widget's grab is not broken.
    // DragControl is left set, as the handles still need it.
    if (QWidget::mouseGrabber() == this) releaseMouse();
    setMouseTracking(false);
    DragMode = 0;
}

void SpeciesTab::ShowHandles(bool visible) {
    bool corners = false;
    if (DragControl && visible && DragRect) {
        const CtrlBox o = IpbOffset();
        // The rectangle is in twips of the dialog, while handles and strips are children of IPB,
        // so IPB's offset is taken off.
        const double L = DragRect->Left - o.left, T = DragRect->Top - o.top;
        const double W = DragRect->Width(), H = DragRect->Height();
        const double hw = picHandle[0]->width() * double(kTwipsPerPixel);
        const double hh = picHandle[0]->height() * double(kTwipsPerPixel);
        const double m = RoundEven(2.0 * kTwipsPerPixel);
        // Below 250 twips, about 17 pixels, two handles of 8 pixels with their margins would run
        // into each other, so the corners are left out and just the strips remain.
        corners = W >= 250 && H >= 250;
        if (corners) {
            picHandle[0]->move(Px(L + m), Px(T + m));
            // Right-hand handles are set back by their own width and the margin. For a rectangle
            // from 0 to 750 twips that is 750 - 120 - 30 = 600, or pixel 40.
            picHandle[2]->move(Px(L + W - hw - m), Px(T + m));
            picHandle[6]->move(Px(L + m), Px(T + H - hh - m));
            picHandle[4]->move(Px(L + W - hw - m), Px(T + H - hh - m));
        }
        RobPlacLine[0]->setGeometry(Px(L), Px(T), Px(W), Px(kStripTwips));
        RobPlacLine[1]->setGeometry(Px(L), Px(T + H - kStripTwips), Px(W), Px(kStripTwips));
        RobPlacLine[2]->setGeometry(Px(L), Px(T), Px(kStripTwips), Px(H));
        RobPlacLine[3]->setGeometry(Px(L + W - kStripTwips), Px(T), Px(kStripTwips), Px(H));
    } else if (visible && DragRect) {
        corners = DragRect->Width() >= 250 && DragRect->Height() >= 250;
    }
    for (int i = 0; i < 8; ++i)
        picHandle[i]->setVisible(visible && corners && i % 2 == 0);
    for (PressBox* s : RobPlacLine)
        s->setVisible(visible);
}

void SpeciesTab::DrawRubberBand() {
    if (!DragRect) return;
    QWidget* win = window();
    // The layer must be a child of the window that holds the tab now. If that window has changed,
    // the old layer is deleted and a new one made; if the layer died with its window, the QPointer
    // is null and the delete does nothing.
    if (!overlay_ || overlay_->parentWidget() != win) {
        delete overlay_;
        overlay_ = new BandOverlay(win);
    }
    // Size and stacking are renewed at each drawing, so the layer follows a resized dialog and
    // stays above controls raised in the meantime.
    overlay_->setGeometry(win->rect());
    overlay_->raise();
    overlay_->show();
    // Drawing the same band twice leaves no trace: the second drawing erases the first.
    overlay_->shown = !overlay_->shown;
    overlay_->band = QRect(QPoint(DragRect->Left, DragRect->Top), QPoint(DragRect->Right, DragRect->Bottom));
    overlay_->update();
}

void SpeciesTab::DragEnd() {
    // A drag cut short leaves neither a band on the dialog nor the mouse held.
    if (overlay_ && overlay_->shown) {
        overlay_->shown = false;
        overlay_->update();
    }
    if (DragMode != 0) ReleaseDrag();
    // Without a control StartResize returns at once, so a resize cannot start until another move
    // has begun.
    DragControl = nullptr;
    ShowHandles(false);
    DragMode = 0;
}

// --- rename dialog ---------------------------------------------------------------------------

RenameForm::RenameForm(Program& p, std::optional<std::string> selected, QWidget* parent)
    : QDialog(parent), p_(p), selected_(std::move(selected)) {
    setObjectName("RenameForm");
    setWindowTitle("New Species Name");
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel("New Species Name:", this);
    Label1->setObjectName("Label1");
    NewSpeciesName = new QLineEdit(this);
    NewSpeciesName->setObjectName("NewSpeciesName");
    Label2 = new QLabel(
        "Renaming a species impacts bots in this sim only.  Rude of this species in other sims (i.e. "
        "Internet Mode) will be uneffected and if teleported into this sim, will remain of the old species.  "
        " "
        "Renamed species cannot be repopulated or inserted unless a DNA txt file for the new species exists "
        "with that name.  You may choose an existing species name in which case bots of this species will "
        "become members of that species.   Be very sure you want to do this.",
        this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setMaximumWidth(360);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    l->addWidget(Label1);
    l->addWidget(NewSpeciesName);
    l->addWidget(Label2);
    l->addLayout(row);
    // With no selection the box shows a notice in place of a name. OkClick tests selected_ and not
    // this text, so the notice is not taken for a species name.
    NewSpeciesName->setText(selected_ ? Q(*selected_) : QString("Species Not Found"));
    QObject::connect(OKButton, &QPushButton::clicked, this, [this] { OkClick(); });
    QObject::connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void RenameForm::OkClick() {
    // The old name is the one handed over when the dialog was made. Without it, OK closes the
    // dialog and changes nothing.
    if (selected_) RenameSpecies(p_.world(), *selected_, Std(NewSpeciesName->text()));
    accept();
}

// --- scripts frame ---------------------------------------------------------------------------

ScriptsPanel::ScriptsPanel(Program& p, QWidget* parent) : QGroupBox("Scripts", parent), p_(p) {
    setObjectName("Frame15");
    auto* l = new QVBoxLayout(this);
    Label34 = new QLabel("Choose a condition, a sysvar and an action,", this);
    Label34->setObjectName("Label34");
    Label35 = new QLabel("then add the script to the list.", this);
    Label35->setObjectName("Label35");
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        // Texts typed by the user can be used for a script but are not added to the box's choices.
        c->setInsertPolicy(QComboBox::NoInsert);
        // Each box starts out showing its own name. AddScript refuses "Condition" and "Action" in
        // their boxes, so these two starting texts cannot end up in a script.
        c->setEditText(name);
        return c;
    };
    Condition = combo("Condition");
    Item = combo("Item");
    Action = combo("Action");
    AddScript = new QPushButton("Add Script", this);
    AddScript->setObjectName("AddScript");
    DelScript = new QPushButton("Delete Selected Script", this);
    DelScript->setObjectName("DelScript");
    Scripts = new QListWidget(this);
    Scripts->setObjectName("Scripts");
    l->addWidget(Label34);
    l->addWidget(Label35);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(Condition);
    boxes->addWidget(Item);
    boxes->addWidget(Action);
    l->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddScript);
    buttons->addWidget(DelScript);
    l->addLayout(buttons);
    l->addWidget(Scripts, 1);
    QObject::connect(AddScript, &QPushButton::clicked, this, [this] { AddScriptFromDialog(); });
    QObject::connect(DelScript, &QPushButton::clicked, this, [this] { DeleteSelectedScript(); });
}

void ScriptsPanel::FillScriptChoices() {
    for (QComboBox* c : {Condition, Item, Action}) {
        // Emptied first, so filling the boxes again does not double the choices.
        c->clear();
        c->addItem("None");
    }
    const auto& table = SysvarTable();
    // Reading starts at entry 1 and stops at the first empty label. Each choice gets a leading
    // blank, which becomes part of the stored sysvar text when it is picked.
    for (int i = 1; i < int(table.size()) && !table[i].label.empty(); ++i)
        Item->addItem(Q(" " + table[i].label));
    for (const char* t : {"Robot gains", "Robot loses", "Robot DNA contains", "Robot DNA doesn't contain"})
        Condition->addItem(t);
    for (const char* t : {"Pause and highlight robot", "Kill robot", "Take Snapshot"})
        Action->addItem(t);
    // Filled boxes show no choice until the user makes one.
    for (QComboBox* c : {Condition, Item, Action}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
}

void ScriptsPanel::ListScripts() {
    const auto& t = p_.world().settings.scripts;
    Scripts->clear();
    // The number on the line is the position in the table and not the entry's slot number, which
    // can be out of date after an earlier deletion.
    for (int n = 1; n <= kScriptSlots; ++n)
        if (t[n].slot != 0) Scripts->addItem(Q(ScriptLine(t[n], n)));
}

void ScriptsPanel::AddScriptFromDialog() {
    auto& t = p_.world().settings.scripts;
    int position = 0;
    // The qualification is needed because the member button AddScript hides the function of the
    // same name inside this class.
    switch (ostrel::AddScript(t, Std(Condition->currentText()), Std(Item->currentText()),
                              Std(Action->currentText()), position)) {
    case ScriptAdd::Invalid:
        p_.prompter().Ask("Invalid entry", Buttons::Ok, "", MessageIcon::None);
        return;
    case ScriptAdd::Full:
        p_.prompter().Ask("Maximum number of Scripts exceeded", Buttons::Ok, "", MessageIcon::None);
        return;
    case ScriptAdd::Added:
        // The scripts are packed at the front, so the first free entry follows the last used one.
        // Appending the line thus gives the same order as ListScripts would.
        Scripts->addItem(Q(ScriptLine(t[position], position)));
        return;
    }
}

void ScriptsPanel::DeleteSelectedScript() {
    QListWidgetItem* current = Scripts->selectedItems().isEmpty() ? nullptr : Scripts->currentItem();
    const std::string line = current ? Std(current->text()) : std::string();
    if (line.empty() || line == "Scripts") {
        p_.prompter().Ask("No Script selected", Buttons::Ok, "", MessageIcon::None);
        return;
    }
    // Reads the position back from the line's second character, so " 3:  If ..." gives 3. One
    // digit is enough for entries 1 to 9, and DeleteScript ignores the 0 that any other text
    // yields.
    const int n = line.size() > 1 && line[1] >= '0' && line[1] <= '9' ? line[1] - '0' : 0;
    DeleteScript(p_.world().settings.scripts, n);
    // The later scripts have moved down a place, so their lines need new numbers as well.
    ListScripts();
}

// --- entry points ----------------------------------------------------------------------------

QWidget* CreateSpeciesTab(Program& p, QWidget* parent) {
    auto* tab = new SpeciesTab(p, parent);
    // The area holds a QPointer, which turns null when Qt deletes the tab, so later calls do not
    // reach a dead widget. The parent owns the tab, and the newest one replaces the pointer.
    Area(p).tab = tab;
    return tab;
}

void FillSpeciesTab(Program& p, QWidget* tab) {
    // A null argument stands for the tab created last; if that one has been deleted too, nothing
    // is filled.
    auto* t = static_cast<SpeciesTab*>(tab ? tab : Area(p).tab.data());
    if (t) t->datatolist();
}

QWidget* CreateScriptsPanel(Program& p, QWidget* parent) {
    auto* panel = new ScriptsPanel(p, parent);
    Area(p).scripts = panel;
    return panel;
}

void FillScriptsPanel(Program& p, QWidget* panel) {
    auto* s = static_cast<ScriptsPanel*>(panel ? panel : Area(p).scripts.data());
    if (!s) return;
    // Choices and list are filled separately: the boxes come from the sysvar table and fixed
    // texts, the list from the stored scripts.
    s->FillScriptChoices();
    s->ListScripts();
}

void FillScriptChoices(Program& p) {
    if (!p.HasArea(AreaId::Species)) return;
    if (ScriptsPanel* s = Area(p).scripts) s->FillScriptChoices();
}

void ClearSpeciesSwitches(Program& p) {
    // This can be called while no species tab exists, in which case it does nothing.
    if (!p.HasArea(AreaId::Species)) return;
    if (SpeciesTab* t = Area(p).tab) t->ClearSwitches();
}

void SpeciesDragEnd(Program& p) {
    if (!p.HasArea(AreaId::Species)) return;
    if (SpeciesTab* t = Area(p).tab) t->DragEnd();
}

std::vector<int> SpeciesListEntries(Program& p) {
    if (p.HasArea(AreaId::Species))
        if (SpeciesTab* t = Area(p).tab) return t->listedEntries();
    // No list was built: the one the dialog opens with shows the native entries.
    const SimSettings& s = p.world().settings.pending;
    // Collects the indices in table order and does not sort the table. With native entries at 0
    // and 2 and a non-native one at 1, the result is 0 and 2.
    std::vector<int> out;
    for (int i = 0; i < std::min<int>(s.SpeciesCount, kSpeciesSlots); ++i)
        if (s.Specie[i].Native != 0) out.push_back(i);
    return out;
}

} // namespace ostrel
