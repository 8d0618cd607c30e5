/*
 * Drives PollTeleporters over a temporary folder and checks what becomes of the files there: an
 * organism that loads joins the world and its file goes, one that does not load is set aside, and
 * a file of another kind ends the teleporter. Inbound builds the receiving end for the tests. The
 * last test first sends a robot out with TeleportRobot, so the file it reads back is one the
 * program wrote itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/teleporters.h"
#include "engine/world.h"
#include "net/teleporter_poll.h"
#include "storage/code_page.h"
#include "support/recording_host.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using test::RecordingHost;

// Returns the index into TeleporterTable. The countdown is left as NewTeleporter set it, and the
// tests that do not change it get their poll on the first call.
int Inbound(World& w, const std::string& path) {
    w.TeleporterSize = 400;
    int k = NewTeleporter(w, true, false, 400, false);
    w.TeleporterTable[k].path = path;
    w.TeleporterTable[k].pollCycles = 3;
    w.TeleporterTable[k].rudePerPoll = 5;
    return k;
}

TEST(InboundFolder, CountsDownThenPolls) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    test::TempDir dir;
    int k = Inbound(w, dir.path());
    // From 2, the first two calls only count down to 0; the third finds 0, polls and sets it back
    // to pollCycles, which is 3.
    w.TeleporterTable[k].pollCountdown = 2;
    std::ofstream(dir.path() + "/broken.ogn") << "not an organism";
    PollTeleporters(w);
    PollTeleporters(w);
    EXPECT_EQ(w.TeleporterTable[k].pollCountdown, 0);
    EXPECT_TRUE(host.log.empty());
    PollTeleporters(w); // polls and restarts the countdown
    EXPECT_EQ(w.TeleporterTable[k].pollCountdown, 3);
    // A file that does not load is logged, set aside and not counted.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/broken.ogn"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/unloadable/broken.ogn"));
    EXPECT_EQ(w.TeleporterTable[k].numReceived, 0);
    ASSERT_EQ(host.log.size(), 1u);
}

TEST(InboundFolder, ForeignFileStopsTheTeleporter) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    test::TempDir dir;
    int k = Inbound(w, dir.path());
    std::ofstream(dir.path() + "/notes.txt") << "hello";
    PollTeleporters(w);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Non ogn file notes.txtfound in " + dir.path() + ".  Inbound Teleporter Deleted.");
    // Stopping the teleporter clears inuse, but the count stays at 1 and the foreign file stays
    // where it was.
    EXPECT_EQ(w.TeleporterTable[k].inuse, 0);
    EXPECT_EQ(w.TeleporterCount, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/notes.txt"));
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// A species name outside ASCII leaves under its UTF-8 file name and comes back under its own.
TEST(InboundFolder, OrganismSentOutComesBackIn) {
    for (const std::string species : {"traveller.txt", "K\xE4"
                                                       "fer.txt"}) {
        SCOPED_TRACE(species);
        World w;
        test::UseDefaults(w);
        RecordingHost host;
        w.host = &host;
        test::TempDir dir;
        // An outbound teleporter catching at (1000, 1000).
        w.TeleporterSize = 400;
        int out = NewTeleporter(w, false, true, 400, false);
        Teleporter& t = w.TeleporterTable[out];
        t.path = dir.path();
        t.width = t.height = 400;
        t.center = VecMake(1000, 1000);
        t.teleportVeggies = t.teleportCorpses = t.teleportHeterotrophs = -1;
        int n = AllocateRobotSlot(w);
        Robot& r = w.R(n);
        r.inuse = -1;
        r.pos = VecMake(1000, 1000);
        r.radius = 60;
        r.body = 1000;
        r.nrg = 777;
        r.speciesName = species;
        // dnalen is the position of the end token, 2 here, not the number of tokens.
        r.dna = {DnaToken{}, DnaToken{0, 5}, kEndToken};
        r.dnalen = 2;
        TeleportRobot(w, n);
        // The sender's slot must be free, or the search below could find a robot that never left.
        EXPECT_FALSE(w.InUse(n));
        EXPECT_EQ(w.TeleporterTable[out].numTeleported, 1);
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            ++files;
            EXPECT_EQ(e.path().extension(), ".ogn");
            EXPECT_NE(e.path().filename().string().find(Cp1252ToUtf8(species) + "11.ogn"), std::string::npos);
        }
        ASSERT_EQ(files, 1);

        int in = Inbound(w, dir.path());
        // A place well away from the sending one, with unequal sides: the robot arrives at 5000 +
        // 300 / 2 = 5150 and 6000 + 600 / 3 = 6200.
        w.TeleporterTable[in].pos = VecMake(5000, 6000);
        w.TeleporterTable[in].width = 300;
        w.TeleporterTable[in].height = 600;
        PollTeleporters(w);
        EXPECT_EQ(w.TeleporterTable[in].numReceived, 1);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        int back = 0;
        for (int k = 1; k <= w.HighestRobot; ++k)
            if (w.InUse(k) && w.R(k).speciesName == species) back = k;
        ASSERT_GT(back, 0);
        EXPECT_FLOAT_EQ(w.R(back).nrg, 777);
        EXPECT_FLOAT_EQ(w.R(back).pos.x, 5150);
        EXPECT_FLOAT_EQ(w.R(back).pos.y, 6200);
    }
}

} // namespace
} // namespace ostrel
