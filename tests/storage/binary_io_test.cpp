/*
 * Fixes the byte layout that BinaryWriter produces and how BinaryReader takes it back, short or
 * malformed input included. A record ends in three FE bytes: MoreRecordFields looks for them
 * without moving, and FinishRecord skips ahead to them and passes them. A failed read does not
 * throw but stays recorded in the reader, so ok() speaks for the reads before it. The last test
 * covers writing whole files.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "storage/binary_io.h"

namespace ostrel {
namespace {

std::string Hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        if (!h.empty()) h += ' ';
        h += d[c >> 4];
        h += d[c & 15];
    }
    return h;
}

TEST(BinaryIo, PrimitivesAreLittleEndian) {
    BinaryWriter out;
    out.I16(-2);
    out.I32(0x01020304);
    out.F32(1.0f);
    out.F64(-2.0);
    out.I16(-1); // a true value
    out.I16(0);
    out.Text16("ab");
    out.Text32("xyz");
    out.EndMarker();
    // The low byte comes first: 1.0f is 3F800000 and is written 00 00 80 3F. Text16 puts a
    // two-byte length before the text, Text32 one of four bytes.
    EXPECT_EQ(Hex(out.data()), "FE FF 04 03 02 01 00 00 80 3F 00 00 00 00 00 00 00 C0 FF FF 00 00 "
                               "02 00 61 62 03 00 00 00 78 79 7A FE FE FE");

    BinaryReader in(out.data());
    EXPECT_EQ(in.I16(), -2);
    EXPECT_EQ(in.I32(), 0x01020304);
    EXPECT_EQ(in.F32(), 1.0f);
    EXPECT_EQ(in.F64(), -2.0);
    EXPECT_EQ(in.I16(), -1);
    EXPECT_EQ(in.I16(), 0);
    EXPECT_EQ(in.Text16(), "ab");
    EXPECT_EQ(in.Text32(), "xyz");
    EXPECT_FALSE(in.MoreRecordFields());
    in.FinishRecord();
    EXPECT_TRUE(in.ok());
    EXPECT_TRUE(in.AtEnd());
}

TEST(BinaryIo, MoreRecordFieldsLooksAheadWithoutMoving) {
    struct Case {
        std::string bytes;
        bool more;
    };
    const Case cases[] = {
        {"\xFE\xFE\xFE", false},
        {"\xFE\xFE\x01", true},
        {"\x01\xFE\xFE", true},
        {"\xFE\xFE", false}, // the end of the file counts as FE
        {"", false},
        {"\xFE", false},
        {std::string("\xFE\x00", 2), true},
    };
    for (const Case& c : cases) {
        BinaryReader in(c.bytes);
        EXPECT_EQ(in.MoreRecordFields(), c.more) << Hex(c.bytes);
        EXPECT_EQ(in.Position(), 0u);
    }
}

TEST(BinaryIo, FinishRecordSkipsUnknownFieldsAndNeedsTheMarker) {
    // Three unknown bytes and three of the marker make position 6, so the 07 after them is left
    // for the next read.
    BinaryReader in(std::string("\x01\x02\x03\xFE\xFE\xFE\x07", 7));
    in.FinishRecord();
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.Position(), 6u);

    // Two FE bytes and the end of the data are not enough here, though MoreRecordFields would
    // count the end as FE.
    BinaryReader cut(std::string("\x01\x02\xFE\xFE", 4));
    cut.FinishRecord();
    EXPECT_FALSE(cut.ok());
}

TEST(BinaryIo, LengthsAreCheckedAgainstTheBytesLeft) {
    BinaryWriter out;
    out.I16(10);
    out.Raw("abc");
    BinaryReader in(out.data());
    EXPECT_EQ(in.Text16(), "");
    EXPECT_FALSE(in.ok());

    BinaryWriter neg;
    neg.I16(-3);
    neg.Raw("abc");
    BinaryReader n16(neg.data());
    n16.Text16();
    EXPECT_FALSE(n16.ok());

    BinaryWriter neg32;
    neg32.I32(-3);
    neg32.Raw("abc");
    BinaryReader abs(neg32.data());
    EXPECT_EQ(abs.Text32(true), "abc"); // old files' reading of a negative length
    BinaryReader strict(neg32.data());
    strict.Text32();
    EXPECT_FALSE(strict.ok());

    BinaryReader need(std::string(10, 'x'));
    // Five items of 2 bytes fit the 10 bytes exactly; six would need 12.
    EXPECT_TRUE(need.Need(5, 2, "items"));
    EXPECT_FALSE(need.Need(6, 2, "items"));
    // A failure is sticky: later reads give zero and the first reason stays.
    EXPECT_EQ(need.I16(), 0);
    EXPECT_NE(need.error().find("items"), std::string::npos);
}

TEST(BinaryIo, SinglesNeverBeginWithTheEndMarker) {
    // Written low byte first, this value would begin FE FE FE, and a reader would take it for the
    // end of the record. The writer therefore raises the lowest byte to FF.
    uint32_t bits = 0x3FFEFEFE;
    float f;
    std::memcpy(&f, &bits, 4);
    BinaryWriter out;
    out.F32(f);
    BinaryReader in(out.data());
    EXPECT_TRUE(in.MoreRecordFields());
    float back = in.F32();
    uint32_t backBits;
    std::memcpy(&backBits, &back, 4);
    EXPECT_EQ(backBits, 0x3FFEFEFFu); // one unit in the last place away
    EXPECT_EQ(SingleBitsForFile(1.5f), 0x3FC00000u);
}

TEST(BinaryIo, AtomicWriteReplacesOnlyOnSuccess) {
    // Used as a prefix of names, not as a folder: the first two files need no new folder, and the
    // last write fails because its folder is missing.
    std::string dir = ::testing::TempDir() + "/ostrel_atomic";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir + "_a.bin", "first", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(dir + "_a.bin", "second", error)) << error;
    std::string back;
    ASSERT_TRUE(ReadWholeFile(dir + "_a.bin", back, error));
    EXPECT_EQ(back, "second");
    EXPECT_FALSE(WriteFileAtomically(dir + "_missing_folder/x.bin", "data", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace ostrel
