/*
 * Keeps the table of teleporters, moves them over the field and carries off the robots that touch
 * them. Slots 1 to TeleporterCount are packed without gaps, and 0 is never a slot.
 * UpdateTeleporters drifts and moves each one, then polls; TeleportRobot tests one robot against
 * each slot and either saves its organism to a file and removes it, or moves it elsewhere in the
 * field. The `center` that decides contact is derived from `pos` in TeleporterMove, so the hit
 * test depends on that step.
 */
#include "engine/teleporters.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/numeric.h"
#include "engine/organism.h"
#include "engine/world.h"
#include "net/teleporter_poll.h"
#include "net/upload_name.h"
#include "storage/organism_file.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

int NewTeleporter(World& w, bool inbound, bool outbound, float size, bool internet) {
    if (w.TeleporterCount + 1 > kMaxTeleporters) return -1;
    const int k = ++w.TeleporterCount;
    Teleporter& t = w.TeleporterTable[k];
    t.inuse = kTrue;
    const SimSettings& s = w.A();
    // Width is the size scaled by the field's height over its width: on a field of 16000 by 12000
    // a size of 1000 gives a zone 750 wide and 1000 high. ResizeTeleporter keeps the same
    // proportion.
    const float a = float(s.FieldHeight) / float(s.FieldWidth);
    const double x = RandomInRange(w.rng, 0, double(s.FieldWidth) - double(w.TeleporterSize) * a);
    const double y = RandomInRange(w.rng, 0, double(s.FieldHeight) - double(w.TeleporterSize));
    t.pos = VecMake(float(x), float(y));
    t.width = a * size;
    t.height = size;
    t.vel = VecMake(0, 0);
    t.color = 0xFFFFFF;
    t.inbound = Truth(inbound);
    t.outbound = Truth(outbound);
    t.internet = Truth(internet);
    t.driftX = kTrue;
    t.driftY = kTrue;
    t.numTeleported = 0;
    t.numReceived = 0;
    t.saveFailReported = kFalse; // a new teleporter has shown no notice of its own yet
    return k;
}

bool ResizeTeleporter(World& w, int k, float size) {
    // The range is tested first, since k indexes the table in the last test.
    if (k < 1 || k > kMaxTeleporters || !w.TeleporterTable[k].inuse) return false;
    Teleporter& t = w.TeleporterTable[k];
    t.width = float(w.A().FieldHeight) / float(w.A().FieldWidth) * size;
    t.height = size;
    return true;
}

void ResizeInternetTeleporter(World& w, float size) {
    if (!w.NetModeOn) return;
    // Scans the whole table for the first internet teleporter in use; any further one keeps its
    // size.
    for (int k = 1; k <= kMaxTeleporters; ++k) {
        if (w.TeleporterTable[k].inuse && w.TeleporterTable[k].internet) {
            ResizeTeleporter(w, k, size);
            return;
        }
    }
}

void DeleteTeleporter(World& w, int k) {
    if (w.TeleporterCount <= 0 || k < 1 || k > w.TeleporterCount) return;
    // Closes the gap so that slots stay packed: deleting 2 of 4 moves 3 to 2 and 4 to 3, then
    // frees slot 4. Slot numbers above k that were noted earlier no longer fit.
    for (int i = k; i < w.TeleporterCount; ++i)
        w.TeleporterTable[i] = w.TeleporterTable[i + 1];
    w.TeleporterTable[w.TeleporterCount].inuse = kFalse;
    w.TeleporterCount -= 1;
    if (w.PickedTeleporter == k) w.host->TeleporterMenuEnabled(false);
}

void DeleteAllTeleporters(World& w) {
    // The flags must go as well as the count, because ResizeInternetTeleporter goes by `inuse`
    // over the whole table.
    for (int k = 1; k <= w.TeleporterCount; ++k)
        w.TeleporterTable[k].inuse = kFalse;
    w.TeleporterCount = 0;
    w.host->TeleporterMenuEnabled(false);
}

void HighlightAllTeleporters(World& w) {
    // Free slots are marked too, and NewTeleporter does not touch the flag, so a teleporter made
    // in one of them starts out highlighted.
    for (int k = 1; k <= kMaxTeleporters; ++k)
        w.TeleporterTable[k].highlight = kTrue;
}

