#include "net/ftp_transport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/ftp_client.h"
#include "net/internet_windows.h"
#include "storage/code_page.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

// How long a wait may last. While internet mode is on, NetTimeout (counted down by the
// one-second timer) bounds it and switching the mode off ends it. Leaving the server, the mode
// is already off and the timer no longer counts: the same 30 seconds are measured here.
enum class Wait { WhileOn, EvenWhenOff };

// Starts a command and waits for it; false when it timed out. A command that failed inside
// the component throws FtpError once it has ended. A command left unfinished is cancelled,
// so the client is free for the next one.
bool Run(World& w, const std::string& command, Wait wait = Wait::WhileOn) {
    // The component's owner outlives the world, so it stays across the yields.
    FtpClient* c = &NetClient(w);
    w.NetTimeout = 30;
    const int id = c->Execute(c->url, command);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto leavingTimedOut = [&] {
        return wait == Wait::EvenWhenOff && !w.NetModeOn && std::chrono::steady_clock::now() >= deadline;
    };
    // The yield may run menus that switch internet mode off: that ends the wait at once.
    while (c->StillExecuting() && w.NetTimeout > 0 && (w.NetModeOn || wait == Wait::EvenWhenOff) &&
           !leavingTimedOut())
        w.host->Yield();
    const bool finished = c->Completed(id);
    if (!finished) c->Abandon(id);
    if (w.NetTimeout <= 0 || (!finished && leavingTimedOut())) return false;
    // Internet mode went off (or a disconnect ran meanwhile): the step goes on, but what the
    // command would have brought is not there.
    if (!finished) return true;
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
    if (!w.NetClient) throw FtpError("No FTP component");
    return *w.NetClient;
}

std::string TransferFolder(const World& w) {
    // A file-system name: the transfers are listed, opened and renamed by the file system and
    // curl. MainDir is code-page text, like every stored path.
    return (fs::path(Cp1252ToUtf8(w.MainDir)) / "Transfers" / "F1").string() + "/";
}
std::string TransferInFolder(const World& w) {
    return TransferFolder(w) + "in/";
}
std::string TransferOutFolder(const World& w) {
    return TransferFolder(w) + "out/";
}

void FtpApplySettings(World& w) {
    FtpClient& c = NetClient(w);
    if (c.url != w.NetServer) c.renamesRefused = false;
    c.url = w.NetServer;
    c.requestTimeout = 60;
    c.password = w.NetPassword;
    c.userName = w.NetLogin;
}

namespace {

// The first step of every upload: into the remote folder.
bool EnterUploadFolder(World& w, const std::string& remoteFolder, const std::string& remoteName) {
    FtpApplySettings(w);
    if (!Run(w, "CD " + remoteFolder)) {
        FtpDisconnect(w);
        w.host->AddLog("Time out getting FTP Directory of bots");
        return false;
    }
    // A folder the server refuses would send the file elsewhere: the upload stops here.
    FtpClient& c = NetClient(w);
    if (c.ResponseCode() != 0) {
        w.host->AddLog("Error uploading " + remoteName + " " + c.ResponseInfo());
        return false;
    }
    return true;
}

// Sends the local file as `asName`; a refused upload keeps the local file for the next attempt.
bool PutAs(World& w, const std::string& localPath, const std::string& remoteName, const std::string& asName) {
    FtpClient& c = NetClient(w);
    c.requestTimeout = 30;
    if (!Run(w, "PUT " + Quoted(localPath) + " " + Quoted(asName))) {
        FtpDisconnect(w);
        w.host->AddLog("Time out uploading organism");
        return false;
    }
    if (c.ResponseCode() != 0) {
        w.host->AddLog("Error uploading " + remoteName + " " + c.ResponseInfo());
        return false;
    }
    return true;
}

} // namespace

bool FtpUploadFile(World& w, const std::string& remoteName, const std::string& localPath,
                   const std::string& remoteFolder) {
    if (!EnterUploadFolder(w, remoteFolder, remoteName)) return false;
    if (!PutAs(w, localPath, remoteName, remoteName)) return false;
    std::error_code ec;
    fs::remove(localPath, ec);
    return true;
}

