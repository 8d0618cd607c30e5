/*
 * Runs organism exchanges between complete worlds that live in one process and meet only on a test
 * FTP server. Each Copy bundles a world with its own data folder, host, windows and FTP client; a
 * robot goes from its field to the outbox, then to the server, then through another copy's inbox
 * into that field. Tests call InternetExchange directly, or reach it through PollTeleporters when
 * the countdown is what they check, and then look at the folders, the server's files, the log and
 * the world's tables. The fault tests take a census of these places after each round to show that
 * an organism was neither lost nor doubled. The last tests need no server: they check report
 * freshness, the log line format and the path of a simulation's own report.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>

#include "engine/numeric.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "genome/robot_file.h"
#include "genome/sysvars.h"
#include "net/ftp_client.h"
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

// Answers the window calls of an exchange from plain fields. A test sets logVisible before a poll
// when it wants to read the caption, and pictures keeps the status pictures in the order they were
// shown.
class ShownWindows : public InternetWindows {
  public:
    bool LogVisible() override { return logVisible; }
    void SetLogCaption(const std::string& c) override { caption = c; }
    void ShowStatusPicture(NetPicture p) override { pictures.push_back(p); }
    bool logVisible = false;
    std::string caption;
    std::vector<NetPicture> pictures;
};

// One running copy of the program: its own data folder, nickname, random seed and internet
// teleporter.
struct Copy {
    // MainDir has to be set before the two transfer folders are created, because their paths are
    // built from it. Copies made with the default seed share the same seed, so a test that wants
    // them to differ passes its own.
    explicit Copy(const std::string& nickname, const std::string& server, uint32_t seed = 1) {
        test::UseDefaults(w, seed);
        w.host = &host;
        w.NetWindows = &windows;
        w.NetClient = &ftp;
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
        // An upload costs two units of rudePerPoll, so 10 allows five files per exchange. A
        // countdown of 0 makes the first exchange due at once.
        tp.rudePerPoll = 10;
        tp.pollCountdown = 0;
        tp.netAccepting = kTrue;
        tp.center = VecMake(1000, 1000);
        tp.sendBudget = 5; // room for a few sends before the first exchange
    }
    // A robot of the species given, made in the teleporter's catching circle.
    int Make(const std::string& species) {
        // Every call writes the same DNA file and then overwrites the species name, so robots with
        // equal genes can still be told apart by name. The fault tests rely on this to follow
        // single organisms.
        std::string dna = dir.path() + "/mover.txt";
        std::ofstream(dna) << "cond start 5 .up store stop\r\n";
        const int n = CreateRobotFromDnaFile(w, dna);
        EXPECT_GE(n, 1);
        w.R(n).speciesName = species;
        w.R(n).pos = w.TeleporterTable[t].center;
        return n;
    }
    // The robot enters the internet teleporter, which sends it to the outbox.
    void Send(int n) {
        // The robot is moved back to the centre because it may have arrived or been placed
        // elsewhere since it was made. The species table is replaced by one entry for this robot
        // with a population of 1, and whatever it held before is lost.
        w.R(n).pos = w.TeleporterTable[t].center;
        w.A().SpeciesCount = 1;
        w.A().Specie[0].Name = w.R(n).speciesName;
        w.A().Specie[0].Population = 1;
        TeleportRobot(w, n);
        EXPECT_FALSE(w.InUse(n)) << "sent to the outbox";
    }
    void SendOne() { Send(Make("mover.txt")); }
    // The next poll runs the exchange.
    void Exchange() {
        // A finished exchange leaves the countdown at 100 or more, so it is put back to 0 to make
        // the next one due without polling through all those cycles.
        w.TeleporterTable[t].pollCountdown = 0;
        InternetExchange(w, t);
    }
    // Slots run from 1 to HighestRobot inclusive and may include freed ones, so HighestRobot alone
    // is not the number of robots.
    int Robots() const {
        int c = 0;
        for (int n = 1; n <= w.HighestRobot; ++n)
            c += w.InUse(n) ? 1 : 0;
        return c;
    }
    // Members are destroyed in reverse order, so w goes before the ftp, windows and host it holds
    // pointers to, and the folder is removed last. Keep w below them.
    test::TempDir dir;
    test::RecordingHost host;
    ShownWindows windows;
    FtpClient ftp;
    World w;
    int t = 0;
};

// A missing file reads as an empty string, so comparing the result with non-empty text also proves
// that the file exists.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// With the error code, a folder that does not exist gives an empty list instead of an exception.
// Subfolders are skipped, so files in "unconfirmed" or "unloadable" do not count as part of an
// inbox or outbox. The order of the result is not fixed.
std::vector<fs::path> FilesIn(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

class InternetExchangeTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so a server that did not start shows
    // up as one clear failure.
    void SetUp() override {
        BuildSysvarTable();
        ASSERT_TRUE(server.running());
    }
    test::FtpServer server;
};

// Alice has to exchange before Bob, since the server is the only thing they share and Bob can only
// take what is already there.
TEST_F(InternetExchangeTest, AnOrganismMovesBetweenTwoWorldsThroughTheServer) {
    Copy alice("Alice", server.url()), bob("Bob", server.url());
    alice.SendOne();
    ASSERT_EQ(alice.Robots(), 0);

    InternetExchange(alice.w, alice.t);
    const Teleporter& ta = alice.w.TeleporterTable[alice.t];
    EXPECT_EQ(ta.numTeleported, 1) << "counted when it entered the teleporter, not again when uploaded";
    // The caption shows the countdown as the poll finds it, before one is taken off: the exchange
    // left 100, the caption says 100, and the count is 99 afterwards.
    alice.windows.logVisible = true;
    PollTeleporters(alice.w);
    EXPECT_EQ(alice.windows.caption, "Internet Log  -  100      Out: 1     In: 0    Sims: 0");
    EXPECT_EQ(ta.sendBudget, 9);
    EXPECT_EQ(ta.pollCountdown, 99) << "CyclesPerSecond 0: the next exchange in 100 cycles";
    const std::vector<fs::path> sent = FilesIn(server.root() + "/F1/rude");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].extension(), ".ogn");
    EXPECT_TRUE(server.Exists("/F1/pop/Alice.pop"));
    EXPECT_TRUE(FilesIn(TransferOutFolder(alice.w)).empty());

    InternetExchange(bob.w, bob.t);
    EXPECT_EQ(bob.Robots(), 1);
    EXPECT_EQ(bob.w.TeleporterTable[bob.t].numReceived, 1);
    EXPECT_TRUE(FilesIn(server.root() + "/F1/rude").empty()) << "the taker deletes it from the server";
    ASSERT_FALSE(bob.host.log.empty());
    EXPECT_EQ(bob.host.log.front(), "mover.txt teleported in from Alice");
    // Bob's field was empty before the exchange, so the highest slot is the newcomer's.
    int n = bob.w.HighestRobot;
    EXPECT_EQ(bob.w.R(n).lastOwner, "Alice");
    // Everything in the inbox is gone, the ".del" files of the downloads too.
    EXPECT_TRUE(fs::is_empty(TransferInFolder(bob.w)));

    // Both reports are now in Bob's transfer folder and are read into the tables.
    bob.w.A().SpeciesCount = 0;
    ReadAllPopulationFiles(bob.w);
    ASSERT_EQ(bob.w.NetSimCount, 2);
    // Labels are sorted because the order in which the reports are read is not fixed. NetSimTable
    // counts from 1 but NetSpeciesTable from 0, hence the i + 1 in the loop below.
    std::vector<std::string> labels{bob.w.NetSimTable[1].label, bob.w.NetSimTable[2].label};
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Alice", "Bob"}));
    // Bob's own report, written after the arrival, holds the newcomer's species too.
    ASSERT_EQ(bob.w.NetSpeciesCount, 2);
    // Both populations are 1 for different reasons: Alice's comes from the entry Send put into her
    // species table, although her field is now empty, and Bob's from the robot that arrived.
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
    // The expected counts fit 100 + 100 * CyclesPerSecond, held to the largest int16_t: 0 gives
    // 100, 2.5 gives 350, and 1000 would give 100100 and is cut to 32767.
    for (Case c : {Case{0, 100}, Case{2.5f, 350}, Case{1000, 32767}}) {
        Copy copy("Carol", "ftp://127.0.0.1:1");
        copy.w.A().CyclesPerSecond = c.cyclesPerSecond;
        copy.windows.logVisible = true;
        // Starting from 1, the first poll takes the count to 0 and the second finds 0 and runs the
        // exchange. The empty log in between shows that nothing was tried too early.
        copy.w.TeleporterTable[copy.t].pollCountdown = 1;
        PollTeleporters(copy.w); // counts down only
        EXPECT_EQ(copy.windows.caption, "Internet Log  -  1      Out: 0     In: 0    Sims: 0");
        EXPECT_TRUE(copy.host.log.empty());
        PollTeleporters(copy.w);
        EXPECT_EQ(copy.w.TeleporterTable[copy.t].pollCountdown, c.countdown);
        // No server on that port: the teleporter falls back to moving robots within the field.
        EXPECT_EQ(copy.w.TeleporterTable[copy.t].netAccepting, kFalse);
        ASSERT_FALSE(copy.host.log.empty());
        // Searching backwards from position 0 is a starts-with test; the rest of the line depends
        // on the error and is not compared.
        EXPECT_EQ(copy.host.log.front().rfind("Server Unreachable.  Teleporting intrasim. ", 0), 0u);
        // The report upload's error abandons the rest of this exchange.
        EXPECT_EQ(copy.host.log.back().rfind("Internet exchange stopped: ", 0), 0u) << copy.host.log.back();
        // A complete exchange refills the budget to 9, as Alice's test shows. Any other value here
        // means the refill was among the steps given up.
        EXPECT_NE(copy.w.TeleporterTable[copy.t].sendBudget, 9);
        // ServerGood is shown before the connection is tried, so it comes first even when the
        // server cannot be reached. ServerBad only has to follow at some point.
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
    // Ten units at two per upload send five of the eight files and leave three. The five are still
    // on the server afterwards, so an exchange does not take back its own uploads in the same
    // pass.
    InternetExchange(dave.w, dave.t);
    EXPECT_EQ(FilesIn(server.root() + "/F1/rude").size(), 5u) << "rudePerPoll 10 uploads five";
    EXPECT_EQ(FilesIn(TransferOutFolder(dave.w)).size(), 3u);

    std::ofstream(TransferOutFolder(dave.w) + "a.ogn.del") << "x";
    dave.w.TeleporterTable[dave.t].pollCountdown = 0;
    InternetExchange(dave.w, dave.t);
    // A single file of another kind in the outbox is enough: the user gets one message, the
    // teleporter goes out of use, and the file itself stays where it was.
    ASSERT_EQ(dave.host.messages.size(), 1u);
    EXPECT_EQ(dave.host.messages[0], "Non ogn file a.ogn.delfound in .  Inbound Teleporter Deleted.");
    EXPECT_EQ(dave.w.TeleporterTable[dave.t].inuse, kFalse);
    EXPECT_TRUE(fs::exists(TransferOutFolder(dave.w) + "a.ogn.del"));
}

// A host whose yields run a second cycle's teleporter poll, as a toolbar click would.
class ReenteringHost : public test::RecordingHost {
  public:
    // Acts only while an exchange is running, so yields at other times, or before a world is set,
    // do nothing.
    void Yield() override {
        if (!w || !w->NetExchangeRunning) return;
        ++reentries;
        // With the count at 0 an exchange is due, so a nested poll that is not held off would
        // start a second one and leave a new count behind. The old value is put back so that the
        // outer exchange goes on undisturbed.
        const int16_t before = w->TeleporterTable[t].pollCountdown;
        w->TeleporterTable[t].pollCountdown = 0;
        PollTeleporters(*w);
        // The second entry did nothing: not even the countdown moved.
        if (w->TeleporterTable[t].pollCountdown != 0) ++changed;
        w->TeleporterTable[t].pollCountdown = before;
    }
    World* w = nullptr;
    int t = 0;
    // A changed of 0 proves something only when reentries is above 0; otherwise no second entry
    // was ever tried.
    int reentries = 0;
    int changed = 0;
};

TEST_F(InternetExchangeTest, TheFirstExchangeRunsOnThe201stCycleAndIsNotEnteredTwice) {
    Copy frank("Frank", server.url());
    ReenteringHost host;
    host.w = &frank.w;
    host.t = frank.t;
    frank.w.host = &host;
    // Two hundred polls take the count from 200 to 0 without an exchange, and the next one finds 0
    // and runs it. The missing report after the loop and its presence after one more poll pin down
    // the exact cycle.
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

// An organism file that does not load, met by an inbound folder's poll and by the internet
// inbox: reported once and moved aside, then left alone by later polls.
TEST_F(InternetExchangeTest, AnUnloadableOrganismIsSetAsideOnceByBothPolls) {
    for (const bool internet : {false, true}) {
        SCOPED_TRACE(internet ? "internet inbox" : "inbound folder");
        Copy copy("Gina", server.url());
        test::TempDir inbound;
        std::string folder = TransferInFolder(copy.w);
        if (internet) {
            // The file starts on the server and not in the inbox, so the first poll has to
            // download it before it can fail to load it.
            server.Write("/F1/rude/broken.ogn", "not an organism");
        } else {
            // The internet teleporter is turned into an inbound one that reads a folder of its
            // own. From here on, folder names the place where the file should be found and set
            // aside in either case.
            copy.w.TeleporterTable[copy.t].internet = kFalse;
            copy.w.TeleporterTable[copy.t].inbound = kTrue;
            copy.w.TeleporterTable[copy.t].path = inbound.path();
            copy.w.TeleporterTable[copy.t].pollCycles = 0;
            folder = inbound.path() + "/";
            std::ofstream(folder + "broken.ogn") << "not an organism";
        }
        // The first poll meets the file and the other two must pass it by. The countdown is reset
        // each time because an internet exchange would otherwise not be due again for at least 100
        // cycles.
        for (int poll = 0; poll < 3; ++poll) {
            copy.w.TeleporterTable[copy.t].pollCountdown = 0;
            PollTeleporters(copy.w);
        }
        EXPECT_FALSE(fs::exists(folder + "broken.ogn"));
        EXPECT_EQ(Slurp(folder + "unloadable/broken.ogn"), "not an organism") << "kept, not deleted";
        int reports = 0;
        for (const std::string& line : copy.host.log)
            reports += line.find("broken.ogn") != std::string::npos;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(copy.w.TeleporterTable[copy.t].numReceived, 0);
        EXPECT_EQ(copy.Robots(), 0);
    }
}

// Where every organism of the copies is: fields, outboxes, inboxes and the server's organism
// folder, each species name being one organism. Copies held unconfirmed are listed apart.
struct Census {
    // Both maps go from a species name to the places where it was found, so a doubled organism has
    // two entries and a lost one has no key at all.
    std::map<std::string, std::vector<std::string>> places, held;
    std::vector<std::string> strays; // files that are no organism, or were set aside
    // Held copies are left out on purpose. If Ann1.txt were both in a field and on the server its
    // count would be 2, and if it were lost it would be missing; either way the map differs from
    // the expected one.
    std::map<std::string, int> Counts() const {
        std::map<std::string, int> c;
        for (const auto& [species, where] : places)
            c[species] = int(where.size());
        return c;
    }
};

// Loads every organism file to learn which species it holds, since the name of the file does not
// say so. Files that do not load become strays, which the fault test allows in no state.
Census TakeCensus(const std::vector<Copy*>& copies, const test::FtpServer& server) {
    Census census;
    auto file = [&](const fs::path& path, std::map<std::string, std::vector<std::string>>& into) {
        // Each file gets a throwaway world with its own host, so taking the census adds no robots
        // to the copies and no lines to their logs.
        World scratch;
        test::UseDefaults(scratch);
        test::RecordingHost quiet;
        scratch.host = &quiet;
        const int n = LoadOrganismFile(scratch, path.string(), -1, -1);
        if (n > 0)
            into[scratch.R(n).speciesName].push_back(path.string());
        else
            census.strays.push_back(path.string());
    };
    // Outboxes and inboxes are searched for ".ogn" files only, so ".del" files left by a download
    // are not counted as second copies. The "unconfirmed" folders are read whole, whatever the
    // files are called.
    for (Copy* c : copies) {
        for (int n = 1; n <= c->w.HighestRobot; ++n)
            if (c->w.InUse(n)) census.places[c->w.R(n).speciesName].push_back(c->w.NetNickname + "'s field");
        for (const std::string& folder : {TransferOutFolder(c->w), TransferInFolder(c->w)})
            for (const fs::path& f : FilesIn(folder))
                if (f.extension() == ".ogn") file(f, census.places);
        for (const std::string& folder :
             {TransferInFolder(c->w) + "unconfirmed/", TransferOutFolder(c->w) + "unconfirmed/"})
            for (const fs::path& f : FilesIn(folder))
                file(f, census.held);
        for (const fs::path& f : FilesIn(TransferInFolder(c->w) + "unloadable/"))
            census.strays.push_back(f.string());
    }
    // Organism files, and the files a simulation has renamed to take them.
    for (const fs::path& f : FilesIn(server.root() + "/F1/rude"))
        if (f.extension() == ".ogn" || f.extension() == ".taken") file(f, census.places);
    return census;
}

std::string Show(const Census& c) {
    std::string out;
    for (const auto& [species, where] : c.places)
        for (const std::string& p : where)
            out += species + " in " + p + "\n";
    for (const auto& [species, where] : c.held)
        for (const std::string& p : where)
            out += species + " held in " + p + "\n";
    return out;
}

class ExchangeUnderFaults : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { BuildSysvarTable(); }
};

// Two or three simulations pass organisms around through a server that misbehaves in each way
// it knows and is restarted after each fault. Afterwards every organism is in exactly one place,
// and a simulation that has left is no longer counted by the others.
TEST_P(ExchangeUnderFaults, EveryOrganismExistsOnceAndALeaverIsNotCounted) {
    // The parameter must not exceed 3, the number of nicknames listed below.
    const int sims = GetParam();
    test::FtpServer server;
    ASSERT_TRUE(server.running());
    const char* nicknames[] = {"Ann", "Ben", "Cat"};
    // A Copy gives its world pointers to its own members and therefore must stay at one address.
    // The unique_ptr keeps it there while the vector grows.
    std::vector<std::unique_ptr<Copy>> owned;
    std::vector<Copy*> copies;
    std::map<std::string, int> expected;
    for (int i = 0; i < sims; ++i) {
        owned.push_back(std::make_unique<Copy>(nicknames[i], server.url(), uint32_t(11 + i)));
        copies.push_back(owned.back().get());
        // Names such as Ann1.txt to Ann3.txt are unique across all simulations, which is what lets
        // the census treat a species as one organism.
        for (int k = 1; k <= 3; ++k) {
            const std::string species = std::string(nicknames[i]) + std::to_string(k) + ".txt";
            copies.back()->Make(species);
            expected[species] = 1;
        }
    }
    // Every robot of a field goes back out, so that each round moves organisms both ways.
    auto sendAll = [&] {
        // An exchange cut short can leave netAccepting off and the budget without its refill. Both
        // are set again here, because Send expects each robot to leave the field.
        for (Copy* c : copies) {
            Teleporter& tp = c->w.TeleporterTable[c->t];
            tp.netAccepting = kTrue;
            tp.sendBudget = 9;
            for (int n = 1; n <= c->w.HighestRobot; ++n)
                if (c->w.InUse(n)) c->Send(n);
        }
    };
    // The copies take turns, so a later one can receive in this round what an earlier one has just
    // uploaded, while the first has to wait for the next round to get anything from the others.
    auto round = [&] {
        for (Copy* c : copies)
            c->Exchange();
    };
    // Right after a fault a copy may wait unconfirmed: the organism is then in at most one
    // place and held copies cover the rest. After a restart everything is settled.
    auto check = [&](const std::string& after, bool settled) {
        SCOPED_TRACE("after " + after);
        const Census census = TakeCensus(copies, server);
        EXPECT_TRUE(census.strays.empty()) << census.strays.front();
        if (settled) {
            EXPECT_EQ(census.Counts(), expected) << Show(census);
            EXPECT_TRUE(census.held.empty()) << Show(census);
            return;
        }
        // An organism on the server with a copy held beside it gives placed 1 and held 1, and one
        // whose server file is gone while the copy waits gives 0 and 1; both pass. Two places fail
        // the first check, and neither place nor held copy fails the second.
        for (const auto& [species, one] : expected) {
            const auto p = census.places.find(species);
            const size_t placed = p == census.places.end() ? 0 : p->second.size();
            const size_t held = census.held.count(species) ? census.held.at(species).size() : 0;
            EXPECT_LE(placed, 1u) << species << "\n" << Show(census);
            EXPECT_GE(placed + held, 1u) << species << "\n" << Show(census);
        }
    };
    for (const char* fault : {"refuse-dele", "die-retr", "die-stor", "lose-dele-reply", "die-at-dele",
                              "die-after-dele", "die-after-rnto"}) {
        SCOPED_TRACE(fault);
        server.Restart(fault);
        ASSERT_TRUE(server.running());
        sendAll();
        round();
        // Without this check a fault that never struck would pass as an ordinary round. It covers
        // the faults that bring the server down, since only those can be seen by asking whether it
        // has ended.
        if (std::string(fault).rfind("die-", 0) == 0) {
            EXPECT_TRUE(server.Ended()) << "the fault struck";
        }
        check(std::string(fault) + " struck", false);
        // The server now runs without a fault. Two rounds are given so that each copy gets a turn
        // after all the others have had theirs, and only then must nothing be held any more.
        server.Restart();
        round();
        round();
        check(std::string(fault) + " and a restart", true);
    }

    // The first simulation leaves; the others' next exchange no longer counts it.
    Copy& leaver = *copies[0];
    // Internet mode is already off when the simulation leaves, and its report must still disappear
    // from the server.
    leaver.w.NetModeOn = kFalse;
    FtpLeaveServer(leaver.w);
    EXPECT_FALSE(server.Exists("/F1/pop/Ann.pop"));
    // Earlier rounds have already brought Ann's report into the other transfer folders, and it is
    // recent enough to count. Reading sims - 1 reports therefore needs the local copy to go as
    // well as the one on the server.
    for (size_t i = 1; i < copies.size(); ++i) {
        copies[i]->Exchange();
        ReadAllPopulationFiles(copies[i]->w);
        EXPECT_EQ(copies[i]->w.NetSimCount, sims - 1);
        for (int s = 1; s <= copies[i]->w.NetSimCount; ++s)
            EXPECT_NE(copies[i]->w.NetSimTable[s].label, "Ann");
    }
}

// The function names the runs 2Simulations and 3Simulations; gtest requires such names to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Simulations, ExchangeUnderFaults, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "Simulations";
                         });

TEST(ReportFreshness, NeighbouringHoursAreFresh) {
    struct Case {
        int file, now;
        bool fresh;
    };
    // The arguments are hours of the day and the distance wraps at midnight: 23 and 0 are one hour
    // apart and fresh, 0 and 2 are two apart and stale.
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
        // The temporary stream is closed at the end of this statement. Were it still open, its
        // later flush would overwrite the file time set next.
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
    // One real report supplies the bytes for all the files, so Fresh and Old differ only in age. A
    // minute ago is the same or the previous hour, and both count as fresh at whatever time the
    // test runs.
    write("Fresh.pop", report, now - 60);
    write("Old.pop", report, now - 3 * 3600);
    write("Old.pop.del", "tmp", now - 3 * 3600);
    // Its time is current, so this report can only be passed over for its content, which is cut
    // off after nine bytes.
    write("Broken.pop", report.substr(0, 9), now);
    server.Write("/F1/pop/Old.pop", report);
    server.Write("/F1/pop/Old.pop.del", "tmp");

    // The same now that dated the files is passed in, so their ages do not depend on how long the
    // test has taken.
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
    // tm_year counts from 1900 and tm_mon from 0, so month 2 has to print as 03. The single digits
    // show that every field is padded to two places.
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
    // The nickname becomes the file name of the report. A blank in it is allowed, but a name that
    // would lead out of the folder, or an empty one, gives an empty path.
    w.NetNickname = "Newbie 42";
    EXPECT_EQ(OwnPopulationReportPath(w), "/data/Transfers/F1/Newbie 42.pop");
    w.NetNickname = "../x";
    EXPECT_EQ(OwnPopulationReportPath(w), "");
    w.NetNickname = "";
    EXPECT_EQ(OwnPopulationReportPath(w), "");
}

// The program may live in a folder whose name is outside ASCII: MainDir holds it as code-page
// text, the transfer folders are where the file system has them, and the own report is written
// there and read back.
TEST(OwnReport, AProgramFolderOutsideAsciiKeepsItsTransfers) {
    test::TempDir dir;
    World w;
    test::UseDefaults(w, 1);
    // The literal is split because a hex escape takes in every hex digit after it, and the f and e
    // of "fer" would be read as part of it. MainDir holds the letter as the single byte e4, while
    // the folder on disk uses its two UTF-8 bytes, c3 a4.
    const std::string folder = dir.path() + "/K\xe4"
                                            "fer";
    w.MainDir = folder;
    w.NetNickname = "Newbie 42";
    EXPECT_EQ(TransferFolder(w), dir.path() + "/K\xc3\xa4"
                                              "fer/Transfers/F1/");
    fs::create_directories(TransferInFolder(w));
    // No FTP client is set in this world, so the one simulation counted below can only come from
    // the report written here and read back from the same folder.
    RefreshInternetPopulations(w);
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "K\xc3\xa4"
                                                  "fer/Transfers/F1/Newbie 42.pop"));
    EXPECT_EQ(w.NetSimCount, 1);
}

} // namespace
} // namespace ostrel
