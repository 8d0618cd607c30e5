// Teleporters: zones that send organisms out to a folder, to the internet exchange, or to
// another place of the same field; they drift and bounce off or wrap around the edges.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace ostrel {

struct World;

// The new slot, or -1 when ten teleporters exist.
int NewTeleporter(World& w, bool inbound, bool outbound, float size, bool internet);
bool ResizeTeleporter(World& w, int k, float size);
void ResizeInternetTeleporter(World& w, float size);
void DeleteTeleporter(World& w, int k);
void DeleteAllTeleporters(World& w);
void HighlightAllTeleporters(World& w);
void UnhighlightAllTeleporters(World& w);
bool RobotInTeleporter(const World& w, int n, int k);
void TeleportRobot(World& w, int n);
void TeleporterDrift(World& w, int k);
void TeleporterMove(World& w, int k);
void UpdateTeleporters(World& w);
int TeleporterAtPoint(const World& w, float x, float y);

// The file name an outbound teleporter gives an organism (without folder); the species name
// enters it only as a bare name.
std::string OutboundOrganismName(const std::string& speciesName, int k, int32_t count, const std::tm& when);

} // namespace ostrel
