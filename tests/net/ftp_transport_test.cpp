#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/numeric.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "net/ftp_client.h"
#include "net/ftp_transport.h"
#include "storage/internet_settings.h"
#include "storage/secret_store.h"
#include "support/ftp_server.h"
#include "support/memory_secrets.h"
#include "support/recording_host.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Stands in for the one-second timer: every yield is one tick of NetTimeout.
class TickingHost : public test::RecordingHost {
  public:
    explicit TickingHost(World& w) : w_(w) {}
    void Yield() override {
        ++yields;
        if (w_.NetModeOn && w_.NetTimeout > 0) w_.NetTimeout -= 1;
        if (onYield) onYield();
    }
    std::function<void()> onYield;
    int yields = 0;
    FtpClient client; // the world's FTP component

  private:
    World& w_;
};

// A world in internet mode on the test server, with its data folder in `dir`.
void JoinServer(World& w, TickingHost& host, const test::TempDir& dir, const char* nickname,
                const test::FtpServer& server) {
    test::UseDefaults(w);
    w.host = &host;
    w.NetClient = &host.client;
    w.MainDir = dir.path();
    fs::create_directories(TransferInFolder(w));
    fs::create_directories(TransferOutFolder(w));
    w.NetNickname = nickname;
    w.NetServer = server.url();
    w.NetLogin = test::FtpServer::kUser;
    w.NetPassword = test::FtpServer::kPassword;
    w.NetModeOn = kTrue;
}

// A port that accepts connections and never says a word: every command waits until the time-out.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string url() const { return "ftp://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

class FtpTransport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        test::UseDefaults(w);
        w.host = &host;
        w.NetClient = &host.client;
        w.MainDir = dir.path();
        fs::create_directories(TransferInFolder(w));
        fs::create_directories(TransferOutFolder(w));
        w.NetServer = server.url();
        w.NetLogin = test::FtpServer::kUser;
        w.NetPassword = test::FtpServer::kPassword;
        w.NetModeOn = kTrue;
    }
    std::string Local(const std::string& name, const std::string& bytes) {
        const std::string path = TransferOutFolder(w) + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int InternetTeleporter() {
        int t = NewTeleporter(w, false, false, 100, true);
        w.TeleporterTable[t].netAccepting = kTrue;
        return t;
    }

    test::FtpServer server;
    test::TempDir dir;
    World w;
    TickingHost host{w};
};

TEST_F(FtpTransport, PutListGetDeleteRoundTrip) {
    const std::string bytes("organism\0bytes\r\n", 16);
    const std::string local = Local("one.ogn", bytes);
    ASSERT_TRUE(FtpUploadFile(w, "one.ogn", local, "/F1/rude"));
    EXPECT_FALSE(fs::exists(local)) << "a successful upload deletes the local file";
    EXPECT_EQ(server.Read("/F1/rude/one.ogn"), bytes);

    server.Write("/F1/rude/two.ogn", "2");
    server.Write("/F1/rude/notes.txt", "x");
    fs::create_directory(server.root() + "/F1/rude/sub.ogn.d");
    ASSERT_TRUE(FtpUploadFile(w, "x.ogn", Local("x.ogn", "x"), "/F1/rude")); // leaves us in /F1/rude
    const std::string listing = FtpListDirectory(w);
    std::vector<std::string> names = FilterOrganismNames(listing);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.ogn", "two.ogn", "x.ogn"}));

    ASSERT_TRUE(FtpGetFile(w, "one.ogn", TransferInFolder(w)));
    EXPECT_EQ(Slurp(TransferInFolder(w) + "one.ogn"), bytes);
    // The download went to the ".del" file first, which stays beside the target.
    EXPECT_EQ(Slurp(TransferInFolder(w) + "one.ogn.del"), bytes);

    EXPECT_TRUE(FtpDeleteFile(w, "one.ogn"));
    EXPECT_FALSE(server.Exists("/F1/rude/one.ogn"));
    FtpDisconnect(w);
    EXPECT_TRUE(host.log.empty()) << host.log.front();
}

