#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/code_page.h"
#include "storage/paths.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Where the code page parts from Latin-1, every assigned byte, and the Latin-1 half it shares.
TEST(CodePage, BytesAndCharactersBothWays) {
    struct Case {
        unsigned char byte;
        char32_t ch;
    } cases[] = {
        {0x41, U'A'},      {0x80, U'\u20AC'}, {0x82, U'\u201A'}, {0x83, U'\u0192'}, {0x84, U'\u201E'},
        {0x85, U'\u2026'}, {0x86, U'\u2020'}, {0x87, U'\u2021'}, {0x88, U'\u02C6'}, {0x89, U'\u2030'},
        {0x8A, U'\u0160'}, {0x8B, U'\u2039'}, {0x8C, U'\u0152'}, {0x8E, U'\u017D'}, {0x91, U'\u2018'},
        {0x92, U'\u2019'}, {0x93, U'\u201C'}, {0x94, U'\u201D'}, {0x95, U'\u2022'}, {0x96, U'\u2013'},
        {0x97, U'\u2014'}, {0x98, U'\u02DC'}, {0x99, U'\u2122'}, {0x9A, U'\u0161'}, {0x9B, U'\u203A'},
        {0x9C, U'\u0153'}, {0x9E, U'\u017E'}, {0x9F, U'\u0178'}, {0xA0, U'\u00A0'}, {0xE4, U'\u00E4'},
        {0xFF, U'\u00FF'},
        // The five unassigned bytes stand for themselves, so they survive a round trip.
        {0x81, U'\u0081'}, {0x8D, U'\u008D'}, {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x9D, U'\u009D'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(UnicodeToCp1252(c.ch)), c.byte) << int(c.byte);
    }
    // No byte: a C1 control the code page puts a letter on, and characters beyond it.
    for (char32_t none : {U'\u0080', U'\u009F', U'\u0100', U'\u4E2D', U'\U0001F600'})
        EXPECT_EQ(UnicodeToCp1252(none), '?') << uint32_t(none);
}

TEST(CodePage, Utf8TextBothWays) {
    EXPECT_EQ(Cp1252ToUtf8("K\xE4" "fer \x80 \x93x\x94"), "Käfer € “x”");
    EXPECT_EQ(Utf8ToCp1252("Käfer € “x”"), "K\xE4" "fer \x80 \x93x\x94");
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"中文", "??"},              // no byte in the code page
        {"a\xF0\x9F\x98\x80z", "a?z"}, // a character beyond 16 bits is one '?'
        {"a\xC3", "a?"},             // cut short
        {"\xE4x", "?x"},             // a code-page byte is no UTF-8
        {"\xC0\xAF", "??"},          // overlong
        {"\xED\xA0\x80", "???"},     // a surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
}

// A stored name in the code page finds the file that the file system names in UTF-8.
TEST(CodePage, StoredNameOpensTheUtf8File) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Robots");
    const std::string onDisk = dir.path() + "/Robots/Käfer.txt";
    std::ofstream(onDisk) << "x";
    EXPECT_EQ(OpenablePath("&#\\Robots\\K\xE4" "fer.txt", dir.path()), onDisk);
    EXPECT_EQ(OpenablePath("&#\\robots\\K\xE4" "FER.txt", dir.path()), dir.path() + "/Robots/Käfer.txt")
        << "the ASCII letters still match without regard to case";
    EXPECT_TRUE(std::filesystem::exists(OpenablePath(dir.path() + "\\Robots\\K\xE4" "fer.txt", "")));
}

// A file that cannot be read is named in its error as every message shows text.
TEST(CodePage, FileErrorsNameTheFileInTheCodePage) {
    test::TempDir dir;
    World w;
    w.MainDir = dir.path();
    std::string data, error;
    EXPECT_FALSE(ReadWholeFile(NativePath(w, "&#\\K\xE4"
                                             "fer.sim"),
                               data, error));
    EXPECT_EQ(error.rfind(dir.path() + "/K\xE4"
                                       "fer.sim: ",
                          0),
              0u)
        << error;
    EXPECT_FALSE(WriteFileAtomically(NativePath(w, "&#\\K\xE4"
                                                   "fer\\x.sim"),
                                     "x", error));
    EXPECT_EQ(error.rfind(dir.path() + "/K\xE4"
                                       "fer/x.sim: ",
                          0),
              0u)
        << error;
}

} // namespace
} // namespace ostrel
