// Any bytes given to the organism reader either insert an organism or are refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/world.h"
#include "storage/organism_file.h"

namespace {
std::unique_ptr<ostrel::World> Fresh() {
    auto w = std::make_unique<ostrel::World>();
    ostrel::SetBuiltInDefaults(w->settings.pending);
    w->settings.CommitAll();
    w->MainDir = "/nonexistent/ostrel";
    return w;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<ostrel::World> w = Fresh();
    // Accepted organisms pile up in the one world, so it is replaced once HighestRobot passes
    // 1000.
    if (w->HighestRobot > 1000) w = Fresh();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const int before = w->HighestRobot;
    // The parity of the size picks the argument, so the corpus reaches both: 3 bytes pass 500, 4
    // bytes pass -1.
    int last = ostrel::LoadOrganismData(*w, bytes, "fuzz", size % 2 ? 500.0f : -1.0f, 700.0f);
    if (last == -1 && w->HighestRobot != before) __builtin_trap();
    // A result other than -1 is a robot index, and that robot must be in use.
    if (last != -1 && !w->InUse(last)) __builtin_trap();
    return 0;
}