TEST_F(FtpTransport, DownloadReplacesAnOldDelFileAndAFailedOneKeepsTheTarget) {
    server.Write("/F1/pop/a.pop", "new report");
    std::ofstream(TransferFolder(w) + "a.pop.del") << "stale temporary";
    ASSERT_TRUE(FtpUploadFile(w, "b.pop", Local("b.pop", "b"), "/F1/pop"));
    ASSERT_TRUE(FtpGetFile(w, "a.pop", TransferFolder(w)));
    EXPECT_EQ(Slurp(TransferFolder(w) + "a.pop"), "new report");
    EXPECT_EQ(Slurp(TransferFolder(w) + "a.pop.del"), "new report");

    // A file the server does not have: false, and the target already there is untouched.
    std::ofstream(TransferFolder(w) + "gone.pop") << "keep me";
    EXPECT_FALSE(FtpGetFile(w, "gone.pop", TransferFolder(w)));
    EXPECT_EQ(Slurp(TransferFolder(w) + "gone.pop"), "keep me");
    EXPECT_FALSE(FtpDeleteFile(w, "gone.pop")) << "a refused delete is not a success";
}

TEST_F(FtpTransport, HostileRemoteNamesNeverLeaveTheirFolder) {
    for (const std::string name : {"../escape.ogn", "..", "/etc/x.ogn", "a/b.ogn", "..\\up.ogn",
                                   "bad\nname.ogn", "quo\"te.ogn", ".hidden.ogn", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FtpGetFile(w, name, TransferInFolder(w)));
    }
    EXPECT_FALSE(fs::exists(TransferFolder(w) + "escape.ogn"));
    EXPECT_FALSE(fs::exists(dir.path() + "/Transfers/escape.ogn"));
    // A name on the server that would climb out is not even listed.
    server.Write("/F1/rude/..\\..\\evil.ogn", "evil");
    server.Write("/F1/rude/fine.ogn", "fine");
    EXPECT_TRUE(FtpDownloadOrganisms(w, 10, InternetTeleporter()));
    std::vector<std::string> inbox;
    for (const auto& e : fs::directory_iterator(TransferInFolder(w)))
        inbox.push_back(e.path().filename().string());
    std::sort(inbox.begin(), inbox.end());
    EXPECT_EQ(inbox, (std::vector<std::string>{"fine.ogn", "fine.ogn.del"}));
    EXPECT_TRUE(server.Exists("/F1/rude/..\\..\\evil.ogn"));
}

// The organism download under a server that misbehaves at the delete of a file just
// downloaded, then a restart of the server and a second download: this simulation loads the
// organism exactly once, and only once the server's file is known to be gone.
TEST(FtpDownloadUnderFaults, ACopyIsKeptOnlyWhenItsDeleteIsConfirmed) {
    struct Case {
        const char* fault;
        bool inInbox, held, onServer; // right after the first download
    };
    const Case cases[] = {
        {"refuse-dele", false, false, true},     // refused: the copy is discarded
        {"lose-dele-reply", true, false, false}, // the listing read again shows the file gone
        {"die-at-dele", false, true, true},      // no listing to be had: the copy waits
        {"die-after-dele", false, true, false},  // the same, though the server's file is gone
        {"die-retr", false, false, true},
        {"die-after-rnto", false, false, true}, // taken under this simulation's name, not yet down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        test::FtpServer server(c.fault);
        ASSERT_TRUE(server.running());
        test::TempDir dir;
        World w;
        TickingHost host(w);
        JoinServer(w, host, dir, "Tess", server);
        const int t = NewTeleporter(w, false, false, 100, true);
        server.Write("/F1/rude/a.ogn", "organism");
        const std::string inbox = TransferInFolder(w) + "a.ogn";
        auto held = [&] {
            std::error_code ec;
            return fs::exists(TransferInFolder(w) + "unconfirmed") &&
                   !fs::is_empty(TransferInFolder(w) + "unconfirmed", ec);
        };
        auto onServer = [&] {
            int files = 0;
            for (const auto& e : fs::directory_iterator(server.root() + "/F1/rude"))
                files += e.path().filename().string().rfind("a.ogn", 0) == 0;
            return files;
        };

        EXPECT_FALSE(FtpDownloadOrganisms(w, 10, t));
        EXPECT_EQ(fs::exists(inbox), c.inInbox);
        EXPECT_EQ(held(), c.held);
        EXPECT_EQ(onServer(), c.onServer ? 1 : 0);

        server.Restart();
        FtpDownloadOrganisms(w, 10, t);
        std::ifstream in(inbox, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "organism");
        EXPECT_FALSE(held());
        EXPECT_EQ(onServer(), 0);
    }
}