namespace {

// Downloads a file of the current remote folder to `localName` in `folder`, through
// "localName.del" beside it.
bool GetFileAs(World& w, const std::string& remoteName, const std::string& folder,
               const std::string& localName) {
    if (!UsableRemoteName(remoteName) || !UsableRemoteName(localName)) {
        w.host->AddLog("Refused FTP file name " +
                       std::string(remoteName.size() > 40 ? "(long)" : remoteName));
        return false;
    }
    const std::string target = Slash(folder) + localName;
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

} // namespace

bool FtpGetFile(World& w, const std::string& remoteName, const std::string& folder) {
    return GetFileAs(w, remoteName, folder, remoteName);
}

bool FtpDownloadToInbox(World& w, const std::string& remoteName) {
    return FtpGetFile(w, remoteName, TransferInFolder(w));
}

namespace {

// The listing with whether it was read whole: a time-out or an error gives false, so that an
// empty folder and a listing that never came are told apart.
std::string ListDirectory(World& w, bool& ok) {
    ok = false;
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "DIR")) {
            FtpDisconnect(w);
            w.host->AddLog("Time out getting FTP Directory");
            return {};
        }
        // A listing the server refused (or one abandoned when internet mode went off) is none.
        const bool whole = c.ResponseCode() == 0;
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
        ok = whole;
        return listing;
    } catch (const std::exception&) {
        return "errore";
    }
}

// The names of a listing, one a line, the last line with or without its line end.
std::vector<std::string_view> ListingLines(std::string_view listing) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < listing.size()) {
        size_t eol = listing.find("\r\n", at);
        if (eol == std::string_view::npos) eol = listing.size();
        lines.push_back(listing.substr(at, eol - at));
        at = eol + 2;
    }
    return lines;
}

// Whether a listing names the file, whatever the filters would take from it.
bool Listed(const std::string& listing, const std::string& name) {
    for (std::string_view line : ListingLines(listing))
        if (line == name) return true;
    return false;
}

enum class Deleted { Yes, Refused, Unknown };

// A delete whose reply never came (a time-out, a connection that closed, a wait abandoned)
// may or may not have happened on the server.
Deleted DeleteRemote(World& w, const std::string& name, Wait wait) {
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "DELETE " + Quoted(name), wait)) {
            w.host->AddLog("Time out deleting FTP file");
            return Deleted::Unknown;
        }
        if (c.ResponseCode() == 0) return Deleted::Yes;
        return c.ServerRefused() ? Deleted::Refused : Deleted::Unknown;
    } catch (const std::exception&) {
        return Deleted::Unknown;
    }
}

void Disconnect(World& w, Wait wait) {
    try {
        FtpClient& c = NetClient(w);
        c.Cancel();
        c.requestTimeout = 30;
        if (!Run(w, "QUIT", wait)) {
            c.Cancel();
            w.host->AddLog("Time out disconnecting");
        }
    } catch (const std::exception& e) {
        w.host->AddLog(std::string("Error disconnecting ") + e.what());
    }
}

enum class Renamed { Yes, Refused, Unknown };

Renamed RenameRemote(World& w, const std::string& from, const std::string& to) {
    try {
        FtpClient& c = NetClient(w);
        c.requestTimeout = 30;
        if (!Run(w, "RENAME " + Quoted(from) + " " + Quoted(to))) return Renamed::Unknown;
        if (c.ResponseCode() == 0) return Renamed::Yes;
        return c.ServerRefused() ? Renamed::Refused : Renamed::Unknown;
    } catch (const FtpError&) {
        return Renamed::Unknown;
    }
}

// Changes to /F1/rude and lists it; false when no whole listing came.
bool ListOrganismFolder(World& w, std::string& listing) {
    FtpApplySettings(w);
    if (!Run(w, "CD /F1/rude")) {
        FtpDisconnect(w);
        return false;
    }
    if (NetClient(w).ResponseCode() != 0) return false;
    bool listed = false;
    listing = ListDirectory(w, listed);
    return listed;
}

