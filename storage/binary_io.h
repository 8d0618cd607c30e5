// Little-endian binary streams, field by field, and whole-file reads and atomic writes.
//
// Readers work on the whole file in memory so that every count and length can be checked
// against the bytes left before anything is allocated. A failure is sticky: once a read
// fails, every later read returns zero and the reader keeps the first reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/vector.h"

namespace ostrel {

struct World;

// Records end with these three bytes.
constexpr unsigned char kRecordEndByte = 0xFE;

class BinaryReader {
  public:
    BinaryReader() = default;
    explicit BinaryReader(std::string data) : data_(std::move(data)) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Marks the stream failed (the first reason is kept) and returns false.
    bool Fail(const std::string& why);
    // Fails unless `count` items of `itemBytes` each can still be read.
    bool Need(int64_t count, size_t itemBytes, const char* what);

    uint8_t U8();
    int16_t I16();
    int32_t I32();
    float F32();
    double F64();
    // x and y only (the robot record) or x, y and the cached length (other records).
    Vector Vec2();
    Vector Vec3();
    // A text with a 16-bit or 32-bit length; a negative length fails, unless `absNegative`
    // asks for the old files' reading of a negative 32-bit length as its absolute value.
    std::string Text16();
    std::string Text32(bool absNegative = false);
    // `count` raw bytes.
    std::string Bytes(int64_t count);
    void Skip(size_t count);

    // True while the current record goes on: false when the next three bytes are the end
    // marker, a byte at or past the end of the file counting as FE. The position stays.
    bool MoreRecordFields() const;
    // Skips unknown fields up to the end marker and consumes it; a missing marker fails.
    void FinishRecord();

  private:
    bool Take(size_t n, const char* what);
    std::string data_;
    size_t pos_ = 0;
    bool ok_ = true;
    std::string error_;
};

class BinaryWriter {
  public:
    void U8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    void I16(int16_t v);
    void I32(int32_t v);
    // A single whose first three bytes would read as the end marker is written one unit in
    // the last place away, so that no optional field can end its record early.
    void F32(float v);
    void F64(double v);
    void Vec2(const Vector& v);
    void Vec3(const Vector& v);
    // Texts longer than a 16-bit length can hold are cut to 32767 bytes.
    void Text16(const std::string& s);
    void Text32(const std::string& s);
    void Raw(const std::string& s) { buf_ += s; }
    void EndMarker();

    const std::string& data() const { return buf_; }
    size_t Size() const { return buf_.size(); }

  private:
    std::string buf_;
};

// The bit pattern written for a single (see BinaryWriter::F32).
uint32_t SingleBitsForFile(float v);

// The native path for a stored or built path of this world.
std::string NativePath(const World& w, const std::string& path);
// Reads a whole file; false with a reason when it cannot be read.
bool ReadWholeFile(const std::string& nativePath, std::string& out, std::string& error);
// Writes to a temporary file in the target's folder and renames it over the target, so a
// failure never destroys the last good copy. False with a reason on failure.
bool WriteFileAtomically(const std::string& nativePath, const std::string& data, std::string& error);

} // namespace ostrel
