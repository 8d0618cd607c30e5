/*
 * Edits the pending species table, the robots' species names and the script table. A new entry is
 * filled at a given index: the leading comment of its file is read first, then the colour and skin
 * are drawn from the world's random generator, and SpeciesCount is left for the caller to raise.
 * Used species entries lie at 0 to SpeciesCount - 1. Sorting and removal move whole entries, so an
 * index held by a caller may name another species afterwards. Scripts are packed from entry 1, and
 * a slot number of 0 marks a free one.
 */
#include "ui/dialogs/species/species_table.h"

#include <cctype>
#include <fstream>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"
#include "genome/mutation_settings.h"
#include "storage/paths.h"

namespace ostrel {

namespace {

std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Character codes compared as the run-time does: as unsigned bytes.
bool GreaterByCode(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca > cb;
    }
    return a.size() > b.size();
}

// Holds the count within the table, so a SpeciesCount that is negative or above kSpeciesSlots
// cannot lead the loops outside Specie.
int UsedCount(const SimSettings& s) {
    return std::max(0, std::min<int>(s.SpeciesCount, kSpeciesSlots));
}

} // namespace

void SwapSpecies(SimSettings& s, int a, int b) {
    std::swap(s.Specie[a], s.Specie[b]);
}

void SortSpecies(SimSettings& s) {
    const int n = UsedCount(s);
    // After each round, place i holds the smallest name of places i to n - 1. Names that differ
    // only in case compare as equal and are left as they stand; with fewer than two entries no
    // comparison is made.
    for (int i = 0; i <= n - 2; ++i)
        for (int j = i + 1; j <= n - 1; ++j)
            if (GreaterByCode(Upper(s.Specie[i].Name), Upper(s.Specie[j].Name))) SwapSpecies(s, i, j);
}

void ReadSpeciesComment(SpeciesEntry& e, const std::string& path, const std::string& mainDir) {
    std::string p = path;
    FromMainDirRelative(p, mainDir);
    e.Comment.clear();
    std::ifstream in(OpenablePath(p, mainDir), std::ios::binary);
    if (!in) {
        e.Comment = kNotValidBotFile;
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CR LF ending; left in, it would stand before
        // the \r\n appended below. The first line without a leading ' or / ends the comment.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || (line[0] != '\'' && line[0] != '/')) break;
        e.Comment += line.substr(1) + "\r\n";
    }
    if (in.bad()) e.Comment = kNotValidBotFile;
}

int32_t RandomColour(Rng& rng) {
    const auto r = static_cast<int32_t>(RandomInRange(rng, 0, 255));
    const auto g = static_cast<int32_t>(RandomInRange(rng, 0, 255));
    const auto b = static_cast<int32_t>(RandomInRange(rng, 0, 255));
    // Red sits in the lowest byte: 60, 200 and 60 give 60 + 51200 + 3932160 = 3983420, the value
    // listed for Green.
    return r + 256 * g + 65536 * b;
}

void MakeSkin(Rng& rng, SpeciesEntry& e) {
    for (int j = 0; j < 4; ++j) {
        e.Skin[2 * j] = static_cast<int16_t>(RandomInRange(rng, 0, 60));
        e.Skin[2 * j + 1] = static_cast<int16_t>(RandomInRange(rng, 0, 628));
    }
}

void FillNewSpecies(World& w, int k, const std::string& path) {
    SpeciesEntry& e = w.settings.pending.Specie[k];
    e = SpeciesEntry{};
    e.PlaceTop = 0;
    e.PlaceLeft = 0;
    e.PlaceBottom = 1;
    e.PlaceRight = 1;
    e.Name = FileOfPath(path);
    e.Path = FolderOfPath(path);
    ReadSpeciesComment(e, path, w.MainDir);
    // The comment has already been read through the path as given, so this affects only the stored
    // folder.
    ToMainDirRelative(e.Path, w.MainDir);
    e.Color = RandomColour(w.rng);
    SetDefaultMutationRates(e.Mutables);
    e.Mutables.Enabled = kTrue;
    e.Quantity = 5;
    e.StartEnergy = 3000;
    e.Native = kTrue;
    MakeSkin(w.rng, e);
}

