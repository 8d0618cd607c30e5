#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/teleporters.h"
#include "engine/world.h"
#include "net/teleporter_poll.h"
#include "support/recording_host.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using test::RecordingHost;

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
    w.TeleporterTable[k].pollCountdown = 2;
    std::ofstream(dir.path() + "/broken.ogn") << "not an organism";
    PollTeleporters(w);
    PollTeleporters(w);
    EXPECT_EQ(w.TeleporterTable[k].pollCountdown, 0);
    EXPECT_TRUE(host.log.empty());
    PollTeleporters(w); // polls and restarts the countdown
    EXPECT_EQ(w.TeleporterTable[k].pollCountdown, 3);
    // A file that does not load stays, is logged, and is not counted.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/broken.ogn"));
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
    EXPECT_EQ(host.messages[0], "Non ogn file notes.txtfound in " + dir.path() + ".  Inbound Teleporter Deleted.");
    EXPECT_EQ(w.TeleporterTable[k].inuse, 0);
    EXPECT_EQ(w.TeleporterCount, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/notes.txt"));
}

} // namespace
} // namespace ostrel
