/*
 * Runs the timed exchange between an internet teleporter and an FTP server, and rebuilds the
 * tables of other simulations from their reports. InternetExchange counts down once per call; at
 * zero one pass loads fetched organisms, uploads the own report, fetches the other reports and
 * sends the outbox. The teleporter is checked again by index after transfers, as it may have
 * stopped being an internet one. NetExchangeRunning keeps a second exchange from starting inside
 * the first.
 */
#include "net/internet_exchange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/ftp_client.h"
#include "net/ftp_transport.h"
#include "net/internet_windows.h"
#include "net/teleporter_poll.h"
#include "storage/code_page.h"
#include "storage/organism_file.h"
#include "storage/paths.h"
#include "storage/population_file.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

bool StillInternet(const World& w, int t) {
    return t >= 1 && t <= w.TeleporterCount && w.TeleporterTable[t].internet && w.TeleporterTable[t].inuse;
}

// Holds the running flag for one scope, so an early return or an exception still clears it. Left
// set, it would make InternetExchange return at once from then on.
struct ExchangeGuard {
    World& w;
    explicit ExchangeGuard(World& world) : w(world) { w.NetExchangeRunning = kTrue; }
    ~ExchangeGuard() { w.NetExchangeRunning = kFalse; }
};

// Loads what the downloads left in the inbox. The downloads' ".del" files are deleted; an
// organism file that does not load is set aside once, as the inbound folders do.
void LoadInbox(World& w, int t, int& allowance) {
    for (const fs::path& file : RegularFilesIn(TransferInFolder(w), true)) {
        // Only a loaded organism lowers the allowance. Once it reaches zero, the remaining files
        // stay in the inbox for a later poll.
        if (allowance <= 0) break;
        const std::string name = file.filename().string();
        if (name.ends_with("ogn")) {
            const float x = float(w.A().FieldWidth) * w.rng.Next();
            const float y = float(w.A().FieldHeight) * w.rng.Next();
            const int n = LoadOrganismFile(w, Utf8ToCp1252(file.string()), x, y);
            if (n <= 0) {
                SetAsideUnloadable(w, file, TransferInFolder(w));
                continue;
            }
            Teleporter& tp = w.TeleporterTable[t];
            if (w.visualize)
                w.host->DrawFieldLine(tp.pos.x + tp.width / 2, tp.pos.y + tp.width / 2, x, y, 0xFF0000);
            tp.numReceived += 1;
            w.host->AddLog(w.R(n).speciesName + " teleported in from " + w.R(n).lastOwner);
            allowance -= 1;
        }
        std::error_code ec;
        fs::remove(file, ec);
    }
}

// Uploads the outbox; an uploaded organism uses two units of the allowance. The organisms were
// counted out when they entered the teleporter, so an upload adds nothing to the count.
void EmptyOutbox(World& w, int t) {
    int r = w.TeleporterTable[t].rudePerPoll;
    bool again = true;
    while (again && r > 0) {
        again = false;
        for (const fs::path& file : RegularFilesIn(TransferOutFolder(w), true)) {
            if (r <= 0) break;
            const std::string name = file.filename().string();
            // Hidden files are saves still being written.
            if (!name.empty() && name[0] == '.') continue;
            if (name.ends_with("ogn")) {
                // The first unit pays for the attempt, the second for its success, and r is tested
                // only before a file starts. With rudePerPoll 5, r goes 5, 3, 1, -1: three
                // organisms leave, the last on a single remaining unit.
                r -= 1;
                if (FtpUploadOrganism(w, name, file.string())) {
                    if (!StillInternet(w, t)) return;
                    r -= 1;
                    again = true; // the listing starts again: the uploaded file is gone
                    break;
                }
                return; // the file stays for the next poll
            }
            // A file that is neither hidden nor an organism ends the uploads of this poll once
            // RejectNonOgnFile has had it.
            RejectNonOgnFile(w, t, name);
            return;
        }
    }
}

void Exchange(World& w, int t) {
    int r = w.TeleporterTable[t].rudePerPoll;
    if (!FtpDownloadOrganisms(w, r, t)) FtpDisconnect(w);
    if (!StillInternet(w, t)) return;
    LoadInbox(w, t, r);

    const std::string own = OwnPopulationReportPath(w);
    if (own.empty()) {
        w.host->AddLog("Problem uploading population file.");
        ShowNetPicture(w, NetPicture::PopFileProblem);
    } else {
        // A failed write abandons the rest of the exchange, outbox included: the exception goes up
        // to InternetExchange, which logs it. A failed upload only reports the problem and goes
        // on.
        if (!WritePopulationFile(w, Utf8ToCp1252(own))) throw std::runtime_error(w.StorageError);
        if (FtpUploadFile(w, fs::path(own).filename().string(), own, "/F1/pop")) {
            FtpDisconnect(w);
        } else {
            w.host->AddLog("Problem uploading population file.");
            ShowNetPicture(w, NetPicture::PopFileProblem);
        }
    }
    if (!FtpDownloadPopulationFiles(w)) ShowNetPicture(w, NetPicture::PopFileProblem);
    if (!StillInternet(w, t)) return;

    EmptyOutbox(w, t);
    FtpDisconnect(w);
    if (StillInternet(w, t)) w.TeleporterTable[t].sendBudget = 9;
}

