// Teleporter polling: inbound teleporters take organism files in from their folder; internet
// teleporters run the exchange.
#pragma once

namespace ostrel {

struct World;

void PollTeleporters(World& w);
// The inbound-folder part of one teleporter's poll.
void PollInboundFolder(World& w, int k);

} // namespace ostrel
