#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/numeric.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "genome/robot_file.h"
#include "genome/sysvars.h"
#include "net/ftp_transport.h"
#include "net/internet_exchange.h"
#include "net/internet_windows.h"
#include "net/teleporter_poll.h"
#include "storage/organism_file.h"
#include "storage/population_file.h"
#include "support/ftp_server.h"
#include "support/recording_host.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

class ShownWindows : public InternetWindows {
  public:
    bool LogVisible() override { return logVisible; }
    void SetLogCaption(const std::string& c) override { caption = c; }
    void ShowStatusPicture(NetPicture p) override { pictures.push_back(p); }
    bool logVisible = false;
    std::string caption;
    std::vector<NetPicture> pictures;
};

// One running copy of the program: its own data folder, nickname and internet teleporter.
struct Copy {
    explicit Copy(const std::string& nickname, const std::string& server) {
        test::UseDefaults(w);
        w.host = &host;
        w.NetWindows = &windows;
        w.MainDir = dir.path();
        w.ScaleWidth = float(w.A().FieldWidth);
        w.ScaleHeight = float(w.A().FieldHeight);
        fs::create_directories(TransferInFolder(w));
        fs::create_directories(TransferOutFolder(w));
        w.NetNickname = nickname;
        w.NetServer = server;
        w.NetLogin = test::FtpServer::kUser;
        w.NetPassword = test::FtpServer::kPassword;
        w.NetModeOn = kTrue;
        t = NewTeleporter(w, false, false, 100, true);
        Teleporter& tp = w.TeleporterTable[t];
        tp.rudePerPoll = 10;
        tp.pollCountdown = 0;
        tp.netAccepting = kTrue;
    }
    // A robot of species "mover.txt" sent out as the internet teleporter sends one.
    void SendOne() {
        std::string dna = dir.path() + "/mover.txt";
        std::ofstream(dna) << "cond start 5 .up store stop\r\n";
        int n = CreateRobotFromDnaFile(w, dna);
        ASSERT_GE(n, 1);
        w.A().SpeciesCount = 1;
        w.A().Specie[0].Name = "mover.txt";
        w.A().Specie[0].Population = 1;
        ASSERT_TRUE(SaveOrganismFile(w, TransferOutFolder(w) + "dt240315sent.ogn", n));
        RemoveRobot(w, n);
    }
    int Robots() const {
        int c = 0;
        for (int n = 1; n <= w.HighestRobot; ++n)
            c += w.InUse(n) ? 1 : 0;
        return c;
    }
    test::TempDir dir;
    test::RecordingHost host;
    ShownWindows windows;
    World w;
    int t = 0;
};

class InternetExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildSysvarTable();
        ASSERT_TRUE(server.running());
    }
    test::FtpServer server;
};

TEST_F(InternetExchangeTest, AnOrganismMovesBetweenTwoWorldsThroughTheServer) {
    Copy alice("Alice", server.url()), bob("Bob", server.url());
    alice.SendOne();
    ASSERT_EQ(alice.Robots(), 0);

    InternetExchange(alice.w, alice.t);
    const Teleporter& ta = alice.w.TeleporterTable[alice.t];
    EXPECT_EQ(ta.numTeleported, 1);
    EXPECT_EQ(ta.sendBudget, 9);
    EXPECT_EQ(ta.pollCountdown, 100) << "CyclesPerSecond 0: the next exchange in 100 cycles";
    EXPECT_TRUE(server.Exists("/F1/rude/dt240315sent.ogn"));
    EXPECT_TRUE(server.Exists("/F1/pop/Alice.pop"));
    EXPECT_FALSE(fs::exists(TransferOutFolder(alice.w) + "dt240315sent.ogn"));

    InternetExchange(bob.w, bob.t);
    EXPECT_EQ(bob.Robots(), 1);
    EXPECT_EQ(bob.w.TeleporterTable[bob.t].numReceived, 1);
    EXPECT_FALSE(server.Exists("/F1/rude/dt240315sent.ogn")) << "the taker deletes it from the server";
    ASSERT_FALSE(bob.host.log.empty());
    EXPECT_EQ(bob.host.log.front(), "mover.txt teleported in from Alice");
    int n = bob.w.HighestRobot;
    EXPECT_EQ(bob.w.R(n).lastOwner, "Alice");
    // Everything in the inbox is gone, the ".del" files of the downloads too.
    EXPECT_TRUE(fs::is_empty(TransferInFolder(bob.w)));

    // Both reports are now in Bob's transfer folder and are read into the tables.
    bob.w.A().SpeciesCount = 0;
    ReadAllPopulationFiles(bob.w);
    ASSERT_EQ(bob.w.NetSimCount, 2);
    std::vector<std::string> labels{bob.w.NetSimTable[1].label, bob.w.NetSimTable[2].label};
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Alice", "Bob"}));
    // Bob's own report, written after the arrival, holds the newcomer's species too.
    ASSERT_EQ(bob.w.NetSpeciesCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bob.w.NetSpeciesTable[i].Name, "mover.txt");
        EXPECT_EQ(bob.w.NetSpeciesTable[i].Population, 1);
        EXPECT_EQ(bob.w.NetSimTable[i + 1].number, 1);
    }
}

