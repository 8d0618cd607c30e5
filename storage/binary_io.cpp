/*
 * Reads and writes little-endian fields in memory and moves whole files between memory and disk. A
 * reader holds the file's bytes and a position; its fixed-size reads pass through Take and its
 * counted ones through Need, and both report to Fail, which makes the failure stick. A writer
 * appends to a buffer that the caller later hands to WriteFileAtomically. Values are put together
 * byte by byte with shifts, so the file layout does not depend on the machine's byte order.
 */
#include "storage/binary_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <unistd.h>

#include "engine/world.h"
#include "storage/code_page.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

bool BinaryReader::Fail(const std::string& why) {
    // Later failures follow from the first one, so only the first text and position are kept. Take
    // and Need do not move the position, so for them it is the start of the field that failed.
    if (ok_) {
        ok_ = false;
        error_ = why + " at byte " + std::to_string(pos_);
    }
    return false;
}

bool BinaryReader::Need(int64_t count, size_t itemBytes, const char* what) {
    if (!ok_) return false;
    if (count < 0) return Fail(std::string("negative ") + what);
    // Dividing the bytes left avoids a product that could overflow. With 10 bytes left and items
    // of 4 bytes, 10 / 4 is 2, so a count of 3 fails.
    if (itemBytes != 0 && static_cast<uint64_t>(count) > Remaining() / itemBytes)
        return Fail(std::string(what) + " beyond the end of the file");
    return true;
}

// Only checks; the caller moves the position after it has used the bytes.
bool BinaryReader::Take(size_t n, const char* what) {
    if (!ok_) return false;
    if (Remaining() < n) return Fail(std::string("file ends inside ") + what);
    return true;
}

uint8_t BinaryReader::U8() {
    if (!Take(1, "a byte")) return 0;
    return static_cast<uint8_t>(data_[pos_++]);
}

int16_t BinaryReader::I16() {
    if (!Take(2, "a 16-bit field")) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 2;
    // The bytes FE FF make 0xFFFE, which the last cast turns into -2.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t BinaryReader::I32() {
    if (!Take(4, "a 32-bit field")) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 4;
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return static_cast<int32_t>(v);
}

