// A process killed in the middle of a save leaves the last good file loadable: a child saves in
// a loop, is killed after a random short delay, and the parent loads what is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "engine/world.h"
#include "net/league_table_file.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

class KilledSave : public ::testing::Test {
  protected:
    void SetUp() override {
        Prepare(w);
        test::FillWorldTables(w);
        // Enough robots that a simulation save takes a while to write.
        for (int k = 1; k <= 300; ++k)
            test::AddStoredRobot(w, k);
        fs::create_directories(dir.path() + "/Leagues/killedleague");
        test::WriteBytes(dir.path() + "/Leagues/killedleague/bot.txt",
                         "cond\r\nstart\r\n10 .up store\r\nstop\r\n");
    }
    void Prepare(World& x) {
        test::UseDefaults(x);
        x.MainDir = dir.path();
        x.host = &host;
    }
    // The changing value the save of round `i` writes into each kind of file.
    void Mark(int i) {
        w.A().TotalCycles = i;
        w.settings.pending.UserSeedNumber = i;
        SetLeagueEntrant(w, LeagueFolder(w, "killed") + "\\bot.txt", 0, " 'round " + std::to_string(i));
    }

    // Saves with `save` once in this process, then in a child that saves in a loop until it is
    // killed after a random delay; the file left must load with `load` and hold a round that the
    // child reached. Several kills, bounded.
    void KillWhileSaving(const char* what, const std::function<bool(int)>& save,
                         const std::function<int(World&)>& load) {
        Mark(0);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(save(0)) << what << ": " << w.StorageError;
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        // Up to a few saves' time: most kills land inside a save, some after a finished one.
        std::mt19937 rng(std::random_device{}());
        std::uniform_int_distribution<int> delayUs(50, 50 + 4 * int(took.count()));
        int lastSeen = 0;
        for (int kill = 0; kill < 8; ++kill) {
            const int first = (kill + 1) * 100000;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int i = first; i < first + 100000; ++i) {
                    Mark(i);
                    if (!save(i)) _exit(2);
                }
                _exit(0);
            }
            const int delay = delayUs(rng);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << what << ": a save failed";

            World back;
            Prepare(back);
            const int round = load(back);
            ASSERT_GE(round, 0) << what << " after a kill at " << delay << " us: " << back.StorageError;
            // The file is the one saved before this child, or one the child finished.
            EXPECT_TRUE(round == lastSeen || (round >= first && round < first + 100000))
                << what << ": round " << round;
            lastSeen = round;
        }
    }

    test::TempDir dir;
    test::ScriptedHost host;
    World w;
};

TEST_F(KilledSave, ASimulationFileStaysLoadable) {
    const std::string file = dir.path() + "/killed.sim";
    KillWhileSaving(
        "simulation", [&](int) { return SaveSimulationFile(w, file); },
        [&](World& back) { return LoadSimulationFile(back, file) ? back.A().TotalCycles : -1; });
}

TEST_F(KilledSave, ASettingsFileStaysLoadable) {
    const std::string file = dir.path() + "/killed.set";
    KillWhileSaving(
        "settings", [&](int) { return savesett(w, file); },
        [&](World& back) {
            back.settings.pending.UserSeedNumber = -1;
            return ReadSett(back, file) == SettingsRead::Read ? back.settings.pending.UserSeedNumber : -1;
        });
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(KilledSave, ALeagueTableStaysLoadable) {
    KillWhileSaving(
        "league table", [&](int) { return SaveLeagueTable(w, "killed") == 0; },
        [&](World& back) {
            if (LoadLeagueTable(back, "killed") != 0) return -1;
            const std::string& c = back.LeagueTable[0].SpareComment;
            const size_t at = c.find("round ");
            return at == std::string::npos ? -1 : std::atoi(c.c_str() + at + 6);
        });
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
} // namespace ostrel
