// Any bytes given to the population-report reader either append a report or are refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world.h"
#include "storage/population_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ostrel::World* w = new ostrel::World;
    // Both counts are set again for each input because the world is kept. The size picks them: 21
    // bytes give 0 and 100, 10 bytes give 495 and 3.
    w->NetSpeciesCount = static_cast<int16_t>(size % 3 == 0 ? 0 : 495);
    w->NetSimCount = static_cast<int16_t>(size % 7 == 0 ? 100 : 3);
    const int16_t before = w->NetSpeciesCount;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bool ok = ostrel::ReadPopulationData(*w, bytes, "fuzz");
    if (!ok && w->NetSpeciesCount != before) __builtin_trap();
    // Checked after a refusal as well as after a successful read.
    if (w->NetSpeciesCount > ostrel::kNetSpeciesSlots) __builtin_trap();
    return 0;
}
