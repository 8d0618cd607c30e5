/*
 * Checks the path helpers: splitting a path, storing paths relative to the main folder under the
 * prefix &#, and turning a stored form back into a name that opens on the local file system.
 * Tables of literal strings cover the pure text functions, while the lookups and folder listings
 * run against a temporary folder filled by each test. Missing files and folders are tried as well
 * as present ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/paths.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// The cut is at the last separator of either kind, and neither half keeps it. A path ending in a
// separator therefore has an empty file name, and a plain name has an empty folder.
TEST(Paths, SplitTable) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt"},
        {"name.txt", "", "name.txt"},
        {"", "", ""},
        {"C:\\a\\", "C:\\a", ""},
        {"/home/u/bot.txt", "/home/u", "bot.txt"},
        {"mixed\\dir/x.txt", "mixed\\dir", "x.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(FileOfPath(c.path), c.file) << c.path;
    }
}

// Each case goes to the stored form and back. The comparison is literal text: brackets and
// question marks in the main folder are not patterns, and a path outside that folder passes
// through unchanged both ways.
TEST(Paths, MainDirRelativeRoundTrip) {
    struct Case {
        std::string mainDir;
        std::string path;
        std::string stored;
    } cases[] = {
        {"C:\\prog", "C:\\prog\\Robots\\a", "&#\\Robots\\a"},
        {"C:\\prog", "C:\\program\\x", "&#ram\\x"}, // a plain prefix test
        {"C:\\p[#?]", "C:\\p[#?]\\r", "&#\\r"},
        {"C:\\prog", "D:\\other", "D:\\other"},
        {"C:\\prog", "c:\\prog\\x", "c:\\prog\\x"}, // case-sensitive
    };
    for (const auto& c : cases) {
        // A separate copy is converted, leaving c.path as the value expected after the way back.
        std::string p = c.path;
        EXPECT_EQ(ToMainDirRelative(p, c.mainDir), c.stored);
        EXPECT_EQ(FromMainDirRelative(p, c.mainDir), c.path);
    }
    std::string empty;
    // An empty stored path stands for the Robots folder below the main folder.
    EXPECT_EQ(FromMainDirRelative(empty, "C:\\prog"), "C:\\prog\\Robots");
    EXPECT_EQ(DecimalCommaToPoint("0,5"), "0.5");
    EXPECT_EQ(DecimalCommaToPoint("12"), "12");
}

TEST(Paths, OpenableMapsStoredFormAndCase) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Robots/Sub");
    std::ofstream(dir.path() + "/Robots/Sub/Veg.txt") << "x";
    // All three parts differ in case from the names on disk. The result must carry the spelling on
    // disk, since a case-sensitive file system would not open it otherwise.
    EXPECT_EQ(OpenablePath("&#\\robots\\sub\\veg.TXT", dir.path()), dir.path() + "/Robots/Sub/Veg.txt");
    EXPECT_EQ(OpenablePath("&#\\Robots\\Sub\\Veg.txt", dir.path()), dir.path() + "/Robots/Sub/Veg.txt");
    // A missing file keeps its mapped name so that the caller reports it.
    EXPECT_EQ(OpenablePath("&#\\Robots\\none.txt", dir.path()), dir.path() + "/Robots/none.txt");
}

TEST(Paths, RegularFilesInNameOrder) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/in";
    std::filesystem::create_directories(folder + "/sub");
    // The files are made out of order because a directory iterator promises none; the sorting has
    // to come from the function. The folder sub must be left out, while the dot file counts as a
    // regular file.
    for (const char* name : {"c.ogn", "a.ogn", ".hidden", "b.txt"})
        std::ofstream(folder + "/" + name) << "x";
    std::vector<std::string> names;
    for (const auto& f : RegularFilesIn(folder))
        names.push_back(f.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.ogn", "b.txt", "c.ogn"}));
    // The second argument changes only what happens when the folder cannot be read.
    EXPECT_EQ(RegularFilesIn(folder, true).size(), 4u);

    // A folder that is not there: none, or an error when it must be read.
    EXPECT_TRUE(RegularFilesIn(dir.path() + "/gone").empty());
    EXPECT_THROW(RegularFilesIn(dir.path() + "/gone", true), std::filesystem::filesystem_error);
}

TEST(Paths, BareNames) {
    for (const char* ok : {"Alga.txt", "my bot", "x-1_2"}) EXPECT_TRUE(IsBareName(ok)) << ok;
    // Names are refused for separators, a drive colon or a line break, and also for leading double
    // dots, so ..x fails without holding a separator.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "..x", "C:x", "a\nb"}) EXPECT_FALSE(IsBareName(bad)) << bad;
}

} // namespace
} // namespace ostrel