// An organism upload cut short: by the server dying in the middle of the transfer, or after
// the rename that puts it in place but before the answer. After a restart the organism is on
// the server exactly once and the local copy is gone, or it is still only local.
TEST(FtpUploadUnderFaults, AnOrganismArrivesWholeAndOnce) {
    struct Case {
        const char* fault;
        bool arrived; // as the next listing settles it
    };
    for (const Case& c : {Case{"die-stor", false}, Case{"die-after-rnto", true}}) {
        SCOPED_TRACE(c.fault);
        test::FtpServer server(c.fault);
        ASSERT_TRUE(server.running());
        test::TempDir dir;
        World w;
        TickingHost host(w);
        JoinServer(w, host, dir, "Uma", server);
        const std::string bytes(4000, 'b');
        const std::string local = TransferOutFolder(w) + "b.ogn";
        std::ofstream(local, std::ios::binary) << bytes;
        bool sent = true;
        try {
            sent = FtpUploadOrganism(w, "b.ogn", local);
        } catch (const FtpError&) {
            sent = false;
        }
        EXPECT_FALSE(sent);
        if (!c.arrived) {
            EXPECT_FALSE(server.Exists("/F1/rude/b.ogn")) << "no partial organism on the server";
        }

        server.Restart();
        const int t = NewTeleporter(w, false, false, 100, true);
        FtpDownloadOrganisms(w, 0, t); // lists the server, takes nothing
        EXPECT_EQ(server.Exists("/F1/rude/b.ogn"), c.arrived);
        EXPECT_EQ(fs::exists(local), !c.arrived);
        EXPECT_FALSE(fs::exists(TransferOutFolder(w) + "unconfirmed/b.ogn"));
        if (!c.arrived) {
            EXPECT_TRUE(FtpUploadOrganism(w, "b.ogn", local));
        }
        EXPECT_EQ(server.Read("/F1/rude/b.ogn"), bytes);
    }
}

TEST(FtpListing, FiltersTakeNamesLineByLine) {
    struct Case {
        const char* listing;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a.ogn\r\nb.ogn\r\n", {"a.ogn", "b.ogn"}},
        {"a.ogn\r\nb.pop\r\nC.OGN\r\n.ogn\r\nx.ogn.del\r\n", {"a.ogn"}},
        {"dir/a.ogn\r\nb.ogn\r\n", {"b.ogn"}},
        {"a.ogn\r\nx\r\nb.ogn\r\n", {"a.ogn"}}, // a line shorter than two characters ends the scan
        {"a.ogn\r\nb.ogn", {"a.ogn"}},          // no line end: not taken
        {"..\\x.ogn\r\nfine.ogn\r\n", {"fine.ogn"}},
        {"errore", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        EXPECT_EQ(FilterOrganismNames(c.listing), c.names);
    }
    EXPECT_EQ(FilterPopulationNames("a.ogn\r\nnick.pop\r\n"), std::vector<std::string>{"nick.pop"});
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "n" + std::to_string(i) + ".ogn\r\n";
    EXPECT_EQ(FilterOrganismNames(many).size(), size_t(kMaxListedNames));
}

TEST_F(FtpTransport, DownloadTakesTheBudgetFromTheListingAndDeletesEach) {
    for (int i = 1; i <= 12; ++i)
        server.Write("/F1/rude/o" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ogn", "o");
    const int t = InternetTeleporter();
    w.TeleporterTable[t].netAccepting = kFalse;
    EXPECT_TRUE(FtpDownloadOrganisms(w, 10, t));
    EXPECT_EQ(w.TeleporterTable[t].netAccepting, kTrue);
    int inbox = 0, onServer = 0;
    for (const auto& e : fs::directory_iterator(TransferInFolder(w)))
        if (e.path().extension() == ".ogn") ++inbox;
    for (const auto& e : fs::directory_iterator(server.root() + "/F1/rude"))
        (void)e, ++onServer;
    EXPECT_EQ(inbox, 10);
    EXPECT_EQ(onServer, 2);
    EXPECT_TRUE(server.Exists("/F1/rude/o11.ogn"));
    EXPECT_TRUE(server.Exists("/F1/rude/o12.ogn"));
}

TEST_F(FtpTransport, FailuresAreReportedAsFailures) {
    // Wrong password: the component's error reaches the upload's caller; the file stays.
    w.NetPassword = "wrong";
    const std::string local = Local("keep.ogn", "k");
    EXPECT_THROW(FtpUploadFile(w, "keep.ogn", local, "/F1/rude"), FtpError);
    EXPECT_TRUE(fs::exists(local));
    EXPECT_FALSE(server.Exists("/F1/rude/keep.ogn"));

    // The organism download turns any error into the teleporter's fall-back.
    const int t = InternetTeleporter();
    EXPECT_FALSE(FtpDownloadOrganisms(w, 10, t));
    EXPECT_EQ(w.TeleporterTable[t].netAccepting, kFalse);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back().rfind("Server Unreachable.  Teleporting intrasim. ", 0), 0u) << host.log.back();
    EXPECT_EQ(host.log.back().find(w.NetPassword), std::string::npos) << "the password is never logged";

    // The report download writes its own line with the response code.
    host.log.clear();
    EXPECT_FALSE(FtpDownloadPopulationFiles(w));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0].rfind("Error Downloading Pop files  ", 0), 0u);

    // A missing remote folder is not a place to upload into.
    w.NetPassword = test::FtpServer::kPassword;
    EXPECT_FALSE(FtpUploadFile(w, "keep.ogn", local, "/F1/nowhere"));
    EXPECT_TRUE(fs::exists(local));

    // Server gone.
    server.Stop();
    host.log.clear();
    EXPECT_FALSE(FtpDownloadOrganisms(w, 10, t));
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back().rfind("Server Unreachable.  Teleporting intrasim. ", 0), 0u);
    EXPECT_THROW(FtpUploadFile(w, "keep.ogn", local, "/F1/rude"), FtpError);
    EXPECT_TRUE(fs::exists(local));
    // No server at all is set: the same failures, never a crash.
    w.NetServer.clear();
    EXPECT_FALSE(FtpDownloadPopulationFiles(w));
}

