#include "net/ftp_transport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/ftp_client.h"
#include "net/internet_windows.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

void Picture(World& w, NetPicture p) {
    if (w.NetWindows) w.NetWindows->ShowStatusPicture(p);
}

// Starts a command and waits for it; false when NetTimeout ran out first. A command that
// failed inside the component throws FtpError once it has ended.
bool Run(World& w, const std::string& command) {
    NetClient(w);
    std::shared_ptr<FtpClient> c = w.NetClient; // kept alive across the yields
    w.NetTimeout = 30;
    const int id = c->Execute(c->url, command);
    // The yield may run menus that switch internet mode off: that ends the wait at once.
    while (c->StillExecuting() && w.NetTimeout > 0 && w.NetModeOn)
        w.host->Yield();
    if (w.NetTimeout <= 0) return false;
    // Internet mode went off (or a disconnect ran meanwhile): the step goes on, but what the
    // command would have brought is not there.
    if (!c->Completed(id)) {
        c->MarkAbandoned();
        return true;
    }
    c->RaiseIfFailed();
    return true;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// A name from the server may become a local file name only as a bare name that the command
// text can carry.
bool UsableRemoteName(const std::string& name) {
    return IsBareName(name) && name.find('"') == std::string::npos && name != "." && name[0] != '.';
}

std::vector<std::string> FilterNames(const std::string& listing, const char* ext) {
    std::vector<std::string> names;
    std::string rest = listing;
    for (;;) {
        const size_t eol = rest.find("\r\n");
        // A line shorter than two characters, or no line end, ends the scan.
        if (eol == std::string::npos || eol < 2) break;
        std::string line = rest.substr(0, eol);
        rest = rest.substr(eol + 2);
        if (line.find('/') != std::string::npos) continue;
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ext) == 0 && UsableRemoteName(line)) {
            if (int(names.size()) >= kMaxListedNames) break;
            names.push_back(line);
        }
    }
    return names;
}

std::string Slash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

FtpClient& NetClient(World& w) {
    if (!w.NetClient) w.NetClient = std::make_shared<FtpClient>();
    return *w.NetClient;
}

std::string TransferFolder(const World& w) {
    return (fs::path(w.MainDir) / "Transfers" / "F1").string() + "/";
}
std::string TransferInFolder(const World& w) {
    return TransferFolder(w) + "in/";
}
std::string TransferOutFolder(const World& w) {
    return TransferFolder(w) + "out/";
}

void FtpApplySettings(World& w) {
    FtpClient& c = NetClient(w);
    c.url = w.NetServer;
    c.requestTimeout = 60;
    c.password = w.NetPassword;
    c.userName = w.NetLogin;
}

bool FtpUploadFile(World& w, const std::string& remoteName, const std::string& localPath,
                   const std::string& remoteFolder) {
    FtpApplySettings(w);
    if (!Run(w, "CD " + remoteFolder)) {
        FtpDisconnect(w);
        w.host->AddLog("Time out getting FTP Directory of bots");
        return false;
    }
    FtpClient& c = NetClient(w);
    // A folder the server refuses would send the file elsewhere: the upload stops here.
    if (c.ResponseCode() != 0) {
        w.host->AddLog("Error uploading " + remoteName + " " + c.ResponseInfo());
        return false;
    }
    c.requestTimeout = 30;
    if (!Run(w, "PUT " + Quoted(localPath) + " " + Quoted(remoteName))) {
        FtpDisconnect(w);
        w.host->AddLog("Time out uploading organism");
        return false;
    }
    // A refused upload keeps the local file for the next attempt.
    if (c.ResponseCode() != 0) {
        w.host->AddLog("Error uploading " + remoteName + " " + c.ResponseInfo());
        return false;
    }
    std::error_code ec;
    fs::remove(localPath, ec);
    return true;
}

bool FtpGetFile(World& w, const std::string& remoteName, const std::string& folder) {
    if (!UsableRemoteName(remoteName)) {
        w.host->AddLog("Refused FTP file name " +
                       std::string(remoteName.size() > 40 ? "(long)" : remoteName));
        return false;
    }
    const std::string target = Slash(folder) + remoteName;
    const std::string temp = target + ".del";
    std::error_code ec;
    fs::remove(temp, ec);
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "GET " + Quoted(remoteName) + " " + Quoted(temp))) {
            FtpDisconnect(w);
            w.host->AddLog("Time out downloading FTP file");
            return false;
        }
        (void)c.ResponseInfo();
        if (c.ResponseCode() != 0) return false;
        if (!fs::exists(temp)) return false;
        fs::copy_file(temp, target, fs::copy_options::overwrite_existing);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FtpDownloadToInbox(World& w, const std::string& remoteName) {
    return FtpGetFile(w, remoteName, TransferInFolder(w));
}

