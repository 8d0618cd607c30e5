/*
 * Drives the simulation from timer ticks instead of a blocking loop, and saves and thins it out on
 * the side. RunStack holds one entry per nested run loop: EnterRunLoop pushes, HandleRestart pops,
 * and an empty stack tells the timer to stop. A pass runs deferred work, then a cycle, then the
 * restart check, and only then the drawing, details and graphs. A step that throws either loses
 * just its own work or goes to FatalError, which empties the stack and tables so later ticks find
 * nothing to run. The one-second and autosave ticks work on the same World under their own on/off
 * flags.
 */
#include "engine/run_loop.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/cycle.h"
#include "engine/graph_feed.h"
#include "engine/lineage.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"
#include "storage/code_page.h"
#include "storage/organism_file.h"
#include "storage/paths.h"
#include "storage/simulation_file.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {
// The second remainder brings a negative value into 0..9, so it can index the ring: -1 gives -1 +
// 10 = 9.
int Mod10(int64_t v) {
    return static_cast<int>(((v % 10) + 10) % 10);
}

// Runs one step of a pass; with errors ignored an error abandons only that step. Returns
// false when the fatal-error path ran.
template <typename F> bool Guarded(World& w, F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        // With errors ignored the result is still true, so the pass goes on to its next step;
        // whatever the failed step had already changed stays changed.
        if (w.ignoreerror == -1) return true;
        FatalError(w, e.what());
    } catch (...) {
        if (w.ignoreerror == -1) return true;
        FatalError(w, "Unknown error");
    }
    return false;
}

// A restart request: "Start new" starts again, while the request comes back; any other
// loop returns to its command and the loop below it, if any, resumes.
void HandleRestart(World& w) {
    // The caller must have checked that the stack is not empty, since back() on an empty one is
    // undefined.
    if (static_cast<RunOrigin>(w.RunStack.back()) == RunOrigin::StartNew) {
        // The flag is cleared before StartSimul runs, so a request raised during the new start is
        // seen by the next round of this loop.
        while (w.RestartPending) {
            w.RestartPending = kFalse;
            // StartSimul enters a loop of its own: it takes the place of this one.
            w.RunStack.pop_back();
            StartSimul(w, RunOrigin::StartNew);
        }
    } else {
        w.RunStack.pop_back();
    }
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// The folder of an autosave is made when missing, right before the write.
void MakeFolderOf(const World& w, const std::string& file) {
    std::error_code ec;
    fs::create_directories(fs::path(OpenablePath(file, w.MainDir)).parent_path(), ec);
}

// A failed autosave is told once for its kind; the run goes on either way.
void ReportAutoSaveFailure(World& w, bool saved, bool& reported, const std::string& what) {
    // A success rearms the message: failures one and two give one message, then a save that works
    // makes the next failure speak again.
    if (saved) reported = false;
    if (saved || reported) return;
    reported = true;
    w.host->Message(
        "The autosave of the " + what + " failed: " + w.StorageError +
            ".  The simulation goes on; later autosaves try again and say nothing until one works.",
        Buttons::Ok);
}
} // namespace

void EnterRunLoop(World& w, RunOrigin origin) {
    w.RunStack.push_back(static_cast<int8_t>(origin));
}

bool RunLoopActive(const World& w) {
    return !w.RunStack.empty();
}

