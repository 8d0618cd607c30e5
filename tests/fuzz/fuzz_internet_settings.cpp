// Any bytes as the internet settings file are either read whole or refused, and a refusal
// leaves the internet variables as they were. What was read is written again, and that file
// reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/world.h"
#include "storage/internet_settings.h"
#include "tests/support/memory_secrets.h"

namespace {

// The proxy line is always written as "Proxybox", so only a refusal must keep it.
std::string Values(const ostrel::World& w, bool withProxy = true) {
    return w.NetNickname + '\0' + w.NetServer + '\0' + w.NetPassword + '\0' +
           (withProxy ? w.NetProxy : std::string()) + '\0' + w.NetFolder + '\0' + w.NetLogin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ostrel::test::MemorySecrets secrets;
    static ostrel::World* w = [] {
        auto* world = new ostrel::World;
        char dir[] = "/tmp/fuzz_intsett_XXXXXX";
        world->MainDir = mkdtemp(dir);
        world->Secrets = &secrets;
        world->NetNickname = "before";
        world->NetFolder = "folder";
        world->NetLogin = "login";
        return world;
    }();
    const std::string file = w->MainDir + "/intsett.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string before = Values(*w);
    if (!ostrel::IntSettLoad(*w)) {
        if (Values(*w) != before) __builtin_trap();
        return 0;
    }
    // The values just read are saved and read back unchanged, or the save is refused and the
    // file stays as it was.
    const std::string read = Values(*w, false);
    std::string kept;
    {
        std::ifstream in(file, std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (ostrel::IntSettSave(*w)) {
        if (!ostrel::IntSettLoad(*w) || Values(*w, false) != read) __builtin_trap();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) != kept) __builtin_trap();
    }
    return 0;
}
