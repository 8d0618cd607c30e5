// The list form of the settings files: one value per line; texts between double quotes,
// truth values as #TRUE# and #FALSE#, numbers in decimal with a point. The reader splits at
// line ends and at commas outside quotes, as the files' original readers did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

class ListWriter {
  public:
    void Int(int64_t v);
    void Single(float v);
    void Double(double v);
    void Truth(int16_t v);
    // A quoted text; a double quote inside it is written as a single quote.
    void Text(const std::string& s);
    // A text as it is, quoted only when the reader would otherwise split, change or skip it
    // (a comma, a line break, a leading double quote, blanks at either end, or nothing at
    // all). False, with nothing written, when it needs the quotes and holds a double quote:
    // no form of the file reads such a text back whole.
    bool BareText(const std::string& s);
    // Whether BareText can write `s` so that it reads back whole.
    static bool KeepsBareText(const std::string& s);
    const std::string& data() const { return buf_; }
    int Lines() const { return lines_; }

  private:
    void Line(const std::string& s);
    std::string buf_;
    int lines_ = 0;
};

// A text as the reader gives it back after it was written (double quotes become single).
std::string ListStoredText(std::string s);

// Shortest decimal text that reads back as the same value ("0.5", "1E-05").
std::string SingleText(float v);
std::string DoubleText(double v);

class ListReader {
  public:
    explicit ListReader(std::string text);
    // True when no value is left (only blanks and line ends remain).
    bool AtEnd() const;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    bool Fail(const std::string& why);

    // Each read takes the next value; at the end of the file, or on a value of the wrong
    // form or range, the reader fails and the result is 0 or empty.
    std::string Text();
    int16_t Int16();
    int32_t Int32();
    float Single();
    double Double();
    int16_t Truth() { return Int16(); }

  private:
    bool Next(std::string& field, bool& quoted);
    enum class Kind { Integer, Single, Double };
    bool Number(double& v, Kind kind);
    // The next value rounded to a whole number within lo..hi; 0 after a failure.
    double WholeNumber(double lo, double hi);
    std::string text_;
    size_t pos_ = 0;
    int field_ = 0;
    bool ok_ = true;
    std::string error_;
};

} // namespace ostrel