TEST_F(InternetExchangeTest, TheCountdownTheCaptionAndAnUnreachableServer) {
    struct Case {
        float cyclesPerSecond;
        int countdown;
    };
    for (Case c : {Case{0, 100}, Case{2.5f, 350}, Case{1000, 32767}}) {
        Copy copy("Carol", "ftp://127.0.0.1:1");
        copy.w.A().CyclesPerSecond = c.cyclesPerSecond;
        copy.windows.logVisible = true;
        copy.w.TeleporterTable[copy.t].pollCountdown = 1;
        PollTeleporters(copy.w); // counts down only
        EXPECT_EQ(copy.windows.caption, "Internet Log  -  1      Out: 0     In: 0    Sims: 0");
        EXPECT_TRUE(copy.host.log.empty());
        PollTeleporters(copy.w);
        EXPECT_EQ(copy.w.TeleporterTable[copy.t].pollCountdown, c.countdown);
        // No server on that port: the teleporter falls back to moving robots within the field.
        EXPECT_EQ(copy.w.TeleporterTable[copy.t].netAccepting, kFalse);
        ASSERT_FALSE(copy.host.log.empty());
        EXPECT_EQ(copy.host.log.front().rfind("Server Unreachable.  Teleporting intrasim. ", 0), 0u);
        // The report upload's error abandons the rest of this exchange.
        EXPECT_EQ(copy.host.log.back().rfind("Internet exchange stopped: ", 0), 0u) << copy.host.log.back();
        EXPECT_NE(copy.w.TeleporterTable[copy.t].sendBudget, 9);
        EXPECT_EQ(copy.windows.pictures.front(), NetPicture::ServerGood);
        EXPECT_NE(
            std::find(copy.windows.pictures.begin(), copy.windows.pictures.end(), NetPicture::ServerBad),
            copy.windows.pictures.end());
    }
}

TEST_F(InternetExchangeTest, UploadsUseTwoUnitsAndAForeignFileStopsThem) {
    Copy dave("Dave", server.url());
    for (int i = 0; i < 8; ++i)
        std::ofstream(TransferOutFolder(dave.w) + "o" + std::to_string(i) + ".ogn") << "x";
    InternetExchange(dave.w, dave.t);
    EXPECT_EQ(dave.w.TeleporterTable[dave.t].numTeleported, 5) << "rudePerPoll 10 uploads five";
    int left = 0;
    for (const auto& e : fs::directory_iterator(TransferOutFolder(dave.w)))
        (void)e, ++left;
    EXPECT_EQ(left, 3);

    std::ofstream(TransferOutFolder(dave.w) + "a.ogn.del") << "x";
    dave.w.TeleporterTable[dave.t].pollCountdown = 0;
    InternetExchange(dave.w, dave.t);
    ASSERT_EQ(dave.host.messages.size(), 1u);
    EXPECT_EQ(dave.host.messages[0], "Non ogn file a.ogn.delfound in .  Inbound Teleporter Deleted.");
    EXPECT_EQ(dave.w.TeleporterTable[dave.t].inuse, kFalse);
    EXPECT_TRUE(fs::exists(TransferOutFolder(dave.w) + "a.ogn.del"));
}

// A host whose yields run a second cycle's teleporter poll, as a toolbar click would.
class ReenteringHost : public test::RecordingHost {
  public:
    void Yield() override {
        if (!w || !w->NetExchangeRunning) return;
        ++reentries;
        const int16_t before = w->TeleporterTable[t].pollCountdown;
        w->TeleporterTable[t].pollCountdown = 0;
        PollTeleporters(*w);
        // The second entry did nothing: not even the countdown moved.
        if (w->TeleporterTable[t].pollCountdown != 0) ++changed;
        w->TeleporterTable[t].pollCountdown = before;
    }
    World* w = nullptr;
    int t = 0;
    int reentries = 0;
    int changed = 0;
};