TEST_F(FtpTransport, ATimedOutCommandDisconnectsAndLogs) {
    SilentServer silent;
    w.NetServer = silent.url();
    const std::string local = Local("slow.ogn", "s");
    EXPECT_FALSE(FtpUploadFile(w, "slow.ogn", local, "/F1/rude"));
    EXPECT_EQ(host.log, std::vector<std::string>{"Time out getting FTP Directory of bots"});
    EXPECT_TRUE(fs::exists(local));
    EXPECT_GE(host.yields, 30) << "the wait yields once per tick until NetTimeout runs out";

    host.log.clear();
    const int t = InternetTeleporter();
    EXPECT_FALSE(FtpDownloadOrganisms(w, 10, t));
    EXPECT_EQ(host.log, std::vector<std::string>{"Time out changing to FTP bot file directory"});
}

TEST_F(FtpTransport, SwitchingInternetModeOffEndsTheWaitAtOnce) {
    SilentServer silent;
    w.NetServer = silent.url();
    // Internet mode goes off from a menu during the wait (the tick would take 30 yields).
    host.onYield = [this] {
        if (host.yields == 3) w.NetModeOn = kFalse;
    };
    const auto start = std::chrono::steady_clock::now();
    FtpDeleteRemotePopFile(w, "nick.pop");
    EXPECT_FALSE(FtpDownloadPopulationFiles(w));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_LE(host.yields, 3);
    EXPECT_TRUE(host.log.empty()) << host.log.front();
    // An abandoned download brings nothing: the target stays as it was.
    std::ofstream(TransferFolder(w) + "a.pop") << "old";
    w.NetModeOn = kTrue;
    host.yields = 0;
    FtpApplySettings(w);
    EXPECT_FALSE(FtpGetFile(w, "a.pop", TransferFolder(w)));
    EXPECT_EQ(Slurp(TransferFolder(w) + "a.pop"), "old");
    FtpDisconnect(w);
    // With internet mode off no command waits at all.
    host.yields = 0;
    FtpDeleteRemotePopFile(w, "nick.pop");
    FtpDisconnect(w);
    EXPECT_EQ(host.yields, 0);
}

