/*
 * Gives tests the source folder, a temporary folder that lives as long as its object, and a world
 * with committed defaults and a seeded generator.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace ostrel::test {

std::string SourceDir() {
    if (const char* e = std::getenv("OSTREL_SOURCE_DIR")) return e;
#ifdef OSTREL_SOURCE_DIR
    return OSTREL_SOURCE_DIR;
#else
    return ".";
#endif
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("ostrel-test-" + std::to_string(rd()));
        // False means the name is already taken, so the loop draws another number.
        if (std::filesystem::create_directory(p)) {
            path_ = p.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error_code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void UseDefaults(World& w, uint32_t seed) {
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.rng.Reset(seed);
}

} // namespace ostrel::test
