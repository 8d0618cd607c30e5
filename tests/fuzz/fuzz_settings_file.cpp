// Any bytes as a settings file are either read whole or refused, and a refusal leaves the
// pending settings and the scripts as they were. What was read is written again; that file is
// read and written once more, and gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/world.h"
#include "storage/settings.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"

namespace {

// Every settings field the simulation file stores, and the scripts.
std::string Snapshot(ostrel::World& w) {
    const ostrel::SimSettings active = w.settings.active;
    w.settings.active = w.settings.pending;
    std::string s = ostrel::EncodeSimulation(w);
    w.settings.active = active;
    for (const auto& e : w.settings.scripts)
        s += std::to_string(e.slot) + '|' + e.action + '|' + e.condition + '|' + e.sysvar + '\n';
    return s;
}

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ostrel::World* w = [] {
        auto* world = new ostrel::World;
        char dir[] = "/tmp/fuzz_settings_XXXXXX";
        world->MainDir = mkdtemp(dir);
        std::filesystem::create_directories(world->MainDir + "/settings");
        ostrel::SetBuiltInDefaults(world->settings.pending);
        world->settings.CommitAll();
        return world;
    }();
    const std::string file = w->MainDir + "/settings/fuzz.set";
    const std::string again = w->MainDir + "/settings/again.set";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string before = Snapshot(*w);
    const ostrel::SettingsRead r = ostrel::ReadSett(*w, file);
    if (r == ostrel::SettingsRead::ExitProgram) __builtin_trap();
    if (r == ostrel::SettingsRead::NotRead) {
        if (Snapshot(*w) != before) __builtin_trap();
        return 0;
    }
    // What was read must be written in a form that reads back the same.
    if (!ostrel::savesett(*w, again)) __builtin_trap();
    const std::string written = ReadBack(again);
    if (ostrel::ReadSett(*w, again) != ostrel::SettingsRead::Read) __builtin_trap();
    if (!ostrel::savesett(*w, again) || ReadBack(again) != written) __builtin_trap();
    return 0;
}
