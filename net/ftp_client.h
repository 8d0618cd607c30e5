// The internet transfer component: one FTP command at a time over libcurl, started at once
// and driven to its end by StillExecuting(), so that the caller can yield while it waits.
// The connection stays open between commands until Quit.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace ostrel {

// A command that failed inside the component: no connection, refused login, a malformed
// command, or one started while another still runs.
class FtpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FtpClient {
  public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // "ftp://" and the host (a port may follow); the user name and password go to the
    // server in the login only, never into a URL.
    std::string url;
    std::string userName;
    std::string password;
    int requestTimeout = 60; // seconds
    // Learned from the server: it refuses to rename a file that exists, so organisms go up
    // under their own name.
    bool renamesRefused = false;

    // Starts one of "CD folder", "PUT "local" "remote"", "GET "remote" "local"", "DIR",
    // "DELETE "name"", "RENAME "from" "to"" and "QUIT". Throws FtpError when the command cannot be started.
    // Returns the command's number.
    int Execute(const std::string& serverUrl, const std::string& command);
    // True when command `id` ran to its end (it was not cancelled, nor left running).
    bool Completed(int id) const { return completedId_ == id; }
    // A command the caller stopped waiting for counts as failed; when it is still the one
    // running it is cancelled, so that the next command can start.
    void Abandon(int id);
    // Drives the running command a little; true while it has not finished.
    bool StillExecuting();
    // Abandons the running command.
    void Cancel();
    // The next piece, at most `max` bytes, of the last listing; empty at its end.
    std::string GetChunk(size_t max = 1024);
    // The last command's outcome: 0 when it succeeded, else the server's reply code or the
    // transfer's own error number, with the text that explains it.
    int ResponseCode() const { return responseCode_; }
    const std::string& ResponseInfo() const { return responseInfo_; }
    // Throws FtpError when the finished command failed for want of a usable connection (as
    // against the server refusing one file or folder).
    void RaiseIfFailed() const;
    // True when the server answered the finished command with a refusal (a 4xx or 5xx reply
    // to it), as against a reply that never came.
    bool ServerRefused() const { return refused_; }
    // The absolute remote folder that the next command works in.
    const std::string& CurrentFolder() const { return cwd_; }

  private:
    struct Impl;
    void Finish(int curlCode);
    std::unique_ptr<Impl> impl_;
    std::string cwd_ = "/";
    std::string pendingCwd_;
    int commandId_ = 0;
    int completedId_ = 0;
    int responseCode_ = 0;
    std::string responseInfo_;
    bool connectionFailed_ = false;
    bool refused_ = false;
    std::string listing_;
    size_t listingPos_ = 0;
};

// Splits a command text into its words; a word in double quotes may hold blanks.
bool SplitFtpCommand(const std::string& text, std::string& verb, std::string& a, std::string& b);

} // namespace ostrel
