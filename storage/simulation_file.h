// The simulation file: every robot, the active settings with all species, the teleporters,
// the shapes, the shots and the id counter.
#pragma once

#include <cstdint>
#include <string>

#include "storage/binary_io.h"

namespace ostrel {

struct World;

// Writes the world; false, with the reason in w.StorageError, when the file could not be
// written (the previous file of that name then stays as it was).
bool SaveSimulationFile(World& w, const std::string& path);
// Reads a simulation file into fresh tables and replaces the world's robots, active and
// pending settings, teleporters, shapes and shots only when the whole file was read.
// False, with the reason in w.StorageError and the world unchanged, otherwise.
bool LoadSimulationFile(World& w, const std::string& path);

// The file's bytes for the world as it stands, and a load from bytes already read.
std::string EncodeSimulation(World& w);
bool LoadSimulationData(World& w, std::string data, const std::string& name);

// The record writers and readers of the teleporter, shape and shot tables.
struct Teleporter;
struct Obstacle;
struct Shot;
void WriteTeleporterRecord(BinaryWriter& out, const Teleporter& t);
bool ReadTeleporterRecord(BinaryReader& in, Teleporter& t);
void WriteShapeRecord(BinaryWriter& out, const Obstacle& o);
bool ReadShapeRecord(BinaryReader& in, Obstacle& o);
void WriteShotRecord(BinaryWriter& out, const Shot& s);
bool ReadShotRecord(BinaryReader& in, Shot& s);

// A stored species folder as a loaded simulation uses it: a path that holds "\Robots" (in
// any case) is re-rooted under mainDir from there; any other path is expanded as stored.
std::string RerootSpeciesPath(const std::string& stored, const std::string& mainDir);

} // namespace ostrel