float BinaryReader::F32() {
    // After a failure I32 gives 0, whose bits are the single 0.0.
    uint32_t bits = static_cast<uint32_t>(I32());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double BinaryReader::F64() {
    if (!Take(8, "a double field")) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 8;
    uint64_t bits = 0;
    // Runs from the last byte to the first because the highest byte is stored last.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

Vector BinaryReader::Vec2() {
    Vector v;
    v.x = F32();
    v.y = F32();
    return v;
}

Vector BinaryReader::Vec3() {
    Vector v;
    v.x = F32();
    v.y = F32();
    v.len = F32();
    return v;
}

std::string BinaryReader::Bytes(int64_t count) {
    if (!Need(count, 1, "text length")) return {};
    std::string s = data_.substr(pos_, static_cast<size_t>(count));
    pos_ += static_cast<size_t>(count);
    return s;
}

std::string BinaryReader::Text16() {
    int16_t n = I16();
    if (!ok_) return {};
    return Bytes(n);
}

std::string BinaryReader::Text32(bool absNegative) {
    // Held in 64 bits so that even the lowest 32-bit value, -2147483648, can be negated without
    // overflow.
    int64_t n = I32();
    if (!ok_) return {};
    if (n < 0 && absNegative) n = -n;
    return Bytes(n);
}

void BinaryReader::Skip(size_t count) {
    if (Take(count, "a skipped field")) pos_ += count;
}

bool BinaryReader::MoreRecordFields() const {
    for (size_t i = 0; i < 3; ++i) {
        size_t k = pos_ + i;
        // One byte other than FE among the three is enough: FE FE 05 still belongs to the record.
        if (k < data_.size() && static_cast<unsigned char>(data_[k]) != kRecordEndByte) return true;
    }
    return false;
}

void BinaryReader::FinishRecord() {
    if (!ok_) return;
    // Steps one byte at a time because unknown fields have no known length. From 01 02 FE FE FE it
    // skips two bytes and stops at the marker.
    while (MoreRecordFields() && pos_ < data_.size())
        ++pos_;
    // The loop also stops near the end of the file, where missing bytes count as FE, so a cut-off
    // marker such as FE FE has to be caught here.
    if (Remaining() < 3) {
        Fail("record end marker missing");
        return;
    }
    pos_ += 3;
}

void BinaryWriter::I16(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    buf_.push_back(static_cast<char>(u & 0xFF));
    buf_.push_back(static_cast<char>(u >> 8));
}

void BinaryWriter::I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        buf_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

uint32_t SingleBitsForFile(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // The low three bits groups come first in the file. 0x42FEFEFE would be stored as FE FE FE 42;
    // adding 1 makes it FF FE FE 42. Nothing carries out of the low byte, so sign and exponent
    // stay as they were.
    if ((bits & 0x00FFFFFFu) == 0x00FEFEFEu) bits += 1;
    return bits;
}

void BinaryWriter::F32(float v) {
    I32(static_cast<int32_t>(SingleBitsForFile(v)));
}

void BinaryWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        buf_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void BinaryWriter::Vec2(const Vector& v) {
    F32(v.x);
    F32(v.y);
}

void BinaryWriter::Vec3(const Vector& v) {
    F32(v.x);
    F32(v.y);
    F32(v.len);
}

void BinaryWriter::Text16(const std::string& s) {
    // The stored length is the cut one, so it matches the bytes that follow and the reader stays
    // in step.
    size_t n = std::min<size_t>(s.size(), 32767);
    I16(static_cast<int16_t>(n));
    buf_.append(s, 0, n);
}

void BinaryWriter::Text32(const std::string& s) {
    size_t n = std::min<size_t>(s.size(), 0x7FFFFFFF);
    I32(static_cast<int32_t>(n));
    buf_.append(s, 0, n);
}

void BinaryWriter::EndMarker() {
    for (int i = 0; i < 3; ++i)
        U8(kRecordEndByte);
}

std::string NativePath(const World& w, const std::string& path) {
    return OpenablePath(path, w.MainDir);
}

// The error texts name the file as the messages show text: in the code page, not in UTF-8.
bool ReadWholeFile(const std::string& nativePath, std::string& out, std::string& error) {
    out.clear();
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) {
        error = Utf8ToCp1252(nativePath) + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, got);
    // fread returns 0 at the end of the file as well as on an error; only ferror tells them apart,
    // and it must be asked before the file is closed.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = Utf8ToCp1252(nativePath) + ": read error";
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& nativePath, const std::string& data, std::string& error) {
    fs::path target(nativePath);
    fs::path dir = target.parent_path();
    if (target.filename().empty()) {
        error = Utf8ToCp1252(nativePath) + ": not a file name";
        return false;
    }
    // The random number makes it unlikely that two writers share a temporary file: robot.ogn may
    // be written as .robot.tmp48213.ogn.
    std::random_device rd;
    // A hidden name that keeps the extension: a program polling the folder for one kind of
    // file never meets a name of another kind there.
    fs::path temp = dir / ("." + target.stem().string() + ".tmp" + std::to_string(rd() % 1000000) +
                           target.extension().string());
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) {
        error = Utf8ToCp1252(nativePath) + ": " + std::strerror(errno);
        return false;
    }
    bool good = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    good = good && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    // Saved now because fclose may change errno.
    int err = errno;
    // fclose stands first so that it runs even when the write has already failed.
    good = (std::fclose(f) == 0) && good;
    std::error_code ec;
    if (good) {
        fs::rename(temp, target, ec);
        if (!ec) return true;
        // The text is taken before the remove below reuses ec.
        error = Utf8ToCp1252(nativePath) + ": " + ec.message();
    } else {
        error = Utf8ToCp1252(nativePath) + ": " + std::strerror(err ? err : EIO);
    }
    fs::remove(temp, ec);
    return false;
}

} // namespace ostrel
