// The FTP transport of internet mode: blocking steps over the component that World::NetClient
// names (a step without one fails as one without a connection).
// Each command waits, yielding to the host, until it ends, NetTimeout (counted down by the
// one-second timer) reaches 0, or internet mode goes off. Failures are log lines and false
// results; nothing is shown in a message box.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "net/internet_windows.h"

namespace ostrel {

struct World;
class FtpClient;

constexpr int kMaxListedNames = 150;

// The world's FTP component; throws FtpError when the world has none.
FtpClient& NetClient(World& w);
// Server URL, user name and password from the internet settings; request time-out 60.
void FtpApplySettings(World& w);
// Uploads the local file under `remoteName` into `remoteFolder`, then deletes the local file.
// An error of the component (no connection, refused login) is thrown as FtpError.
bool FtpUploadFile(World& w, const std::string& remoteName, const std::string& localPath,
                   const std::string& remoteFolder);
// Uploads an organism into /F1/rude under a temporary name and renames it there, then deletes
// the local file; errors of the component are thrown as FtpError.
bool FtpUploadOrganism(World& w, const std::string& remoteName, const std::string& localPath);
// Takes up to `budget` organism files from /F1/rude into Transfers/F1/in, deleting each from
// the server once it is down. A copy whose delete the server refused is dropped; one whose
// delete was not answered waits in Transfers/F1/in/unconfirmed until a listing settles it.
bool FtpDownloadOrganisms(World& w, int budget, int teleporter);
// Copies every report of /F1/pop into Transfers/F1.
bool FtpDownloadPopulationFiles(World& w);
bool FtpDownloadToInbox(World& w, const std::string& remoteName);
// Downloads one file of the current remote folder into `folder` (a local folder) through
// "name.del" beside the target. A name that is not a bare file name is refused.
bool FtpGetFile(World& w, const std::string& remoteName, const std::string& folder);
// The listing of the current remote folder; "" on a time-out, "errore" on an error.
std::string FtpListDirectory(World& w);
// The organism (".ogn") or report (".pop") names of a listing, at most kMaxListedNames.
std::vector<std::string> FilterOrganismNames(const std::string& listing);
std::vector<std::string> FilterPopulationNames(const std::string& listing);
bool FtpDeleteFile(World& w, const std::string& name);
// Deletes /F1/pop/name on the server, then disconnects.
void FtpDeleteRemotePopFile(World& w, const std::string& name);
// Takes the own report off the server and disconnects, waiting for both (30 seconds each) even
// though internet mode is already off.
void FtpLeaveServer(World& w);
void FtpDisconnect(World& w);
// The status picture of the internet button, when there are windows to show it.
void ShowNetPicture(World& w, NetPicture p);
// Deletes every file directly in the folder; throws std::filesystem::filesystem_error.
void EmptyFolder(const std::string& folder);

// The local transfer folders below MainDir.
std::string TransferFolder(const World& w);    // Transfers/F1
std::string TransferInFolder(const World& w);  // Transfers/F1/in
std::string TransferOutFolder(const World& w); // Transfers/F1/out

} // namespace ostrel