// An organism is taken by renaming it on the server to a name of this simulation's own
// ("name.ogn.<nickname>.taken") before it is downloaded. Only one simulation's rename can
// succeed, and no other touches that name, so a reply that never came is settled without
// doubt by the next listing.
std::string ClaimSuffix(const World& w) {
    std::string tag;
    for (unsigned char ch : w.NetNickname)
        tag += std::isalnum(ch) || ch == '-' || ch == '_' ? char(ch) : '_';
    return "." + (tag.empty() ? std::string("_") : tag) + ".taken";
}

// This simulation's claims that a listing names, at most kMaxListedNames.
std::vector<std::string> OwnClaims(const World& w, const std::string& listing) {
    std::vector<std::string> claims;
    const std::string suffix = ".ogn" + ClaimSuffix(w);
    for (std::string_view view : ListingLines(listing)) {
        if (int(claims.size()) >= kMaxListedNames) break;
        const std::string line(view);
        if (line.ends_with(suffix) && UsableRemoteName(line)) claims.push_back(line);
    }
    return claims;
}

// Downloaded organisms whose removal from the server is not confirmed wait here, unloaded and
// under their name on the server, until a listing tells whether that file is still there.
std::string UnconfirmedFolder(const World& w) {
    return TransferInFolder(w) + "unconfirmed/";
}

// The organism's own name: a claim without its suffix.
std::string OrganismName(const std::string& remoteName) {
    const size_t ogn = remoteName.rfind(".ogn.");
    return ogn == std::string::npos ? remoteName : remoteName.substr(0, ogn + 4);
}

void DropDownload(World& w, const std::string& name) {
    std::error_code ec;
    fs::remove(TransferInFolder(w) + name, ec);
    fs::remove(TransferInFolder(w) + name + ".del", ec);
}

void HoldDownload(World& w, const std::string& remoteName) {
    const std::string name = OrganismName(remoteName);
    std::error_code ec;
    fs::create_directories(UnconfirmedFolder(w), ec);
    fs::rename(TransferInFolder(w) + name, UnconfirmedFolder(w) + remoteName, ec);
    // Never loaded unconfirmed: a copy that cannot be held is dropped, and the server's file
    // (if it is still there) is taken again later.
    if (ec) DropDownload(w, name);
    fs::remove(TransferInFolder(w) + name + ".del", ec);
}

// A held copy whose file the server still lists is dropped (the delete did not happen; the
// file is taken again); one whose file is gone goes to the inbox to be loaded.
void ResolveHeld(World& w, const std::string& listing) {
    std::error_code ec;
    for (const fs::path& file : RegularFilesIn(UnconfirmedFolder(w))) {
        const std::string name = file.filename().string();
        if (Listed(listing, name))
            fs::remove(file, ec);
        else
            fs::rename(file, TransferInFolder(w) + OrganismName(name), ec);
    }
}

// Uploads whose rename on the server was not answered wait here until a listing tells
// whether their temporary file is still there.
std::string UnconfirmedUploads(const World& w) {
    return TransferOutFolder(w) + "unconfirmed/";
}

void HoldUpload(World& w, const std::string& localPath, const std::string& remoteName) {
    std::error_code ec;
    fs::create_directories(UnconfirmedUploads(w), ec);
    fs::rename(localPath, UnconfirmedUploads(w) + remoteName, ec);
}

// A held upload whose temporary file is still listed was not renamed: it goes back to the
// outbox. One whose temporary file is gone arrived under its name: the local copy goes.
void ResolveHeldUploads(World& w, const std::string& listing) {
    std::error_code ec;
    for (const fs::path& file : RegularFilesIn(UnconfirmedUploads(w))) {
        const std::string name = file.filename().string();
        if (Listed(listing, name + ".part"))
            fs::rename(file, TransferOutFolder(w) + name, ec);
        else
            fs::remove(file, ec);
    }
}

