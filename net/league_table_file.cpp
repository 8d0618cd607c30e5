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

// Copies `from` over `to` through a file beside `to`, so that `to` is either the old or the
// new file, never half of one.
bool ReplaceByCopy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path part = to;
    part += ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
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
        if (!namePart.empty() && namePart.back() == ' ') {
            namePart.pop_back();
            e.comment.insert(e.comment.begin(), ' ');
        }
        if (namePart.size() < 4) return readError();
        const std::string name = namePart.substr(4);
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
    std::vector<std::string> old;
    const bool existed = fs::is_regular_file(table, ec);
    const bool readable = existed && ReadLines(table.string(), old);

    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    if (!out) return writeError();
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
            if (fs::exists(target, ec)) continue;
            const fs::path source = Native(w, shown);
            if (fs::is_regular_file(source, ec)) {
                fs::copy_file(source, folder / name, fs::copy_options::overwrite_existing, ec);
                copied = !ec;
            }
        }
        if (!copied)
            w.host->Message("Error copying " + shown + " into league directory.  Continuing...", Buttons::Ok,
                            "Copy File Error");
    }
    out.flush();
    const bool written = out.good();
    out.close();
    if (!written || out.fail()) return writeError();
    if (existed && !ReplaceByCopy(table, backup)) return writeError();
    if (!ReplaceByCopy(work, table)) return writeError();
    return 0;
}

} // namespace ostrel
