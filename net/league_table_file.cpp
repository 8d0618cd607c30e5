#include "net/league_table_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"
#include "net/contest.h"
#include "net/league.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

// A league table is thirty short lines; anything far larger is no league table.
constexpr std::uintmax_t kMaxTableBytes = 1 << 20;

std::string Native(const World& w, const std::string& stored) {
    return OpenablePath(stored, w.MainDir);
}

bool LeagueNameUsable(const std::string& league) {
    return IsBareName(league + "leaguetable.txt") && IsBareName(league + "league");
}

// The file's lines without their CR LF; false when it cannot be read or is too large.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxTableBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

// The file beside `to` that a save fills before it takes the place of `to`. The name is fixed,
// so that what a cut save left behind is reused, or removed, by the next save.
fs::path PartOf(const fs::path& to) {
    fs::path part = to;
    part += ".part";
    return part;
}

void RemovePart(const fs::path& to) {
    std::error_code ec;
    const fs::path part = PartOf(to);
    if (fs::is_regular_file(fs::symlink_status(part, ec))) fs::remove(part, ec);
}

// Copies `from` into the part file of `to`; `to` itself is not touched yet.
bool CopyToPart(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, PartOf(to), fs::copy_options::overwrite_existing, ec);
    if (ec) RemovePart(to);
    return !ec;
}

// The part file takes the place of `to` at once: `to` is either the old or the new file.
bool PartInPlace(const fs::path& to) {
    std::error_code ec;
    fs::rename(PartOf(to), to, ec);
    return !ec;
}

// Part files that a cut save left in the league folder.
void RemoveLeftoverParts(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == ".part" && fs::is_regular_file(it->symlink_status(ec))) fs::remove(p, ec);
    }
}

struct EntryLine {
    std::string name; // empty: nobody holds the place
    std::string comment;
};

} // namespace

std::string LeagueTableFile(const World& w, const std::string& league, const std::string& ending) {
    return w.MainDir + "\\Leagues\\" + league + "leaguetable." + ending;
}

std::string LeagueFolder(const World& w, const std::string& league) {
    return w.MainDir + "\\Leagues\\" + league + "league";
}

void ApplyLeagueF1Preset(SimSettings& s) {
    s.F1Conditions = kTrue;
    s.Costs[CostShot] = 2.0f;
    s.TagAcValue = 0.004f;
    s.Costs[CostStores] = 0.04f;
    SetContestWorld(s);
}

void SetLeagueEntrant(World& w, const std::string& path, int place, const std::string& comment) {
    if (place < 0 || place > kLeaguePlaces) return;
    World::LeagueEntry& e = w.LeagueTable[place];
    SpeciesEntry& s = e.species;
    s.Name = FileOfPath(path);
    s.Path = FolderOfPath(path);
    ToMainDirRelative(s.Path, w.MainDir);
    s.PlaceTop = 0;
    s.PlaceLeft = 0;
    s.PlaceBottom = 1;
    s.PlaceRight = 1;
    s.IsVeg = kFalse;
    s.Fixed = kFalse;
    s.Color = 0x00FF0000;
    s.Mutables.Enabled = kFalse;
    s.Quantity = 5;
    s.StartEnergy = 3000;
    for (int k = 0; k < 4; ++k) {
        s.Skin[2 * k] = static_cast<int16_t>(RandomInRange(w.rng, 0, 60));
        s.Skin[2 * k + 1] = static_cast<int16_t>(RandomInRange(w.rng, 0, 628));
    }
    e.SpareComment = comment;
}

void ClearLeagueEntrant(World& w, int place) {
    if (place < 0 || place > kLeaguePlaces) return;
    w.LeagueTable[place] = World::LeagueEntry{};
}

