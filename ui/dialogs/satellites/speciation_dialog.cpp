// The speciation dialog: automatic speciation of the running simulation (ActiveSettings), and
// the fork test run at once with the limits shown.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/numeric.h"
#include "engine/species.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"
#include "ui/main/prompter.h"

namespace ostrel {

// Edits the automatic speciation settings of the running simulation, and can also run the fork
// test by hand. The constructor builds one check box and three sliders, then fills them once from
// the world's active settings. From there on the controls alone hold the user's edits: OK copies
// them back into the same settings, while Cancel closes the window and writes nothing. The fork
// button hands the slider positions straight to CheckSpeciation, stores none of them and leaves
// the dialog open.
SpeciationDialog::SpeciationDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("Speciation");
    setWindowTitle("Speciation");
    resize(Twips(6360), Twips(6330));
    auto* top = new QVBoxLayout(this);
    enable_ = new QCheckBox("Fork species automatically as conditions are met", this);
    enable_->setObjectName("EnableAutoSpeciation");
    top->addWidget(enable_);

    auto* basis = new QGroupBox("Speciation Basis", this);
    auto* bl = new QGridLayout(basis);
    const char* captions[3] = {"Maximum Genetic Distance", "Maximum Generational Distance",
                               "Minimum Population"};
    const char* names[3] = {"GeneticDistanceSlider", "GenerationalDistanceSlider",
                            "SpeciationPopulationSlider"};
    // The members are filled through their addresses so that one loop can build all three sliders.
    // The order here must match captions and names, or a slider would stand under the wrong
    // caption.
    QSlider** sliders[3] = {&genetic_, &generational_, &population_};
    for (int i = 0; i < 3; ++i) {
        auto* s = new QSlider(Qt::Horizontal, basis);
        s->setObjectName(names[i]);
        // QSlider clamps what the load puts in, so a stored limit of 5 shows as 10 and OK then
        // saves 10. The top of 1000 also keeps the int16_t casts in OK free of overflow.
        s->setRange(10, 1000);
        s->setTickInterval(20);
        s->setTickPosition(QSlider::TicksAbove);
        s->setSingleStep(1);
        s->setPageStep(100);
        *sliders[i] = s;
        // Each slider takes two grid rows, the caption above and the track below: for i = 2 these
        // are rows 4 and 5.
        bl->addWidget(new QLabel(captions[i], basis), 2 * i, 0, 1, 3);
        bl->addWidget(new QLabel("Small", basis), 2 * i + 1, 0);
        bl->addWidget(s, 2 * i + 1, 1);
        bl->addWidget(new QLabel("Large", basis), 2 * i + 1, 2);
    }
    top->addWidget(basis);
    auto* label4 =
        new QLabel("Maximum Distance is the sum of the distances from the two least related extant members "
                   "of the species to their most recent common ancestor.  All conditions must be met for a "
                   "species to be forked.  ",
                   this);
    label4->setObjectName("Label4");
    label4->setWordWrap(true);
    top->addWidget(label4);

    auto* buttons = new QHBoxLayout;
    QPushButton* fork = PlainButton(this, "Fork Species Now", "ForkSpeciesButton", buttons);
    buttons->addStretch();
    QPushButton* cancel = PlainButton(this, "Cancel", "CancelButton", buttons);
    QPushButton* ok = PlainButton(this, "OK", "OKButton", buttons);
    top->addLayout(buttons);

    // The dialog's load.
    const SimSettings& s = p_.world().A();
    enable_->setChecked(s.AutoSpeciation != 0);
    genetic_->setValue(s.MaxGeneticDistance);
    generational_->setValue(s.MaxGenerationalDistance);
    population_->setValue(s.SpeciationMinPopulation);

    connect(fork, &QPushButton::clicked, this, [this] {
        CheckSpeciation(p_.world(), genetic_->value(), generational_->value(), population_->value());
    });
    connect(ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

void SpeciationDialog::OK() {
    // The question comes up only when automatic forking is on; a distance of exactly 100 passes
    // without it, and the population limit plays no part.
    if (enable_->isChecked() && (generational_->value() < 100 || genetic_->value() < 100)) {
        const std::string& title = p_.texts().TxtWarning;
        const Answer a = p_.prompter().Ask(
            "Choosing to automatically fork species when the genetic and/or generational distance "
            "is below 100 may result in species proliferation.  Do you really want to do this?",
            Buttons::YesNo, title.empty() ? "Warning!" : title, MessageIcon::Warning);
        // Leaves before anything is stored and keeps the dialog open, so the user can move the
        // sliders and press OK again.
        if (a != Answer::Yes) return;
    }
    SimSettings& s = p_.world().A();
    s.AutoSpeciation = Truth(enable_->isChecked());
    s.MaxGeneticDistance = int16_t(genetic_->value());
    s.MaxGenerationalDistance = int16_t(generational_->value());
    s.SpeciationMinPopulation = int16_t(population_->value());
    close();
}

} // namespace ostrel