std::string FtpListDirectory(World& w) {
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "DIR")) {
            FtpDisconnect(w);
            w.host->AddLog("Time out getting FTP Directory");
            return {};
        }
        std::string listing;
        for (;;) {
            c.requestTimeout = 30;
            w.NetTimeout = 30;
            std::string chunk = c.GetChunk(1024);
            while (c.StillExecuting() && w.NetTimeout > 0 && w.NetModeOn)
                w.host->Yield();
            if (w.NetTimeout <= 0) {
                FtpDisconnect(w);
                w.host->AddLog("Time out getting chunks of FTP Directory");
                return {};
            }
            if (chunk.empty()) break;
            listing += chunk;
        }
        (void)c.ResponseInfo();
        return listing;
    } catch (const std::exception&) {
        return "errore";
    }
}

std::vector<std::string> FilterOrganismNames(const std::string& listing) {
    return FilterNames(listing, ".ogn");
}
std::vector<std::string> FilterPopulationNames(const std::string& listing) {
    return FilterNames(listing, ".pop");
}

bool FtpDownloadOrganisms(World& w, int budget, int teleporter) {
    auto internetTeleporter = [&w, teleporter]() -> Teleporter* {
        // The table may have changed during a wait (internet mode switched off).
        if (teleporter < 1 || teleporter > w.TeleporterCount) return nullptr;
        Teleporter& t = w.TeleporterTable[teleporter];
        return t.internet ? &t : nullptr;
    };
    try {
        if (Teleporter* t = internetTeleporter()) t->netAccepting = kTrue;
        Picture(w, NetPicture::ServerGood);
        FtpApplySettings(w);
        if (!Run(w, "CD /F1/rude")) {
            FtpDisconnect(w);
            w.host->AddLog("Time out changing to FTP bot file directory");
            return false;
        }
        // A folder the server refuses counts as an error; an abandoned change (mode off) does not.
        if (NetClient(w).ResponseCode() != 0 && w.NetModeOn) throw FtpError(NetClient(w).ResponseInfo());
        const std::vector<std::string> names = FilterOrganismNames(FtpListDirectory(w));
        const int c = int(names.size());
        if (c == 0) {
            FtpDisconnect(w);
            return false;
        }
        const int k = std::min(budget, c);
        bool whole = true;
        for (int i = k; i >= 1; --i) {
            if (!FtpDownloadToInbox(w, names[i - 1]) || !FtpDeleteFile(w, names[i - 1])) {
                whole = false;
                break;
            }
        }
        FtpDisconnect(w);
        return whole;
    } catch (const std::exception& e) {
        FtpDisconnect(w);
        if (Teleporter* t = internetTeleporter()) t->netAccepting = kFalse;
        Picture(w, NetPicture::ServerBad);
        w.host->AddLog(std::string("Server Unreachable.  Teleporting intrasim. ") + e.what());
        return false;
    }
}

bool FtpDownloadPopulationFiles(World& w) {
    try {
        FtpApplySettings(w);
        if (!Run(w, "CD /F1/pop")) {
            FtpDisconnect(w);
            w.host->AddLog("Time out changing to FTP pop file directory");
            return false;
        }
        // A folder the server refuses counts as an error; an abandoned change (mode off) does not.
        if (NetClient(w).ResponseCode() != 0 && w.NetModeOn) throw FtpError(NetClient(w).ResponseInfo());
        const std::vector<std::string> names = FilterPopulationNames(FtpListDirectory(w));
        const int c = int(names.size());
        if (c == 0) {
            FtpDisconnect(w);
            return false;
        }
        bool whole = true;
        for (int i = c; i >= 1; --i) {
            if (!FtpGetFile(w, names[i - 1], TransferFolder(w))) {
                whole = false;
                break;
            }
        }
        FtpDisconnect(w);
        return whole;
    } catch (const std::exception& e) {
        // What the server last said, before the disconnect replaces it.
        FtpClient& c = NetClient(w);
        const int code = c.ResponseCode();
        const std::string info = c.ResponseInfo();
        FtpDisconnect(w);
        w.host->AddLog("Error Downloading Pop files  " + std::string(e.what()) + " " + info + " " +
                       (code >= 0 ? " " : "") + std::to_string(code));
        return false;
    }
}

bool FtpDeleteFile(World& w, const std::string& name) {
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "DELETE " + Quoted(name))) {
            w.host->AddLog("Time out deleting FTP file");
            return false;
        }
        // A refused delete leaves the file on the server: not done.
        return c.ResponseCode() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

void FtpDeleteRemotePopFile(World& w, const std::string& name) {
    try {
        // The settings are applied here too, so that a quit before any exchange still reaches the server.
        FtpApplySettings(w);
        if (IsBareName(name)) FtpDeleteFile(w, "/F1/pop/" + name);
        FtpDisconnect(w);
    } catch (const std::exception& e) {
        w.host->AddLog(std::string("Error Deleting Remote Pop file ") + e.what());
    }
}

void FtpDisconnect(World& w) {
    try {
        FtpClient& c = NetClient(w);
        c.Cancel();
        c.requestTimeout = 30;
        if (!Run(w, "QUIT")) {
            c.Cancel();
            w.host->AddLog("Time out disconnecting");
        }
    } catch (const std::exception& e) {
        w.host->AddLog(std::string("Error disconnecting ") + e.what());
    }
}

void EmptyFolder(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    for (const auto& f : files)
        fs::remove(f);
}

} // namespace ostrel