RunPassResult RunLoopPass(World& w) {
    RunPassResult result;
    // A tick that arrives inside a cycle's yield waits: the cycle is still running.
    if (w.CycleRunning) return result;
    // Runs before the stack is examined, so deferred work is carried out even when no loop is
    // left, and its effect on the stack counts in this same pass.
    RunDeferred(w);
    if (w.RunStack.empty()) {
        result.keepRunning = false;
        return result;
    }
    // While paused nothing is computed or drawn, yet keepRunning stays true as long as a loop
    // remains, so the timer keeps coming back.
    if (w.Active) {
        if (!Guarded(w, [&] { w.SecTimerOn = kTrue; })) return {false, 0};
        if (!Guarded(w, [&] { SimulationCycle(w); })) return {false, 0};
        // The stack is tested again because the cycle itself may have changed it. A restart leaves
        // the pass here, so the drawing and graph steps wait for the next pass.
        if (w.RestartPending && !w.RunStack.empty()) {
            HandleRestart(w);
            result.keepRunning = !w.RunStack.empty();
            result.nextDelayMs = w.limitgraphics == -1 ? 67 : 0;
            return result;
        }
        // The early return leaves only the lambda, so having video off counts as success and the
        // details and graphs still get their turn.
        const bool drawn = Guarded(w, [&] {
            if (!w.visualize) return;
            w.host->HideVideoOffNotice();
            if (!w.oneonten || w.A().TotalCycles % 10 == 0) w.host->Redraw();
        });
        if (!drawn) return {false, 0};
        if (!Guarded(w, [&] { w.host->RefreshDetails(w.FocusRobot, false); })) return {false, 0};
        const bool fed = Guarded(w, [&] {
            if (w.A().TotalCycles % ChartIntervalOf(w.A()) == 0) w.host->FeedGraphs();
        });
        if (!fed) return {false, 0};
    }
    result.keepRunning = !w.RunStack.empty();
    // A delay of 67 ms holds the loop to about 15 passes a second (1000 / 67); with 0 the next
    // pass may come at once.
    result.nextDelayMs = w.limitgraphics == -1 ? 67 : 0;
    return result;
}

void FatalError(World& w, const std::string& description) {
    w.host->Message("Error. " + description + ".  Saving sim in saves directory as error.sim", Buttons::Ok);
    // The saver takes stored (code-page) text; the folder checks take the file system's name.
    const fs::path saves = fs::path(Cp1252ToUtf8(w.MainDir)) / "saves";
    for (;;) {
        // Another round follows only when the folder was missing and could then be made. A save
        // that fails although the folder exists ends the attempts, since asking to create it would
        // not help.
        if (SaveSimulationFile(w, w.MainDir + "/saves/error.sim")) break;
        std::error_code ec;
        if (fs::is_directory(saves, ec)) break;
        const Answer a = w.host->Message("Cannot find the Saves Directory to save error.sim.  \n"
                                         "Would you like me to create one?   \n\n"
                                         "If this is a new install, choose OK.",
                                         Buttons::OkCancel);
        if (a != Answer::Ok) {
            w.host->Message("Exiting without saving error.sim.", Buttons::Ok);
            break;
        }
        // A folder that cannot be made would ask for ever.
        if (!fs::create_directories(saves, ec) && !fs::is_directory(saves, ec)) break;
    }
    // Tables and their top indexes are reset together, because loops such as OldestRobot run up to
    // HighestRobot and index the table with it.
    w.RobotTable.clear();
    w.ShotTable.clear();
    w.HighestRobot = 0;
    w.ShotTableTop = 0;
    w.RunStack.clear();
    w.Deferred.clear();
    w.Active = kFalse;
    w.SecTimerOn = kFalse;
    w.AutoSaveTimerOn = kFalse;
    w.host->EndProgram();
}

void OneSecondTick(World& w) {
    if (!w.SecTimerOn) return;
    SimSettings& s = w.A();
    if (s.RunSeconds < INT32_MAX) s.RunSeconds += 1;
    const int64_t sec = s.RunSeconds;
    const int32_t cycles = s.TotalCycles;
    auto& ring = w.CycleRing;
    const int32_t previous = ring[Mod10(sec + 9)];
    // The whole ring is filled on the first second, when the cycle count went backwards, or when
    // it jumped by more than 5000 since the last tick. The difference below then starts from zero
    // instead of mixing two runs.
    if (sec == 1 || cycles < previous || int64_t(cycles) - previous > 5000) ring.fill(cycles);
    ring[Mod10(sec)] = cycles;
    // At second 23 the count goes into slot 3, the previous one was read from slot 2, and slot 4
    // still holds second 14, the oldest entry.
    s.CyclesPerSecond = static_cast<float>(double(int64_t(cycles) - ring[Mod10(sec + 1)]) * 0.1);
    w.host->ShowCycleRate(s.CyclesPerSecond);

    if (s.MutationOscillation) {
        // Phase 0 is the high one. The multiplier is written only at a change of phase, to 1/16 or
        // 16, so a value set in between lasts until the next change.
        if (w.OscillationPhase == 0) {
            if (w.MutCyc > s.OscillationCyclesHigh) {
                w.MutCyc = 0;
                w.OscillationPhase = 1;
                s.MutationMultiplier = 0.0625f;
            }
        } else if (w.MutCyc > s.OscillationCyclesLow) {
            w.MutCyc = 0;
            w.OscillationPhase = 0;
            s.MutationMultiplier = 16;
        }
    }
    if (w.NetModeOn && w.NetTimeout > 0) w.NetTimeout -= 1;
}

