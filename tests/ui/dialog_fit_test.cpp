// Every satellite dialog and stand-alone window, opened through its entry point, fits a
// 1280 x 800 screen with its frame, and shows no design placeholder where a box belongs.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <functional>

#include "satellite_support.h"
#include "ui/main/windows.h"
#include "ui/stats/graph_window.h"

namespace ostrel {

void ShowLeagueTable(Program& p);
void ShowInternetLog(Program& p);
void ShowFamilyTies(Program& p);
void ShowAbout(Program& p);
void ShowInformationWindow(Program& p);
void ShowDnaHelp(Program& p);
void ShowGeneActivationsWindow(Program& p);
void NewGraph(Program& p, int kind, const std::string& title);

namespace {

struct FitTest : test::SatelliteProgram {};

// What a user sees wrong in a shown window; empty when nothing.
std::string Faults(QWidget* d) {
    std::string out;
    // The frame adds its title bar and borders; a window manager's are about 30 by 8 pixels.
    const QSize wanted = d->sizeHint().expandedTo(d->size()) + QSize(8, 30);
    if (wanted.width() > 1280 || wanted.height() > 800)
        out += "too large: " + std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()) + "; ";
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains("XXX"))
            out += "placeholder: " + l->text().toStdString() + "; ";
    for (QGroupBox* g : d->findChildren<QGroupBox*>())
        if (g->isVisible() && g->title().contains("XXX"))
            out += "placeholder: " + g->title().toStdString() + "; ";
    return out;
}

TEST_F(FitTest, EveryWindowFitsTheScreenWithoutPlaceholders) {
    struct Case {
        const char* form;
        std::function<void(Program&)> show;
    };
    const Case cases[] = {
        {"PhysicsOptions", ShowPhysicsDialog},
        {"EnergyForm", ShowEnergyDialog},
        {"CostsForm", ShowCostsDialog},
        {"MutationsProbability", ShowMutationsDialog},
        {"Speciation", ShowSpeciationDialog},
        {"TeleportForm", [](Program& p) { ShowTeleporterDialog(p, 0); }},
        {"ObstacleForm", ShowShapesDialog},
        {"grafico", [](Program& p) { NewGraph(p, 1, "Populations"); }},
        {"LeagueForm", ShowLeagueTable},
        {"LogForm", ShowInternetLog},
        {"parentele", ShowFamilyTies},
        {"InfoForm", ShowInformationWindow},
        {"DNA_Help", ShowDnaHelp},
        {"ActivForm", ShowGeneActivationsWindow},
        {"frmAbout", ShowAbout},
    };
    const int savedSpec = CurrSpec(p());
    CurrSpec(p()) = 50; // the mutation rates edit a species entry
    pending().PlanetEaters = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::string faults = "not shown";
        auto look = [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == c.form && t->isVisible()) {
                    faults = Faults(t);
                    if (qobject_cast<QDialog*>(t) && t->isModal())
                        static_cast<QDialog*>(t)->reject();
                    else
                        t->close();
                }
        };
        // A modal dialog is looked at while it runs, a window after it opens.
        QTimer::singleShot(0, look);
        c.show(p());
        QCoreApplication::processEvents();
        look();
        EXPECT_EQ(faults, "");
    }
    CurrSpec(p()) = savedSpec;
}

} // namespace
} // namespace ostrel
