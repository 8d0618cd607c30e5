/*
 * Checks the teleporter table, the choice of robots a teleporter catches, the ways it sends them
 * on, and its own drift over the field. Teleporters sit in a table counted from 1 and are named by
 * index, so deleting one moves the later ones down and changes their indices. Most tests place a
 * teleporter at a known spot, put a robot on its catching point, call TeleportRobot and read the
 * counter, the random draws and what the host recorded. Those draws matter because a jump uses
 * them and a robot left alone must not.
 */
#include <gtest/gtest.h>

#include "engine/numeric.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "support/recording_host.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using test::RecordingHost;

// The slot comes from AllocateRobotSlot, but the robot counts as present only after inuse is set
// here. The species name appears in the host's log line.
int AddRobot(World& w, float x, float y, float radius = 50) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    w.R(n).pos = VecMake(x, y);
    w.R(n).radius = radius;
    w.R(n).speciesName = "alga.txt";
    return n;
}

// A teleporter of width 400 whose catching point is (1000, 1000).
int Place(World& w) {
    w.TeleporterSize = 400;
    int k = NewTeleporter(w, false, false, 400, false);
    Teleporter& t = w.TeleporterTable[k];
    // NewTeleporter draws a random position, so size, position and centre are overwritten to make
    // the geometry exact.
    t.width = 400;
    t.height = 400;
    t.pos = VecMake(800, 880);
    t.center = VecMake(1000, 1000);
    // All three kinds of robot are let through, so a test about filters only has to switch one
    // off.
    t.teleportVeggies = t.teleportCorpses = t.teleportHeterotrophs = -1;
    return k;
}

TEST(Teleporters, TableLimitsAndDeletion) {
    World w;
    test::UseDefaults(w);
    w.TeleporterSize = 500;
    for (int i = 1; i <= 10; ++i) {
        int k = NewTeleporter(w, false, true, 500, false);
        ASSERT_EQ(k, i);
        // Each teleporter carries a mark of 100 times its index, so a shift in the table can be
        // followed.
        w.TeleporterTable[k].numTeleported = 100 * i;
    }
    // The table holds ten. When it is full, the result is -1 and the count stays.
    EXPECT_EQ(NewTeleporter(w, false, true, 500, false), -1);
    EXPECT_EQ(w.TeleporterCount, 10);
    DeleteTeleporter(w, 11); // outside 1..count: ignored
    DeleteTeleporter(w, 0);
    EXPECT_EQ(w.TeleporterCount, 10);
    DeleteTeleporter(w, 2);
    EXPECT_EQ(w.TeleporterCount, 9);
    // Former teleporter 3 now sits in slot 2 and former 10 in slot 9, which leaves slot 10 free.
    EXPECT_EQ(w.TeleporterTable[2].numTeleported, 300);
    EXPECT_EQ(w.TeleporterTable[9].numTeleported, 1000);
    EXPECT_EQ(w.TeleporterTable[10].inuse, 0);
    DeleteAllTeleporters(w);
    EXPECT_EQ(w.TeleporterCount, 0);
}

TEST(Teleporters, NewTeleporterShapeAndDraws) {
    World w;
    test::UseDefaults(w);
    // This size, not the height of 800 passed below, sets the margins for the position: 1000 high
    // and 750 wide. The draws give 0.5 x 15251 = 7625.5, cut to 7625, and 0.25 x 11001 = 2750.25,
    // cut to 2750.
    w.TeleporterSize = 1000;
    // x = Int(0.5 * (16000 - 750 + 1)), y = Int(0.25 * (12000 - 1000 + 1)).
    w.rng.Script({0.5f, 0.25f});
    int k = NewTeleporter(w, true, false, 800, false);
    const Teleporter& t = w.TeleporterTable[k];
    EXPECT_FLOAT_EQ(t.pos.x, 7625);
    EXPECT_FLOAT_EQ(t.pos.y, 2750);
    // The width is three quarters of the height: 800 x 0.75 = 600.
    EXPECT_FLOAT_EQ(t.width, 600);
    EXPECT_FLOAT_EQ(t.height, 800);
    EXPECT_EQ(t.color, 0xFFFFFF);
    EXPECT_EQ(t.inbound, -1);
    EXPECT_EQ(t.driftX, -1);
}