void UnhighlightAllTeleporters(World& w) {
    for (int k = 1; k <= kMaxTeleporters; ++k)
        w.TeleporterTable[k].highlight = kFalse;
}

bool RobotInTeleporter(const World& w, int n, int k) {
    const Robot& r = w.R(n);
    const Teleporter& t = w.TeleporterTable[k];
    const float dx = r.pos.x - t.center.x, dy = r.pos.y - t.center.y;
    // Contact is between two circles: the robot's own and one of half the zone's width. With width
    // 750 and radius 60 the centres must be less than 435 apart; the height matters only through
    // `center`.
    return std::sqrt(dx * dx + dy * dy) < t.width / 2 + r.radius;
}

std::string OutboundOrganismName(const std::string& speciesName, int k, int32_t count, const std::tm& when) {
    char stamp[64];
    // tm_mon counts from 0, hence the + 1; tm_year counts from 1900, and % 100 keeps two digits.
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", when.tm_year % 100, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    // The species name comes from files and peers: only its harmless characters enter the name.
    std::string species;
    // Read as unsigned, bytes of 128 and above are not mistaken for control characters and pass
    // unchanged. "a/b..c" becomes "a_b._c".
    for (unsigned char c : speciesName) {
        bool bad = c < 32 || c == 127 || c == '/' || c == '\\' || c == ':';
        // No ".." may form: a dot after a dot becomes "_".
        if (c == '.' && !species.empty() && species.back() == '.') bad = true;
        species += bad ? '_' : char(c);
    }
    return std::string(stamp) + species + std::to_string(k) + std::to_string(count) + ".ogn";
}

namespace {

std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool PassesFilter(const Robot& r, const Teleporter& t) {
    // Each condition only bars its own kind, so a corpse that is not a vegetable needs both
    // teleportCorpses and teleportHeterotrophs.
    return (!r.veg || t.teleportVeggies) && (!r.corpse || t.teleportCorpses) &&
           (r.veg || t.teleportHeterotrophs);
}

// Saves the organism first and removes it only once its file is whole.
bool SendOrganism(World& w, int n, const std::string& file, int k) {
    if (!SaveOrganismFile(w, file, n)) {
        Teleporter& t = w.TeleporterTable[k];
        // Reported once per teleporter, or a failing folder would bring up the message again at
        // each attempt.
        if (!t.saveFailReported) {
            t.saveFailReported = kTrue;
            w.host->Message("Could not save the organism to " + file + ". It stays in the simulation.",
                            Buttons::Ok);
        }
        return false;
    }
    KillOrganism(w, n);
    return true;
}

void JumpWithinField(World& w, int n, int k) {
    Teleporter& t = w.TeleporterTable[k];
    // Internet teleporters that are not accepting also come through here, and their jumps are not
    // counted.
    if (t.intrasim) t.numTeleported += 1;
    const float x = w.rng.Next() * float(w.A().FieldWidth);
    const float y = w.rng.Next() * float(w.A().FieldHeight);
    // Drawn before the move, while the robot's position is still the starting point.
    w.host->DrawFieldLine(w.R(n).pos.x, w.R(n).pos.y, x, y, 0xFFFFFF);
    MoveOrganism(w, n, float(RoundEven(x)), float(RoundEven(y)));
    w.host->AddLog(w.R(n).speciesName + " teleported within sim.");
}

} // namespace

