// Teleporter polling: inbound teleporters take organism files in from their folder; internet
// teleporters run the exchange.
#pragma once

#include <filesystem>
#include <string>

namespace ostrel {

struct World;

void PollTeleporters(World& w);
// The inbound-folder part of one teleporter's poll.
void PollInboundFolder(World& w, int k);
// An organism file that did not load: moved into the folder's "unloadable" subfolder (a
// number added when the name is taken there) and reported once in the internet log, with
// the reason left in w.StorageError. `folder` is the folder the file was found in.
// A file other than an organism in teleporter k's folder: the "Non ogn file" message, and the
// teleporter is taken out of use.
void RejectNonOgnFile(World& w, int k, const std::string& name);
void SetAsideUnloadable(World& w, const std::filesystem::path& file, const std::string& folder);

} // namespace ostrel