TEST(Teleporters, CatchingCircleEdge) {
    World w;
    test::UseDefaults(w);
    int k = Place(w);
    // The limit is half the width plus the robot's radius, 200 + 50 = 250, and a robot at exactly
    // that distance is not caught.
    int inside = AddRobot(w, 1000 + 249.9f, 1000);
    int outside = AddRobot(w, 1000 + 250, 1000);
    EXPECT_TRUE(RobotInTeleporter(w, inside, k));
    EXPECT_FALSE(RobotInTeleporter(w, outside, k));
}

TEST(Teleporters, JumpWithinTheFieldAndFilters) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    int k = Place(w);
    w.TeleporterTable[k].intrasim = -1;
    w.TeleporterTable[k].teleportVeggies = 0;
    int veg = AddRobot(w, 1000, 1000);
    w.R(veg).veg = -1;
    // Taken after setup, because Place and its NewTeleporter draw numbers too.
    uint64_t before = w.rng.Draws();
    TeleportRobot(w, veg);
    EXPECT_EQ(w.rng.Draws(), before); // filtered: left alone
    EXPECT_EQ(w.TeleporterTable[k].numTeleported, 0);
    int bot = AddRobot(w, 1000, 1000);
    TeleportRobot(w, bot);
    // The jump takes two draws, and the vegetable before it took none.
    EXPECT_EQ(w.rng.Draws() - before, 2u);
    EXPECT_EQ(w.TeleporterTable[k].numTeleported, 1);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], "alga.txt teleported within sim.");
}

TEST(Teleporters, InternetTeleporterWithoutPeersJumpsAndDoesNotCount) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    int k = Place(w);
    w.TeleporterTable[k].internet = -1;
    // With no peer accepting, the robot jumps within the field as in an ordinary teleporter. The
    // jump is logged, but numTeleported stays at 0.
    w.TeleporterTable[k].netAccepting = 0;
    int bot = AddRobot(w, 1000, 1000);
    TeleportRobot(w, bot);
    EXPECT_EQ(w.TeleporterTable[k].numTeleported, 0);
    EXPECT_EQ(host.log.size(), 1u);
}

TEST(Teleporters, FailedOutboundSaveKeepsTheOrganismAndIsReportedOnce) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    test::TempDir dir;
    int k = Place(w);
    w.TeleporterTable[k].outbound = -1;
    // The folder does not exist, so saving the organism fails. The robot must then stay in the
    // world, as no file holds it.
    w.TeleporterTable[k].path = dir.path() + "/no/such/folder";
    int bot = AddRobot(w, 1000, 1000);
    TeleportRobot(w, bot);
    // The second attempt fails as well but adds no message, since this teleporter has already
    // shown its notice.
    TeleportRobot(w, bot);
    EXPECT_TRUE(w.InUse(bot));
    EXPECT_EQ(w.TeleporterTable[k].numTeleported, 0);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST(Teleporters, EachTeleporterReportsItsOwnFailedSaves) {
    World w;
    test::UseDefaults(w);
    RecordingHost host;
    w.host = &host;
    test::TempDir dir;
    const std::string nowhere = dir.path() + "/no/such/folder";
    // Every teleporter made here lies at the same spot, so the one robot is caught by all of them
    // and each call can fail at several teleporters.
    auto outbound = [&] {
        int k = Place(w);
        w.TeleporterTable[k].outbound = -1;
        w.TeleporterTable[k].path = nowhere;
        return k;
    };
    int bot = AddRobot(w, 1000, 1000);
    // The returned index is checked because the steps below depend on which slot each teleporter
    // takes.
    ASSERT_EQ(outbound(), 1);
    TeleportRobot(w, bot);
    ASSERT_EQ(host.messages.size(), 1u);

    // A teleporter made later in the same slot has shown nothing yet.
    DeleteTeleporter(w, 1);
    ASSERT_EQ(outbound(), 1);
    TeleportRobot(w, bot);
    EXPECT_EQ(host.messages.size(), 2u);

    // Deleting an earlier teleporter moves the notice along with the one that showed it.
    ASSERT_EQ(outbound(), 2);
    TeleportRobot(w, bot); // teleporter 1 has shown its notice, teleporter 2 shows its own
    ASSERT_EQ(host.messages.size(), 3u);
    DeleteTeleporter(w, 1);
    TeleportRobot(w, bot); // the former teleporter 2, now in slot 1
    // The count stays at 3: the notice was shown by this teleporter while it was in slot 2, and
    // the mark moved down with it.
    EXPECT_EQ(host.messages.size(), 3u);
    ASSERT_EQ(outbound(), 2);
    TeleportRobot(w, bot);
    // Slot 2 had shown a notice before, but its new teleporter has not, so exactly one message is
    // added.
    EXPECT_EQ(host.messages.size(), 4u);

    // A new start without teleporters, then a new one.
    DeleteAllTeleporters(w);
    ASSERT_EQ(outbound(), 1);
    TeleportRobot(w, bot);
    EXPECT_EQ(host.messages.size(), 5u);
    EXPECT_TRUE(w.InUse(bot));
}

