#include "storage/dna_writer.h"

#include "engine/world.h"
#include "genome/dna_text.h"
#include "genome/sysvars.h"
#include "storage/binary_io.h"
#include "storage/paths.h"

namespace ostrel {

std::string DnaFileText(World& w, int n) {
    const Robot& r = w.R(n);
    std::string text = DnaHeaderText(w, n);
    // The defs come first, so that names such as .foo in the DNA read back as the same numbers.
    // The same entries the writer of the DNA takes its names from.
    for (int i = 1, defs = DefsInUse(r); i <= defs; ++i) {
        const LabelNumber& d = r.defs[i];
        if (d.label.empty()) continue;
        text += "def " + d.label + " " + std::to_string(d.number) + "\r\n";
    }
    // The directives that set how the robot moves and looks; a shape the reader's one digit
    // cannot carry is left to the placement's random one, as for a robot without the line.
    if (r.newMove) text += "use NewMove\r\n";
    if (r.shape >= 1 && r.shape <= 9) text += "shp " + std::to_string(r.shape) + "\r\n";
    text += DnaToText(w, n, -1);
    std::string hash = DnaHash(text, 20);
    return text + "\r\n" + "\r\n" + "'#hash: " + hash + "\r\n";
}

bool SaveDnaTextFile(World& w, int n, const std::string& path, bool quiet) {
    if (!w.InUse(n)) {
        w.StorageError = "no robot to save";
        return false;
    }
    std::string error;
    if (!WriteFileAtomically(NativePath(w, path), DnaFileText(w, n), error)) {
        w.StorageError = error;
        return false;
    }
    if (!quiet) {
        const std::string name = FileOfPath(path);
        if (w.host->Message("Do you want to change robot's name to " + name + " ?", Buttons::YesNo,
                            "Robot DNA saved") == Answer::Yes)
            w.R(n).speciesName = name;
    }
    return true;
}

} // namespace ostrel