void duplitem(SimSettings& s, int b, int a) {
    const SpeciesEntry& from = s.Specie[b];
    SpeciesEntry& to = s.Specie[a];
    to.PlaceTop = from.PlaceTop;
    to.PlaceLeft = from.PlaceLeft;
    to.PlaceBottom = from.PlaceBottom;
    to.PlaceRight = from.PlaceRight;
    to.IsVeg = from.IsVeg;
    to.StartEnergy = from.StartEnergy;
    to.Quantity = from.Quantity;
    to.Fixed = from.Fixed;
    to.ColorIndex = from.ColorIndex;
    to.NoVision = from.NoVision;
    to.NoMovement = from.NoMovement;
    to.NoDNA = from.NoDNA;
    to.NoReproduction = from.NoReproduction;
    to.VirusImmune = from.VirusImmune;
    to.Mutables = from.Mutables;
    to.Native = from.Native;
}

void RemoveSpeciesEntry(SimSettings& s, int k) {
    const int n = UsedCount(s);
    if (k < 0 || k >= n) return;
    for (int i = k; i < n - 1; ++i)
        s.Specie[i] = std::move(s.Specie[i + 1]);
    s.Specie[n - 1] = SpeciesEntry{};
    s.SpeciesCount = static_cast<int16_t>(n - 1);
}

void RenameSpecies(World& w, const std::string& oldName, const std::string& newName) {
    for (int n = 1; n <= w.HighestRobot && n <= w.RobotTableTop(); ++n)
        if (w.RobotTable[n].speciesName == oldName) w.RobotTable[n].speciesName = newName;
    SimSettings& s = w.settings.pending;
    if (oldName == newName) return;
    // Renaming first and then dropping the other bearers of the new name keeps the result
    // independent of the entries' order.
    std::array<bool, kSpeciesSlots> renamed{};
    for (int i = 0; i < UsedCount(s); ++i) {
        if (s.Specie[i].Name == oldName) {
            s.Specie[i].Name = newName;
            renamed[i] = true;
        }
    }
    // Going downwards, a removal shifts only entries already looked at. With A at 0 and B at 1,
    // renaming A to B marks entry 0 and drops entry 1.
    for (int i = UsedCount(s) - 1; i >= 0; --i) {
        if (!renamed[i] && s.Specie[i].Name == newName) {
            RemoveSpeciesEntry(s, i);
            // The marks move down with the entries, so each mark still belongs to its own entry.
            for (int j = i; j < kSpeciesSlots - 1; ++j)
                renamed[j] = renamed[j + 1];
        }
    }
}

std::string ScriptLine(const ScriptEntry& e, int n) {
    return " " + std::to_string(n) + ":  If " + e.condition + " Sysvar -- " + e.sysvar + " -- then " +
           e.action;
}

ScriptAdd AddScript(ScriptTableType& t, const std::string& condition, const std::string& item,
                    const std::string& action, int& position) {
    position = 0;
    if (item == "None" || action == "Action" || condition == "Condition") return ScriptAdd::Invalid;
    int i = 1;
    while (i <= kScriptSlots && t[i].slot != 0)
        ++i;
    if (i > kScriptSlots) return ScriptAdd::Full;
    t[i] = ScriptEntry{static_cast<int16_t>(i), condition, item, action};
    position = i;
    return ScriptAdd::Added;
}

void DeleteScript(ScriptTableType& t, int n) {
    if (n < 1 || n > kScriptSlots) return;
    t[n] = ScriptEntry{};
    // One pass closes the single gap: with 1 to 4 used and 2 freed, 3 moves to 2 and 4 to 3. A
    // moved entry keeps its old slot number, which this loop tests only for zero.
    for (int i = 1; i <= kScriptSlots - 1; ++i) {
        if (t[i].slot == 0) {
            t[i] = t[i + 1];
            t[i + 1] = ScriptEntry{};
        }
    }
}

} // namespace ostrel