// Downloads one file of /F1/rude into the inbox and deletes it on the server. The copy is
// kept only when the server confirmed the delete: a refused delete drops it, an unanswered
// one holds it until the folder has been listed again.
bool TakeOrganism(World& w, const std::string& remoteName) {
    if (!GetFileAs(w, remoteName, TransferInFolder(w), OrganismName(remoteName))) return false;
    const Deleted d = DeleteRemote(w, remoteName, Wait::WhileOn);
    if (d == Deleted::Yes) return true;
    if (d == Deleted::Refused) {
        DropDownload(w, OrganismName(remoteName));
        return false;
    }
    HoldDownload(w, remoteName);
    FtpDisconnect(w);
    std::string listing;
    if (w.NetModeOn && ListOrganismFolder(w, listing)) ResolveHeld(w, listing);
    return false;
}

} // namespace

std::string FtpListDirectory(World& w) {
    bool ok = false;
    return ListDirectory(w, ok);
}

std::vector<std::string> FilterOrganismNames(const std::string& listing) {
    return FilterNames(listing, ".ogn");
}
std::vector<std::string> FilterPopulationNames(const std::string& listing) {
    return FilterNames(listing, ".pop");
}

namespace {

// The first step of both downloads, with the settings applied: into `folder` of the server.
// False after a time-out, which is logged as one for the `kind` of files the folder holds.
bool EnterDownloadFolder(World& w, const std::string& folder, const char* kind) {
    FtpApplySettings(w);
    if (!Run(w, "CD " + folder)) {
        FtpDisconnect(w);
        w.host->AddLog(std::string("Time out changing to FTP ") + kind + " file directory");
        return false;
    }
    // A folder the server refuses counts as an error; an abandoned change (mode off) does not.
    if (NetClient(w).ResponseCode() != 0 && w.NetModeOn) throw FtpError(NetClient(w).ResponseInfo());
    return true;
}

} // namespace

bool FtpUploadOrganism(World& w, const std::string& remoteName, const std::string& localPath) {
    if (!EnterUploadFolder(w, "/F1/rude", remoteName)) return false;
    FtpClient& c = NetClient(w);
    auto put = [&](const std::string& name) { return PutAs(w, localPath, remoteName, name); };
    // Sent under a name no simulation takes, then renamed: a transfer cut short never leaves
    // a partial organism where others would take it. A server that renames nothing takes the
    // organism under its own name.
    const std::string partial = remoteName + ".part";
    if (!put(c.renamesRefused ? remoteName : partial)) return false;
    const Renamed r = c.renamesRefused ? Renamed::Yes : RenameRemote(w, partial, remoteName);
    if (r == Renamed::Refused) {
        c.renamesRefused = true;
        DeleteRemote(w, partial, Wait::WhileOn);
        if (!put(remoteName)) return false;
    } else if (r == Renamed::Unknown) {
        // The rename's reply was lost. No other simulation touches the temporary name, so the
        // organism arrived exactly when that name is gone. Without a listing now, the local
        // file waits aside, unsent, for the next one.
        FtpDisconnect(w);
        std::string listing;
        bool listed = false;
        try {
            listed = w.NetModeOn && ListOrganismFolder(w, listing);
        } catch (const FtpError&) {
        }
        if (!listed) {
            HoldUpload(w, localPath, remoteName);
            return false;
        }
        if (Listed(listing, partial)) return false;
    }
    std::error_code ec;
    fs::remove(localPath, ec);
    return true;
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
        ShowNetPicture(w, NetPicture::ServerGood);
        if (!EnterDownloadFolder(w, "/F1/rude", "bot")) return false;
        bool listed = false;
        const std::string listing = ListDirectory(w, listed);
        if (listed) {
            ResolveHeld(w, listing);
            ResolveHeldUploads(w, listing);
        }
        // Claims of this simulation that a cut-short poll left on the server come first.
        const std::vector<std::string> claims = listed ? OwnClaims(w, listing) : std::vector<std::string>{};
        const std::vector<std::string> names = FilterOrganismNames(listing);
        const int c = int(names.size());
        if (c == 0 && claims.empty()) {
            FtpDisconnect(w);
            return false;
        }
        int left = budget;
        bool whole = true;
        for (const std::string& claim : claims) {
            if (left <= 0) break;
            --left;
            if (!TakeOrganism(w, claim)) {
                FtpDisconnect(w);
                return false;
            }
        }
        const int k = std::max(0, std::min(left, c));
        for (int i = k; i >= 1; --i) {
            const std::string& name = names[i - 1];
            // A server that renames nothing (or a file someone else took meanwhile): the
            // plain way, download and then delete.
            const Renamed r =
                NetClient(w).renamesRefused ? Renamed::Refused : RenameRemote(w, name, name + ClaimSuffix(w));
            if (r == Renamed::Yes && TakeOrganism(w, name + ClaimSuffix(w))) continue;
            if (r == Renamed::Refused && TakeOrganism(w, name)) continue;
            // An unanswered rename is settled by the next listing: the claim is then taken.
            whole = false;
            break;
        }
        FtpDisconnect(w);
        return whole;
    } catch (const std::exception& e) {
        FtpDisconnect(w);
        if (Teleporter* t = internetTeleporter()) t->netAccepting = kFalse;
        ShowNetPicture(w, NetPicture::ServerBad);
        w.host->AddLog(std::string("Server Unreachable.  Teleporting intrasim. ") + e.what());
        return false;
    }
}