int16_t LoadLeagueTable(World& w, const std::string& league) {
    const std::string stored = LeagueTableFile(w, league);
    auto readError = [&] {
        w.host->Message("Error reading from " + stored + ".  Abandoning attempt.", Buttons::Ok,
                        "File Reading Error");
        return int16_t(-5);
    };
    std::vector<std::string> lines;
    const std::string native = Native(w, stored);
    std::error_code ec;
    if (LeagueNameUsable(league) && fs::is_regular_file(native, ec) &&
        fs::file_size(native, ec) > kMaxTableBytes)
        return readError();
    if (!LeagueNameUsable(league) || !ReadLines(native, lines) || lines.empty()) {
        w.host->Message(stored + " doesn't exist.", Buttons::Ok, "League File Not Found");
        return -1;
    }

    // Everything is checked before anything changes.
    bool preset = false;
    size_t at = 0;
    for (;; ++at) {
        if (at >= lines.size()) return readError(); // the file ends inside the header
        const std::string& l = lines[at];
        if (l.rfind("1 -", 0) == 0) break;
        if (l.rfind("#F1", 0) == 0) preset = true;
        // Any other line, empty ones too, is a comment.
    }
    std::vector<EntryLine> entries;
    for (; at < lines.size() && entries.size() <= static_cast<size_t>(kLeaguePlaces); ++at) {
        const std::string s = lines[at] + "'";
        const size_t quote = s.find('\'');
        std::string namePart = s.substr(0, quote);
        EntryLine e;
        e.comment = s.substr(quote, s.size() - 1 - quote);
        // The four-character prefix stands before the first "'"; a line of the prefix alone
        // ("2 - ", "10- ") is an empty place.
        if (namePart.size() < 4) return readError();
        if (namePart.back() == ' ') {
            namePart.pop_back();
            e.comment.insert(e.comment.begin(), ' ');
        }
        const std::string name = namePart.size() > 4 ? namePart.substr(4) : std::string();
        if (!name.empty() && name != "EMPTY") {
            // The name becomes a file in the league folder: it must stay one.
            if (!IsBareName(name + ".txt")) return readError();
            e.name = name;
        }
        entries.push_back(std::move(e));
    }

    if (preset) ApplyLeagueF1Preset(w.A());
    const std::string folder = LeagueFolder(w, league) + "\\";
    int place = 0;
    for (const EntryLine& e : entries) {
        if (e.name.empty())
            ClearLeagueEntrant(w, place);
        else
            SetLeagueEntrant(w, folder + e.name + ".txt", place, e.comment);
        ++place;
    }
    for (; place <= kLeaguePlaces; ++place)
        ClearLeagueEntrant(w, place);
    return 0;
}

int16_t SaveLeagueTable(World& w, const std::string& league) {
    auto writeError = [&] {
        w.host->Message("Error writing to " + w.MainDir + "\\Leagues\\" + league +
                            "leaguetable.tmp.  Abandoning save attempt.",
                        Buttons::Ok, "Save file error");
        return int16_t(-1);
    };
    if (!LeagueNameUsable(league)) return writeError();
    std::error_code ec;
    const fs::path leagues = Native(w, w.MainDir + "\\Leagues");
    if (!fs::is_directory(leagues, ec)) fs::create_directories(leagues, ec);
    const std::string folderStored = LeagueFolder(w, league);
    const fs::path folder = Native(w, folderStored);
    if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);

    const fs::path table = Native(w, LeagueTableFile(w, league));
    const fs::path work = Native(w, LeagueTableFile(w, league, "tmp"));
    const fs::path backup = Native(w, LeagueTableFile(w, league, "bak"));
    RemovePart(table);
    RemovePart(backup);
    RemoveLeftoverParts(folder);
    // From here on a failure leaves the table and its backup as they were.
    auto abandon = [&] {
        RemovePart(table);
        RemovePart(backup);
        return writeError();
    };
    std::vector<std::string> old;
    const bool existed = fs::is_regular_file(table, ec);
    const bool readable = existed && ReadLines(table.string(), old);

    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    if (!out) return abandon();
    if (!readable) {
        out << "'New league created by program.\r\n#F1\r\n";
    } else {
        // The header is copied up to the first entry line; a header line that ends the file
        // is not copied.
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i].compare(0, 4, "1 - ") == 0) break;
            if (i + 1 == old.size()) break;
            out << old[i] << "\r\n";
        }
    }
    for (int k = 0; k < kLeaguePlaces; ++k) {
        World::LeagueEntry& e = w.LeagueTable[k];
        std::string& name = e.species.Name;
        if (name.empty()) name = "EMPTY.TXT";
        const int place = k + 1;
        out << place << (place < 10 ? " - " : "- ") << ContestName(name) << e.SpareComment << "\r\n";
        if (name == "EMPTY.TXT") continue;
        // Every entrant's DNA goes into the league folder, where the reader looks for it.
        const std::string shown = e.species.Path + "\\" + name;
        bool copied = false;
        if (IsBareName(name)) {
            const fs::path target = Native(w, folderStored + "\\" + name);
            // An empty copy is what a cut copy of an older save left: it is made again.
            if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) > 0 && !ec) continue;
            const fs::path source = Native(w, shown);
            if (fs::is_regular_file(source, ec)) copied = CopyToPart(source, target) && PartInPlace(target);
            if (!copied) RemovePart(target);
        }
        if (!copied)
            w.host->Message("Error copying " + shown + " into league directory.  Continuing...", Buttons::Ok,
                            "Copy File Error");
    }
    out.flush();
    const bool written = out.good();
    out.close();
    if (!written || out.fail()) return abandon();

    // The new table and the new backup are made whole beside their places first.
    if (existed && !CopyToPart(table, backup)) return abandon();
    if (!CopyToPart(work, table)) return abandon();
    if (!PartInPlace(table)) return abandon();
    if (existed && !PartInPlace(backup)) {
        // The old table is still whole in the backup's part file: it goes back in its place.
        fs::rename(PartOf(backup), table, ec);
        return abandon();
    }
    return 0;
}

} // namespace ostrel