TEST(Teleporters, OutboundNameIsBare) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 126 becomes 26 and 11 becomes 12. Each
    // part has two digits, then come the species name, the two numbers 3 and 12 run together, and
    // the extension.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    EXPECT_EQ(OutboundOrganismName("alga.txt", 3, 12, when), "261221090507alga.txt312.ogn");
    // The species name becomes part of a file name, so separators and parent steps must not
    // survive in it and lead out of the folder.
    std::string name = OutboundOrganismName("../../etc/x", 1, 1, when);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
}

TEST(Teleporters, DriftCapAndBounce) {
    World w;
    test::UseDefaults(w);
    w.A().MaxVelocity = 60;
    int k = Place(w);
    // The drift is random, so the cap is checked over many updates. It is a quarter of
    // MaxVelocity, 60 / 4 = 15, with a little room for float rounding.
    for (int i = 0; i < 5000; ++i) {
        UpdateTeleporters(w);
        ASSERT_LE(VecLengthOf(w.TeleporterTable[k].vel), 15.001f);
    }
    Teleporter& t = w.TeleporterTable[k];
    t.pos = VecMake(-10, 500);
    t.vel = VecMake(-5, 0);
    t.driftX = 0; // one flag only: the velocity may change, the position does not
    TeleporterMove(w, k);
    EXPECT_FLOAT_EQ(t.pos.x, -10);
    // At an edge the speed is set, not mirrored: -5 becomes a tenth of MaxVelocity, 6, pointing
    // back into the field.
    EXPECT_FLOAT_EQ(t.vel.x, 6);
    // The right side counts here: 15900 + 400 lies past 16000, so the velocity turns to -6.
    t.pos = VecMake(15900, 500);
    TeleporterMove(w, k);
    EXPECT_FLOAT_EQ(t.vel.x, -6);
    w.A().WrapLeftRight = -1;
    t.pos = VecMake(-10, 500);
    TeleporterMove(w, k);
    // With wrapping on, the teleporter reappears at the other side, moved by the field's width
    // less its own: -10 + 15600 = 15590.
    EXPECT_FLOAT_EQ(t.pos.x, -10 + 16000 - 400);
}

TEST(Teleporters, AtPoint) {
    World w;
    test::UseDefaults(w);
    Place(w);
    int j = Place(w);
    // Moved away from the first one, so each point below can match only one teleporter. The result
    // is its index, or 0 where there is none.
    w.TeleporterTable[j].pos = VecMake(0, 0);
    EXPECT_EQ(TeleporterAtPoint(w, 800, 880), 1); // edges included
    EXPECT_EQ(TeleporterAtPoint(w, 10, 10), 2);
    EXPECT_EQ(TeleporterAtPoint(w, 5000, 5000), 0);
}

} // namespace
} // namespace ostrel
