#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "genome/dna_text.h"
#include "genome/robot_file.h"
#include "genome_test_support.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// How many eye cells a DNA reads: what others see of it in .refeye.
int EyeReads(const Dna& dna) {
    int n = 0;
    for (const DnaToken& t : test::Body(dna))
        if (t.kind == kTokStarNumber && t.code >= 501 && t.code <= 509) ++n;
    return n;
}

TEST(ShippedRobots, LoadRenderAndReadBack) {
    const char* names[] = {"Sprout.txt", "Grazer.txt", "Stalker.txt"};
    for (const char* name : names) {
        World w;
        test::UseDefaults(w);
        test::GenomeHost host;
        w.host = &host;
        w.ScaleWidth = 5000;
        w.ScaleHeight = 5000;
        std::string path = test::SourceDir() + "/data/robots/" + name;

        // Each file opens with a comment header that says what the robot does.
        std::ifstream in(path, std::ios::binary);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first.substr(0, 2), "' ") << name;

        int n = CreateRobotFromDnaFile(w, path);
        ASSERT_GE(n, 1) << name;
        EXPECT_TRUE(host.messages.empty()) << name;
        EXPECT_GT(w.R(n).genes, 1) << name;
        EXPECT_EQ(w.R(n).speciesName, name);

        for (int32_t mode : {0, 1}) {
            const std::string text = DnaToText(w, n, mode);
            int m = test::NewRobot(w);
            ASSERT_TRUE(LoadDnaText(w, std::string_view(text), "rendered", m)) << name;
            EXPECT_EQ(test::Body(w.R(m).dna), test::Body(w.R(n).dna)) << name << " / " << mode;
        }
    }
}

TEST(ShippedRobots, AnimalsTellVegetablesByTheirEyes) {
    // Grazers and stalkers take a robot whose DNA reads no eye cell for a vegetable.
    World w;
    test::UseDefaults(w);
    auto load = [&](const char* name) {
        std::string path = test::SourceDir() + "/data/robots/" + name;
        int n = CreateRobotFromDnaFile(w, path);
        EXPECT_GE(n, 1) << name;
        return n < 1 ? 0 : EyeReads(w.R(n).dna);
    };
    EXPECT_EQ(load("Sprout.txt"), 0);
    EXPECT_GT(load("Grazer.txt"), 0);
    EXPECT_GT(load("Stalker.txt"), 0);
}

} // namespace
} // namespace ostrel