bool FtpDownloadPopulationFiles(World& w) {
    try {
        if (!EnterDownloadFolder(w, "/F1/pop", "pop")) return false;
        bool listed = false;
        const std::string listing = ListDirectory(w, listed);
        const std::vector<std::string> names = FilterPopulationNames(listing);
        const int c = int(names.size());
        if (c == 0) {
            FtpDisconnect(w);
            return false;
        }
        // A simulation whose report is no longer on the server has left: its last copy here
        // is not counted again.
        if (listed) {
            std::error_code ec;
            for (const fs::path& file : RegularFilesIn(TransferFolder(w))) {
                const std::string name = file.filename().string();
                if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".pop") != 0) continue;
                if (name == w.NetNickname + ".pop" || Listed(listing, name)) continue;
                w.host->AddLog("Deleted population file " + name);
                fs::remove(file, ec);
                fs::remove(file.string() + ".del", ec);
            }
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
        const int code = w.NetClient ? w.NetClient->ResponseCode() : 0;
        const std::string info = w.NetClient ? w.NetClient->ResponseInfo() : std::string();
        FtpDisconnect(w);
        w.host->AddLog("Error Downloading Pop files  " + std::string(e.what()) + " " + info + " " +
                       (code >= 0 ? " " : "") + std::to_string(code));
        return false;
    }
}

bool FtpDeleteFile(World& w, const std::string& name) {
    // A refused delete leaves the file on the server: not done.
    return DeleteRemote(w, name, Wait::WhileOn) == Deleted::Yes;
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

void FtpLeaveServer(World& w) {
    // An exchange waiting further up the call chain gives its command up; it finds it
    // abandoned when it resumes.
    if (w.NetClient) w.NetClient->Cancel();
    try {
        FtpApplySettings(w);
        const std::string name = w.NetNickname + ".pop";
        if (IsBareName(name)) DeleteRemote(w, "/F1/pop/" + name, Wait::EvenWhenOff);
    } catch (const std::exception& e) {
        w.host->AddLog(std::string("Error Deleting Remote Pop file ") + e.what());
    }
    Disconnect(w, Wait::EvenWhenOff);
}

void ShowNetPicture(World& w, NetPicture p) {
    if (w.NetWindows) w.NetWindows->ShowStatusPicture(p);
}

void FtpDisconnect(World& w) {
    Disconnect(w, Wait::WhileOn);
}

void EmptyFolder(const std::string& folder) {
    for (const auto& f : RegularFilesIn(folder, true))
        fs::remove(f);
}

} // namespace ostrel