// A command given up (its time-out ran out, or internet mode went off during the wait) leaves
// the component free: the next command runs instead of finding the last one still busy.
TEST_F(FtpTransport, AnAbandonedCommandDoesNotKeepTheClientBusy) {
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "internet mode switched off" : "time-out");
        SilentServer silent;
        w.NetServer = silent.url();
        w.NetModeOn = kTrue;
        host.log.clear();
        host.yields = 0;
        host.onYield = [this, switchedOff] {
            if (switchedOff && host.yields == 3) w.NetModeOn = kFalse;
        };
        FtpApplySettings(w);
        EXPECT_FALSE(FtpDeleteFile(w, "/F1/pop/nick.pop"));
        EXPECT_EQ(host.log.size(), switchedOff ? 0u : 1u);
        host.onYield = nullptr;
        w.NetModeOn = kTrue;
        w.NetServer = server.url();
        const std::string local = Local("next.ogn", "n");
        bool uploaded = false;
        EXPECT_NO_THROW(uploaded = FtpUploadFile(w, "next.ogn", local, "/F1/rude"));
        EXPECT_TRUE(uploaded);
        EXPECT_TRUE(server.Exists("/F1/rude/next.ogn"));
        fs::remove(server.root() + "/F1/rude/next.ogn");
    }
}

TEST_F(FtpTransport, TheTransportTakesTheInternetSettingsWithThePasswordFromTheSecretStore) {
    test::MemorySecrets secrets;
    w.Secrets = &secrets;
    w.NetNickname = "Saver";
    ASSERT_TRUE(IntSettSave(w));
    std::ifstream in(dir.path() + "/intsett.ini");
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file.find(test::FtpServer::kPassword), std::string::npos) << "never written in the clear";

    FtpClient client;
    World fresh;
    test::UseDefaults(fresh);
    fresh.NetClient = &client;
    fresh.MainDir = dir.path();
    fresh.Secrets = &secrets;
    fresh.NetModeOn = kTrue;
    ASSERT_TRUE(IntSettLoad(fresh));
    FtpApplySettings(fresh);
    EXPECT_EQ(NetClient(fresh).url, server.url());
    EXPECT_EQ(NetClient(fresh).userName, test::FtpServer::kUser);
    EXPECT_EQ(NetClient(fresh).password, test::FtpServer::kPassword);
    EXPECT_EQ(NetClient(fresh).requestTimeout, 60);
    EXPECT_TRUE(FtpUploadFile(fresh, "s.ogn", Local("s.ogn", "s"), "/F1/rude"));
    EXPECT_TRUE(server.Exists("/F1/rude/s.ogn"));
}

TEST(FtpWithoutComponent, EveryStepFailsAsWithoutAConnectionAndLeavingEnds) {
    test::TempDir dir;
    World w;
    test::UseDefaults(w);
    test::RecordingHost host;
    w.host = &host;
    w.MainDir = dir.path();
    w.NetModeOn = kTrue;
    w.NetNickname = "Solo";
    fs::create_directories(TransferOutFolder(w));
    const std::string local = TransferOutFolder(w) + "a.ogn";
    std::ofstream(local) << "a";
    EXPECT_THROW(FtpUploadFile(w, "a.ogn", local, "/F1/rude"), FtpError);
    EXPECT_TRUE(fs::exists(local)) << "what was not sent stays";
    EXPECT_FALSE(FtpDownloadPopulationFiles(w));
    EXPECT_FALSE(FtpDownloadOrganisms(w, 5, 1));
    EXPECT_NO_THROW(FtpLeaveServer(w));
    EXPECT_NO_THROW(FtpDeleteRemotePopFile(w, "Solo.pop"));
}

TEST(FtpCommandText, QuotedWordsMayHoldBlanks) {
    std::string verb, a, b;
    ASSERT_TRUE(SplitFtpCommand("PUT \"/tmp/a b.ogn\" \"x y.ogn\"", verb, a, b));
    EXPECT_EQ(verb, "PUT");
    EXPECT_EQ(a, "/tmp/a b.ogn");
    EXPECT_EQ(b, "x y.ogn");
    ASSERT_TRUE(SplitFtpCommand("CD /F1/rude", verb, a, b));
    EXPECT_EQ(a, "/F1/rude");
    EXPECT_FALSE(SplitFtpCommand("GET \"unclosed", verb, a, b));
    EXPECT_FALSE(SplitFtpCommand("", verb, a, b));
    FtpClient client;
    EXPECT_THROW(client.Execute("ftp://127.0.0.1:1", "DELETE \"x.pop\r\nDELE other.pop\""), FtpError);
}

} // namespace
} // namespace ostrel
