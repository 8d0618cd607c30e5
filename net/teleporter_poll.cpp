/*
 * Takes organism files from the folders of inbound teleporters into the world and starts the
 * exchange for internet ones. PollTeleporters goes through the table and hands inbound entries to
 * PollInboundFolder, which waits out a countdown and then loads files up to a per-poll allowance.
 * A loaded file is deleted, one that fails to load goes to SetAsideUnloadable, and one with
 * another ending goes to RejectNonOgnFile and ends the poll.
 */
#include "net/teleporter_poll.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/internet_exchange.h"
#include "storage/code_page.h"
#include "storage/organism_file.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

void SetAsideUnloadable(World& w, const fs::path& file, const std::string& folder) {
    const std::string reason = w.StorageError;
    const fs::path aside = file.parent_path() / "unloadable";
    std::error_code ec;
    fs::create_directories(aside, ec);
    const std::string fileName = file.filename().string();
    fs::path target = aside / fileName;
    // When a.ogn is already there, the next tries are a.ogn.1, a.ogn.2 and so on, up to 1000.
    for (int i = 1; i <= 1000 && fs::exists(target, ec); ++i)
        target = aside / (fileName + "." + std::to_string(i));
    // The log, like every text of the core, is code-page text.
    const std::string name = Utf8ToCp1252(fileName);
    fs::rename(file, target, ec);
    if (ec) {
        // Not movable (a read-only folder): it stays, and is reported at every poll.
        w.host->AddLog("Could not load " + name + " from " + folder + ": " + reason);
        return;
    }
    w.host->AddLog("Could not load " + name + " from " + folder + ": " + reason + "  Moved to " +
                   Utf8ToCp1252(target.string()) + ".");
}

void RejectNonOgnFile(World& w, int k, const std::string& name) {
    w.host->Message("Non ogn file " + name + "found in " + w.TeleporterTable[k].path +
                        ".  Inbound Teleporter Deleted.",
                    Buttons::Ok);
    if (k <= w.TeleporterCount) w.TeleporterTable[k].inuse = kFalse;
}

void PollInboundFolder(World& w, int k) {
    Teleporter& t = w.TeleporterTable[k];
    // With pollCycles at 3, a poll sets the countdown to 3, the next three calls only count it
    // down, and the fourth polls again.
    if (t.pollCountdown > 0) {
        t.pollCountdown -= 1;
        return;
    }
    t.pollCountdown = t.pollCycles;
    // Only a file that loads uses up the allowance, so files that are set aside do not crowd out
    // good ones.
    int allowance = t.rudePerPoll;
    const std::string folder = OpenablePath(t.path, w.MainDir);
    std::error_code ec;
    for (const fs::path& file : RegularFilesIn(folder)) {
        if (allowance <= 0) break;
        const std::string name = Utf8ToCp1252(file.filename().string());
        // Hidden files are saves still being written (ours or another running copy's).
        if (!name.empty() && name[0] == '.') continue;
        if (!name.ends_with("ogn")) {
            RejectNonOgnFile(w, k, name);
            return;
        }
        // With pos (100, 200), width 60 and height 90, the organism arrives at (130, 230).
        const float x = w.TeleporterTable[k].pos.x + w.TeleporterTable[k].width / 2;
        const float y = w.TeleporterTable[k].pos.y + w.TeleporterTable[k].height / 3;
        // The listing gives file-system names; the reader takes code-page text.
        if (LoadOrganismFile(w, Utf8ToCp1252(file.string()), x, y) <= 0) {
            SetAsideUnloadable(w, file, w.TeleporterTable[k].path);
            continue;
        }
        w.TeleporterTable[k].numReceived += 1;
        fs::remove(file, ec);
        allowance -= 1;
    }
}

void PollTeleporters(World& w) {
    for (int k = 1; k <= w.TeleporterCount; ++k) {
        if (w.TeleporterTable[k].inbound) PollInboundFolder(w, k);
        if (w.TeleporterTable[k].internet) InternetExchange(w, k);
    }
}

} // namespace ostrel