void AutoSaveTick(World& w) {
    if (!w.AutoSaveTimerOn) return;
    const std::string folder = w.MainDir + "/autosave/";
    // At least, not equal: lowering the interval below the count must not stop the autosaves.
    if (w.A().AutoSimMinutes > 0) {
        w.AutoSimMinuteCount = static_cast<int16_t>(w.AutoSimMinuteCount + 1);
        if (w.AutoSimMinuteCount >= w.A().AutoSimMinutes) {
            w.AutoSimMinuteCount = 0;
            // The number advances before it is used, and it advances even when the save then
            // fails.
            w.AutoSimNumber = Wrap16(int64_t(w.AutoSimNumber) + 1);
            const int n = w.AutoSimNumber;
            w.SaveWithoutMutations = w.A().SaveWithoutMutations;
            const std::string prefix = folder + w.A().AutoSimPath;
            const std::string file = prefix + std::to_string(n) + ".sim";
            MakeFolderOf(w, file);
            const bool saved = SaveSimulationFile(w, file);
            ReportAutoSaveFailure(w, saved, w.AutoSimFailReported, "simulation");
            // Saving number 11 removes number 1, which leaves 2 to 11, ten files; up to number 10
            // there is nothing to remove.
            if (w.A().KeepLastTenSaves && n > 10) RemoveQuietly(prefix + std::to_string(n - 10) + ".sim");
        }
    }
    if (w.A().AutoRobMinutes > 0) {
        w.AutoRobMinuteCount = static_cast<int16_t>(w.AutoRobMinuteCount + 1);
        if (w.AutoRobMinuteCount >= w.A().AutoRobMinutes) {
            w.AutoRobMinuteCount = 0;
            w.AutoRobNumber = Wrap16(int64_t(w.AutoRobNumber) + 1);
            const int n = w.AutoRobNumber;
            const std::string prefix = folder + w.A().AutoRobPath;
            const int best = fittest(w);
            const std::string file = prefix + std::to_string(n) + ".ogn";
            // With no robot to save the file is skipped, but the minute count and the number have
            // already moved on.
            if (best > 0) {
                MakeFolderOf(w, file);
                const bool saved = SaveOrganismFile(w, file, best);
                ReportAutoSaveFailure(w, saved, w.AutoRobFailReported, "fittest organism");
            }
            if (w.A().KeepLastTenRude && n > 10) RemoveQuietly(prefix + std::to_string(n - 10) + ".ogn");
        }
    }
}

int PickRandomRobot(World& w) {
    bool any = false;
    for (int i = 1; i <= w.HighestRobot && !any; ++i)
        any = w.InUse(i);
    if (!any) return 0; // drawing could never end
    for (;;) {
        // Empty slots are drawn again, which gives each robot in use the same chance if the draw
        // is even. The number of draws varies, so the state of rng afterwards depends on how full
        // the table is.
        const int n = static_cast<int>(RandomInRange(w.rng, 1, w.HighestRobot));
        if (w.InUse(n)) return n;
    }
}

int OldestRobot(const World& w) {
    int best = 0;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (!w.InUse(i)) continue;
        // The strict comparison keeps the lowest slot among robots of equal age, and testing best
        // for 0 first avoids reading slot 0.
        if (best == 0 || w.R(i).age > w.R(best).age) best = i;
    }
    return best;
}

void popcontrol(World& w) {
    const int mode = w.A().PopControlMode;
    if (mode != 1 && mode != 2) return;
    // The excess is fixed by this local count rather than by rereading TotalPop: with 103 robots
    // and a cap of 100, three are removed.
    int k = w.TotalPop;
    while (k > w.A().MaxVegPopulation) {
        const int n = mode == 1 ? PickRandomRobot(w) : OldestRobot(w);
        // No robot was found although the count is still over the cap; without this exit slot 0
        // would be passed to RemoveRobot.
        if (n == 0) break;
        RemoveRobot(w, int(n));
        --k;
    }
}

} // namespace ostrel
