// The robot database (one row per removed robot while recording is on) and snapshots (one
// row per living robot), both comma-separated with one header line.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

struct World;

// The header line, line end included.
std::string DatabaseHeaderLine();
// The decimal digits of a number, "-" before a negative one, no blank.
std::string NumberText(int64_t value);
// One robot's row; a snapshot row ends with "," before its line end.
std::string DatabaseRow(World& w, int n, bool snapshot);

// Creates the database with its header line. An existing file is replaced only when it is a
// robot database (its first line is the header) or the user agrees. False when nothing was
// created.
bool CreateDatabaseFile(World& w, const std::string& path);
// Opens a robot database for appending as the database stream; a file that is not one is
// left alone. False when no stream was opened.
bool OpenDatabaseForAppend(World& w, const std::string& path);
void CloseDatabaseFile(World& w);
// The start of a new simulation: create and open the database when recording is on.
void StartDatabaseRecording(World& w);
// Appends robot n's row to the database stream; a failure is shown and the row is lost.
void AppendDatabaseRecord(World& w, int n);
// The snapshot file dialog; the chosen name goes into w.SnapshotFile (empty: cancelled).
void AskSnapshotFileName(World& w);
// The toolbar's snapshot: every living robot (vegetables left out when they are excluded
// from the database) into a file the user picks.
void SaveSnapshot(World& w);
// The snapshot into a named file; false after showing the failure.
bool WriteSnapshotFile(World& w, const std::string& path);

} // namespace ostrel
