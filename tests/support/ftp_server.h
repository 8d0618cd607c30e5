// A real FTP server for the tests: pyftpdlib on 127.0.0.1 (tests/support/ftp_server.py), on a
// port the system picks, with a temporary root holding /F1/rude and /F1/pop. Started by the
// constructor, stopped by its pid in the destructor (or earlier by Stop()); it can be told to
// misbehave, and restarted on the same port.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace ostrel::test {

class FtpServer {
  public:
    static constexpr const char* kUser = "rudeuser";
    static constexpr const char* kPassword = "s3cret-pass";

    // `faults`: a comma-separated list of the misbehaviours that tests/support/ftp_server.py
    // knows (refuse-dele, lose-dele-reply, die-at-dele, die-after-dele, die-retr, die-stor).
    explicit FtpServer(const std::string& faults = "") {
        namespace fs = std::filesystem;
        root_ = dir_.path() + "/root";
        fs::create_directories(root_ + "/F1/rude");
        fs::create_directories(root_ + "/F1/pop");
        Start(faults);
    }
    ~FtpServer() { Stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Stops the server (or reaps it when a fault ended it) and starts it again on the same
    // port and root, with the faults given.
    void Restart(const std::string& faults = "") {
        Stop();
        Start(faults);
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    // True when the server process has ended (a fault struck) within `within`; it is then
    // reaped, so that no later signal can reach another process under the same pid.
    bool Ended(std::chrono::milliseconds within = std::chrono::milliseconds(3000)) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (pid_ > 0) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_)
                pid_ = -1;
            else if (std::chrono::steady_clock::now() >= until)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool running() const { return pid_ > 0 && port_ != 0; }
    int port() const { return port_; }
    std::string url() const { return "ftp://127.0.0.1:" + std::to_string(port_); }
    // The server's root folder on this machine; "/F1/pop" is root() + "/F1/pop".
    const std::string& root() const { return root_; }
    std::string Read(const std::string& remote) const {
        std::ifstream in(root_ + remote, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& remote, const std::string& bytes) const {
        std::ofstream(root_ + remote, std::ios::binary) << bytes;
    }
    bool Exists(const std::string& remote) const { return std::filesystem::exists(root_ + remote); }

  private:
    void Start(const std::string& faults) {
        namespace fs = std::filesystem;
        const std::string script = SourceDir() + "/tests/support/ftp_server.py";
        const std::string portFile = dir_.path() + "/port";
        fs::remove(portFile);
        const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::string args[] = {python, script, root_, kUser, kPassword, portFile, std::to_string(port_),
                              faults};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), nullptr};
        if (posix_spawnp(&pid_, python.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            ADD_FAILURE() << "could not start the FTP server";
            return;
        }
        int port = 0;
        for (int i = 0; i < 200 && port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            in >> port;
        }
        if (port == 0) ADD_FAILURE() << "the FTP server did not start (is python3-pyftpdlib installed?)";
        port_ = port;
    }

    TempDir dir_;
    std::string root_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace ostrel::test