std::tm LocalTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace

// Takes hours of the day, 0 to 23. The differences of 23 cover midnight: a report from hour 23
// read at hour 0 gives 0 - 23 = -23 and still counts as fresh.
bool ReportIsFresh(int fileHour, int nowHour) {
    const int d = nowHour - fileHour;
    return d == 0 || d == 1 || d == -1 || d == 23 || d == -23;
}

std::string OwnPopulationReportPath(const World& w) {
    const std::string name = w.NetNickname + ".pop";
    // The nickname becomes a file name, so one that is not a bare name gives an empty path.
    // Callers must test for that before writing.
    if (w.NetNickname.empty() || !IsBareName(name)) return {};
    return TransferFolder(w) + name;
}

std::string InternetLogLine(const std::tm& when, const std::string& text) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return "\r\n" + std::string(stamp) + ": " + text;
}

void InternetExchange(World& w, int t) {
    if (!StillInternet(w, t) || w.NetExchangeRunning) return;
    Teleporter& tp = w.TeleporterTable[t];
    if (w.NetWindows && w.NetWindows->LogVisible())
        w.NetWindows->SetLogCaption("Internet Log  -  " + std::to_string(tp.pollCountdown) +
                                    "      Out: " + std::to_string(tp.numTeleported) +
                                    "     In: " + std::to_string(tp.numReceived) +
                                    "    Sims: " + std::to_string(w.NetSimCount));
    if (tp.pollCountdown > 0) {
        tp.pollCountdown -= 1;
        return;
    }
    // About 100 seconds of running plus 100 cycles; the field is 16 bits wide.
    const double n = RoundEven(double(w.A().CyclesPerSecond) * 100.0) + 100.0;
    // Set before the exchange, so a failed one also waits a full interval. At 20 cycles per second
    // the countdown is 20 * 100 + 100 = 2100; at 327 the sum is 32800 and is cut to 32767.
    tp.pollCountdown = int16_t(std::clamp(n, 0.0, 32767.0));
    ExchangeGuard guard(w);
    try {
        Exchange(w, t);
    } catch (const std::exception& e) {
        // The rest of this exchange is abandoned; the next poll tries again.
        w.host->AddLog(std::string("Internet exchange stopped: ") + e.what());
    }
}

void ReadAllPopulationFiles(World& w, std::time_t now) {
    w.NetSpeciesCount = 0;
    w.NetSimCount = 0;
    const int nowHour = LocalTime(now).tm_hour;
    std::error_code ec;
    for (const fs::path& file : RegularFilesIn(TransferFolder(w))) {
        const std::string name = file.filename().string();
        const auto mtime = fs::last_write_time(file, ec);
        if (ec) continue;
        const auto sys = std::chrono::file_clock::to_sys(mtime);
        const int fileHour = LocalTime(std::chrono::system_clock::to_time_t(sys)).tm_hour;
        // Age is checked before the ending, so outdated files of other kinds are deleted here too,
        // but only those ending in pop on the server. If the server call throws, the local file
        // stays for a later reading.
        if (!ReportIsFresh(fileHour, nowHour)) {
            try {
                w.host->AddLog("Deleted population file " + Utf8ToCp1252(name));
                if (name.ends_with("pop")) FtpDeleteRemotePopFile(w, name);
                fs::remove(file, ec);
            } catch (const std::exception&) {
            }
            continue;
        }
        if (!name.ends_with("pop")) continue;
        // Room for 100 simulations: later reports are not read.
        if (w.NetSimCount >= kNetSimSlots - 1) continue;
        // The count is raised first and then serves as the index, so the first report gets slot 1.
        // A failed read takes it back, and the next report gets the same slot.
        w.NetSimCount += 1;
        // A report that cannot be read whole changes nothing and is passed over.
        if (!ReadPopulationFile(w, Utf8ToCp1252(file.string()))) {
            w.NetSimCount -= 1;
            continue;
        }
        w.NetSimTable[w.NetSimCount].label = name.substr(0, name.size() - 4);
    }
}

void ReadAllPopulationFiles(World& w) {
    ReadAllPopulationFiles(w, std::time(nullptr));
}

void RefreshInternetPopulations(World& w) {
    const std::string own = OwnPopulationReportPath(w);
    // The own report is written first, so that the reading below finds it with a current time and
    // includes this simulation.
    if (!own.empty()) WritePopulationFile(w, Utf8ToCp1252(own));
    ReadAllPopulationFiles(w);
}

} // namespace ostrel
