// Any bytes given to the simulation reader either load or are refused; nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world.h"
#include "storage/simulation_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ostrel::World* w = [] {
        auto* x = new ostrel::World;
        ostrel::SetBuiltInDefaults(x->settings.pending);
        x->settings.CommitAll();
        x->MainDir = "/nonexistent/ostrel";
        return x;
    }();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (ostrel::LoadSimulationData(*w, bytes, "fuzz")) {
        // A world that loaded must save again.
        std::string again = ostrel::EncodeSimulation(*w);
        if (again.empty()) __builtin_trap();
    }
    return 0;
}
