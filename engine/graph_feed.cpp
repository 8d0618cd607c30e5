#include "engine/graph_feed.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/species_stats.h"
#include "engine/world.h"
#include "storage/paths.h"
#include "storage/population_file.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

const char* const kCostSeries[7] = {
    "",           "Cost Multiplier",    "Population / Target", "Upper Range", "Lower Range",
    "Zero Level", "Reinstatement Level"};

fs::path ReportsFolder(const World& w) {
    return fs::path(w.MainDir) / "Transfers" / "F1";
}

int LocalHour(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_hour;
}

// Kind 12's exchange with the reports folder. A failure is written to the log and the feed
// goes on: the graphs must not end the program for want of a transfer folder.
void ExchangeReports(World& w) {
    if (IsBareName(w.NetNickname)) {
        if (!WritePopulationFile(w, OwnPopulationReportPath(w)))
            w.host->AddLog("Problem writing population file. " + w.StorageError);
    }
    ReadLocalPopulationReports(w);
}

} // namespace

std::string OwnPopulationReportPath(const World& w) {
    return w.MainDir + "\\Transfers\\F1\\" + w.NetNickname + ".pop";
}

bool ReportHourFresh(int fileHour, int nowHour) {
    const int d = nowHour - fileHour;
    return d == 0 || d == 1 || d == -1 || d == 23 || d == -23;
}

void ReadLocalPopulationReports(World& w) {
    w.NetSpeciesCount = 0;
    w.NetSimCount = 0;
    std::error_code ec;
    const fs::path folder = ReportsFolder(w);
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    const int nowHour = LocalHour(std::time(nullptr));
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        const auto changed = fs::last_write_time(f, ec);
        if (ec) continue;
        const auto sys = std::chrono::file_clock::to_sys(changed);
        if (!ReportHourFresh(LocalHour(std::chrono::system_clock::to_time_t(sys)), nowHour)) continue;
        if (name.size() < 4 || name.compare(name.size() - 3, 3, "pop") != 0) continue;
        // The table holds sims 1..100.
        if (w.NetSimCount >= kNetSimSlots - 1) break;
        ++w.NetSimCount;
        if (!ReadPopulationFile(w, f.string())) {
            w.host->AddLog("Problem reading population file " + name + ". " + w.StorageError);
            --w.NetSimCount;
            continue;
        }
        w.NetSimTable[w.NetSimCount].label = name.substr(0, name.size() - 4);
    }
}

void FeedGraph(World& w, GraphSlots& slots, int n) {
    if (n < 0 || n > kGraphKinds) return;
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, n);

    const int first = n == 0 ? 1 : n;
    const int last = n == 0 ? kGraphKinds : n;
    for (int k = first; k <= last; ++k) {
        int count = CountNames(names);
        if (k == 10) count = 1;
        if (k == 12) {
            ExchangeReports(w);
            count = CountNames(w.NetGraphNames);
        }
        if (k == 13) {
            if (slots[13]) {
                const int sims = std::min<int>(w.NetSimCount, kNetSimSlots - 1);
                for (int i = 1; i <= sims; ++i)
                    slots[13]->SetValues(w, w.NetSimTable[i].label, values[i][13]);
            }
            count = 0;
        }
        GraphModel* g = slots[k];
        if (!g) continue;
        for (int j = 1; j <= count; ++j) {
            if (k == 12) {
                g->SetValues(w, w.NetGraphNames[j], values[j][12]);
            } else if (k == 10) {
                for (int row = 1; row <= 6; ++row)
                    g->SetValues(w, kCostSeries[row], values[row][10]);
            } else {
                g->SetValues(w, names[j], values[j][k]);
            }
        }
    }
    for (int k = first; k <= last; ++k)
        if (slots[k]) slots[k]->NewPoints(w.A().ChartInterval);
}

void FeedHeldGraphs(World& w, GraphSlots& slots) {
    for (int k = 1; k <= kGraphKinds; ++k)
        if (slots[k]) FeedGraph(w, slots, k);
}

} // namespace ostrel