void TeleportRobot(World& w, int n) {
    for (int k = 1; k <= w.TeleporterCount; ++k) {
        // Checked on each pass, because a send at an earlier slot may have removed the robot.
        // After a jump the loop goes on, so a robot that lands in a later slot's zone is handled
        // there in the same call.
        if (!w.InUse(n)) return;
        Teleporter& t = w.TeleporterTable[k];
        if (!(t.outbound || t.intrasim || t.internet) || !RobotInTeleporter(w, n, k)) continue;
        const bool passes = PassesFilter(w.R(n), t);
        if (t.outbound) {
            if (!passes) continue;
            // Counted before the send because the number becomes part of the file name; a failed
            // save takes it back.
            t.numTeleported += 1;
            std::string folder = OpenablePath(t.path, w.MainDir);
            std::string name = OutboundOrganismName(w.R(n).speciesName, k, t.numTeleported, LocalNow());
            if (!SendOrganism(w, n, (fs::path(folder) / name).string(), k)) t.numTeleported -= 1;
        } else if (t.intrasim || (t.internet && !t.netAccepting)) {
            if (!passes) continue;
            JumpWithinField(w, n, k);
        } else if (t.internet && t.netAccepting) {
            // Copied now, since a successful send removes the robot before the log line is
            // written.
            const std::string species = w.R(n).speciesName;
            const fs::path file =
                fs::path(w.MainDir) / "Transfers" / "F1" / "out" / MakeInternetBotFileName(w);
            t.numTeleported += 1;
            if (!SendOrganism(w, n, file.string(), k)) {
                t.numTeleported -= 1;
                continue;
            }
            w.host->AddLog(species + " sent to internet.");
            // Only successful sends use up the budget. When it falls below 1 the teleporter stops
            // accepting, and robots that touch it then jump within the field instead.
            t.sendBudget -= 1;
            if (t.sendBudget < 1) {
                t.netAccepting = kFalse;
                w.host->InternetBackPressure();
            }
        }
    }
}

void TeleporterDrift(World& w, int k) {
    Teleporter& t = w.TeleporterTable[k];
    const float c = w.A().MaxVelocity / 4;
    if (t.driftX) t.vel.x += w.rng.Next() - 0.5f;
    if (t.driftY) t.vel.y += w.rng.Next() - 0.5f;
    const float speed = VecLengthOf(t.vel);
    // Scales both parts alike, so the direction stays. With MaxVelocity 60 the limit is 15: a
    // velocity of (18, 24) has speed 30 and becomes (9, 12).
    if (speed > c) t.vel = VecScale(t.vel, c / speed);
}

void TeleporterMove(World& w, int k) {
    Teleporter& t = w.TeleporterTable[k];
    const SimSettings& s = w.A();
    const float W = float(s.FieldWidth), H = float(s.FieldHeight), m = s.MaxVelocity;
    if (t.driftX && t.driftY) t.pos = VecAdd(t.pos, t.vel);
    t.center = VecMake(t.pos.x + t.width * 0.5f, t.pos.y + t.height * 0.3f);
    // Wrapping shifts by the field width less the zone's width: at W 16000 and width 750, x = -10
    // becomes 15240. Without wrapping the velocity is set to point inward rather than flipped, so
    // repeating this while the zone is still outside cannot send it back out.
    if (t.pos.x < 0) {
        if (t.pos.x + t.width < 0) t.pos.x = 0;
        if (s.WrapLeftRight)
            t.pos.x += W - t.width;
        else
            t.vel.x = m * 0.1f;
    }
    if (t.pos.y < 0) {
        if (t.pos.y + t.height < 0) t.pos.y = 0;
        if (s.WrapTopDown)
            t.pos.y += H - t.height;
        else
            t.vel.y = m * 0.1f;
    }
    if (t.pos.x + t.width > W) {
        // A zone wholly past the edge is first put flush against it, so that the wrap then lands
        // it exactly at 0.
        if (t.pos.x > W) t.pos.x = W - t.width;
        if (s.WrapLeftRight)
            t.pos.x -= W - t.width;
        else
            t.vel.x = -m * 0.1f;
    }
    if (t.pos.y + t.height > H) {
        if (t.pos.y > H) t.pos.y = H - t.height;
        if (s.WrapTopDown)
            t.pos.y -= H - t.height;
        else
            t.vel.y = -m * 0.1f;
    }
}

void UpdateTeleporters(World& w) {
    for (int k = 1; k <= w.TeleporterCount; ++k) {
        if (w.A().TotalCycles >= 0) {
            TeleporterDrift(w, k);
            TeleporterMove(w, k);
        }
    }
    PollTeleporters(w);
}

int TeleporterAtPoint(const World& w, float x, float y) {
    for (int k = 1; k <= w.TeleporterCount; ++k) {
        const Teleporter& t = w.TeleporterTable[k];
        if (t.pos.x <= x && x <= t.pos.x + t.width && t.pos.y <= y && y <= t.pos.y + t.height) return k;
    }
    // 0 can mean "none" because slots start at 1. Where zones overlap, the lowest slot is
    // returned.
    return 0;
}

} // namespace ostrel