TEST_F(InternetExchangeTest, TheFirstExchangeRunsOnThe201stCycleAndIsNotEnteredTwice) {
    Copy frank("Frank", server.url());
    ReenteringHost host;
    host.w = &frank.w;
    host.t = frank.t;
    frank.w.host = &host;
    frank.w.TeleporterTable[frank.t].pollCountdown = 200;
    for (int cycle = 1; cycle <= 200; ++cycle)
        PollTeleporters(frank.w);
    EXPECT_FALSE(server.Exists("/F1/pop/Frank.pop"));
    EXPECT_EQ(host.reentries, 0);
    PollTeleporters(frank.w);
    EXPECT_TRUE(server.Exists("/F1/pop/Frank.pop"));
    EXPECT_GT(host.reentries, 0) << "the FTP waits yielded";
    EXPECT_EQ(host.changed, 0);
    EXPECT_EQ(frank.w.NetExchangeRunning, 0);
}

TEST(ReportFreshness, NeighbouringHoursAreFresh) {
    struct Case {
        int file, now;
        bool fresh;
    };
    for (Case c : {Case{23, 0, true}, Case{0, 23, true}, Case{0, 2, false}, Case{5, 5, true},
                   Case{4, 5, true}, Case{12, 0, false}}) {
        EXPECT_EQ(ReportIsFresh(c.file, c.now), c.fresh) << c.file << " " << c.now;
    }
}

TEST_F(InternetExchangeTest, StaleReportsAreDeletedHereAndOnTheServer) {
    Copy erin("Erin", server.url());
    const std::string folder = TransferFolder(erin.w);
    const std::time_t now = std::time(nullptr);
    auto write = [&](const std::string& name, const std::string& bytes, std::time_t when) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
        fs::last_write_time(folder + name,
                            std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
    };
    // A real report of another simulation, fresh, and one three hours old.
    erin.w.A().SpeciesCount = 1;
    erin.w.A().Specie[0].Name = "veg.txt";
    erin.w.A().Specie[0].Population = 7;
    ASSERT_TRUE(WritePopulationFile(erin.w, folder + "Fresh.pop"));
    std::ifstream in(folder + "Fresh.pop", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), {});
    write("Fresh.pop", report, now - 60);
    write("Old.pop", report, now - 3 * 3600);
    write("Old.pop.del", "tmp", now - 3 * 3600);
    write("Broken.pop", report.substr(0, 9), now);
    server.Write("/F1/pop/Old.pop", report);
    server.Write("/F1/pop/Old.pop.del", "tmp");

    ReadAllPopulationFiles(erin.w, now);
    EXPECT_EQ(erin.w.NetSimCount, 1) << "the truncated report is passed over";
    EXPECT_EQ(erin.w.NetSimTable[1].label, "Fresh");
    EXPECT_EQ(erin.w.NetSimTable[1].number, 7);
    EXPECT_FALSE(fs::exists(folder + "Old.pop"));
    EXPECT_FALSE(fs::exists(folder + "Old.pop.del"));
    EXPECT_FALSE(server.Exists("/F1/pop/Old.pop"));
    EXPECT_TRUE(server.Exists("/F1/pop/Old.pop.del")) << "only reports are deleted on the server";
    std::vector<std::string> deleted;
    for (const auto& line : erin.host.log)
        if (line.rfind("Deleted population file ", 0) == 0) deleted.push_back(line);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"Deleted population file Old.pop",
                                                 "Deleted population file Old.pop.del"}));
}

TEST(InternetLog, ALineIsBreakDateTimeColonText) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 3;
    EXPECT_EQ(InternetLogLine(when, "Time out deleting FTP file"),
              "\r\n2024-03-05 09:07:03: Time out deleting FTP file");
    EXPECT_TRUE(std::regex_match(InternetLogLine(when, "x"),
                                 std::regex("\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: x")));
}

TEST(OwnReport, ANicknameThatIsNoFileNameGivesNoPath) {
    World w;
    w.MainDir = "/data";
    w.NetNickname = "Newbie 42";
    EXPECT_EQ(OwnPopulationReportPath(w), "/data/Transfers/F1/Newbie 42.pop");
    w.NetNickname = "../x";
    EXPECT_EQ(OwnPopulationReportPath(w), "");
    w.NetNickname = "";
    EXPECT_EQ(OwnPopulationReportPath(w), "");
}

} // namespace
} // namespace ostrel
