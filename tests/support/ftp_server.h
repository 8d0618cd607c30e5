// A real FTP server for the tests: pyftpdlib on 127.0.0.1, on a port the system picks, with
// a temporary root holding /F1/rude and /F1/pop. Started by the constructor, stopped by its
// pid in the destructor (or earlier by Stop()).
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

    FtpServer() {
        namespace fs = std::filesystem;
        root_ = dir_.path() + "/root";
        fs::create_directories(root_ + "/F1/rude");
        fs::create_directories(root_ + "/F1/pop");
        const std::string script = dir_.path() + "/server.py";
        std::ofstream(script) << kScript;
        const std::string portFile = dir_.path() + "/port";
        const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::string args[] = {python, script, root_, kUser, kPassword, portFile};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), nullptr};
        if (posix_spawnp(&pid_, python.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            ADD_FAILURE() << "could not start the FTP server";
            return;
        }
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            in >> port_;
        }
        if (port_ == 0) ADD_FAILURE() << "the FTP server did not start (is python3-pyftpdlib installed?)";
    }
    ~FtpServer() { Stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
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
    static constexpr const char* kScript = R"PY(
import os, sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, portfile = sys.argv[1:5]
logging.basicConfig(level=logging.CRITICAL)
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = auth
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
with open(portfile + ".tmp", "w") as f:
    f.write(str(server.socket.getsockname()[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
)PY";

    TempDir dir_;
    std::string root_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace ostrel::test
