// The robot record shared by simulation and organism files: fixed fields, then optional
// fields each read only while the record goes on, then the end marker.
#pragma once

#include <cstdint>

#include "engine/robot.h"
#include "storage/binary_io.h"

namespace ostrel {

struct World;

// Writes robot n as one record. A robot whose `fertilized` is negative loses its sperm
// (`spermLen` 0) in memory too.
void WriteRobotRecord(World& w, BinaryWriter& out, int n);
// Reads one record into slot `slot`, which the caller has cleared. False when the stream
// failed; the slot then holds whatever was read so far.
bool ReadRobotRecord(World& w, BinaryReader& in, int slot);
// The same into a robot that is not (yet) in the table. `storedId` tells whether the record
// carried a `uniqueId`; without one the robot keeps the id it held.
bool ReadRobotFields(const World& w, BinaryReader& in, Robot& r, bool* storedId = nullptr);
inline bool MoreRecordFields(const BinaryReader& in) {
    return in.MoreRecordFields();
}
// ReadRobotRecord, then PrepareLoadedRobot when the record is in use.
bool LoadRobotFromFile(World& w, BinaryReader& in, int slot);
// Makes a robot read from a file ready to run: its id, its read cells, its command counts,
// `dnalen` and `genes` with their memory cells.
void PrepareLoadedRobot(World& w, int n);
// The position of the first end token, counting from 1; one past the last token when there
// is none.
int EndTokenPosition(const Dna& dna);

constexpr int kMaxStoredDnaLength = 32000;
constexpr int kStoredDefs = 50;
constexpr const char* kMutationsRemovedText = "Mutation Details removed in last save.";
constexpr const char* kDamagedLogText =
    "Problem reading mutation details.  May be a very old sim.  Please tell the developers.  "
    "Mutation Details deleted.";

} // namespace ostrel
