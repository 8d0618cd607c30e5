/*
 * Runs each command in the same order: get a path, stop quietly if it is empty, call the storage
 * function, and show a message if that fails. Saving happens at once, while inserting is handed to
 * RunWhenIdle. The two commands for a single robot act on the world's focused robot and do nothing
 * without one.
 */
#include "ui/main/file_dialogs.h"

#include "engine/cycle.h"
#include "storage/dna_writer.h"
#include "storage/organism_file.h"
#include "storage/paths.h"
#include "storage/simulation_file.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

void Tell(Program& p, const std::string& text) {
    p.prompter().Ask(text, Buttons::Ok, "", MessageIcon::None);
}

// A FocusRobot below 1 counts as no selection and is ruled out before InUse is asked about the
// slot.
bool HaveFocus(Program& p) {
    const World& w = p.world();
    return w.FocusRobot >= 1 && w.InUse(w.FocusRobot);
}

constexpr const char* kSimFilter = "Simulation(*.sim)|*.sim";
constexpr const char* kOrganismFilter = "Organism file(*.ogn)|*.ogn";

} // namespace

void SaveSimDialog(Program& p) {
    World& w = p.world();
    const std::string path = p.prompter().SaveFile(p.texts().TxtSaveSim, kSimFilter, w.MainDir + "\\saves");
    if (path.empty()) return;
    if (!SaveSimulationFile(w, path)) Tell(p, "Saving sim failed.  " + w.StorageError);
}

void InsertOrganismDialog(Program& p) {
    World& w = p.world();
    const std::string path = p.prompter().OpenFile("Load organism", kOrganismFilter,
                                                   OpenablePath(w.MainDir + "\\robots", w.MainDir));
    if (path.empty()) return;
    // New robots take slots: not under a cycle suspended in a yield.
    RunWhenIdle(w, [&p, path](World& w) {
        // The path is captured by copy because this may run after the dialog function has
        // returned; the program is held by reference and must still exist then.
        if (InsertOrganismInView(w, path) < 0) {
            Tell(p, "Organism not inserted");
            return;
        }
        if (p.simulationExists() && w.visualize) p.Redraw();
    });
}

void SaveOrganismDialog(Program& p) {
    World& w = p.world();
    if (!HaveFocus(p)) return;
    const std::string path = p.prompter().SaveFile("Save organism", kOrganismFilter,
                                                   OpenablePath(w.MainDir + "\\robots", w.MainDir));
    // Focus is tested again because it may have changed while the dialog was open.
    if (path.empty() || !HaveFocus(p)) return;
    if (!SaveOrganismFile(w, path, w.FocusRobot)) Tell(p, "Organism not saved");
}

void SaveDnaDialog(Program& p) {
    World& w = p.world();
    if (!HaveFocus(p)) return;
    const std::string path = p.prompter().SaveFile(p.texts().TxtSaveDna, "DNA file(*.txt)|*.txt",
                                                   OpenablePath(w.MainDir + "\\robots", w.MainDir));
    // The robot written is the one focused after the dialog closes, not the one focused when it
    // opened.
    if (path.empty() || !HaveFocus(p)) return;
    if (!SaveDnaTextFile(w, w.FocusRobot, path, false)) Tell(p, p.texts().TxtDnaNotSaved);
}

} // namespace ostrel
