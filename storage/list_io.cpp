/*
 * Writes and reads the line-based value lists of the settings files. ListWriter collects finished
 * lines in a buffer that the caller saves; ListReader walks one string from front to back, and its
 * typed reads all go through Next, the numeric ones by way of Number. The quoting rules of
 * BareText mirror the splitting rules of Next, so the two must change together. The reader's first
 * failure sticks: later reads return 0 or empty, which lets a caller read a whole group and test
 * ok() once.
 */
#include "storage/list_io.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/numeric.h"

namespace ostrel {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// to_chars without a precision gives the shortest text that reads back to the same value. For
// 0.00001 that is 1e-05, split into 1, the minus sign and 05, then joined as 1E-05. Text without
// an exponent, such as 0.5, passes unchanged.
template <typename T> std::string ShortestText(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // The list form writes its exponent in capitals with at least two digits: 1E-05.
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
            sign = exp[0];
            exp.erase(0, 1);
        }
        if (exp.size() < 2) exp.insert(0, "0");
        s = mant + "E" + sign + exp;
    }
    return s;
}
} // namespace

std::string SingleText(float v) {
    return ShortestText(v);
}
std::string DoubleText(double v) {
    return ShortestText(v);
}

void ListWriter::Line(const std::string& s) {
    buf_ += s;
    buf_ += "\r\n";
    ++lines_;
}

void ListWriter::Int(int64_t v) {
    Line(std::to_string(v));
}
void ListWriter::Single(float v) {
    Line(SingleText(v));
}
void ListWriter::Double(double v) {
    Line(DoubleText(v));
}
void ListWriter::Truth(int16_t v) {
    Line(v ? "#TRUE#" : "#FALSE#");
}

std::string ListStoredText(std::string s) {
    for (char& c : s)
        if (c == '"') c = '\'';
    return s;
}

void ListWriter::Text(const std::string& s) {
    Line("\"" + ListStoredText(s) + "\"");
}

namespace {
// A double quote inside a bare text is read as it stands; only a leading one opens a quote.
bool NeedsQuotes(const std::string& s) {
    // The test for an empty text must come first, because front() and back() need at least one
    // character.
    return s.empty() || s.front() == '"' || s.find_first_of(",\r\n") != std::string::npos ||
           IsSpace(s.front()) || IsSpace(s.back());
}
} // namespace

// A quoted text ends at its next double quote, so a text that needs quotes cannot contain one. For
// example, a"b is kept bare and a,b is kept in quotes, but a",b is refused because it would read
// back as a.
bool ListWriter::KeepsBareText(const std::string& s) {
    return !NeedsQuotes(s) || s.find('"') == std::string::npos;
}

bool ListWriter::BareText(const std::string& s) {
    if (!KeepsBareText(s)) return false;
    Line(NeedsQuotes(s) ? "\"" + s + "\"" : s);
    return true;
}

ListReader::ListReader(std::string text) : text_(std::move(text)) {}

// Only the first failure is recorded, so the message names the cause and not its consequences. The
// result is false throughout, so a read can return it directly.
bool ListReader::Fail(const std::string& why) {
    if (ok_) {
        ok_ = false;
        error_ = why + " (value " + std::to_string(field_ + 1) + ")";
    }
    return false;
}

bool ListReader::AtEnd() const {
    for (size_t i = pos_; i < text_.size(); ++i)
        if (!IsSpace(text_[i]) && !IsLineEnd(text_[i])) return false;
    return true;
}

// Takes one value and the single delimiter after it. An empty line counts as an empty value, so
// blank lines are not skipped. Blanks inside quotes are kept, while those around a bare value are
// dropped.
bool ListReader::Next(std::string& field, bool& quoted) {
    field.clear();
    quoted = false;
    if (!ok_) return false;
    if (pos_ >= text_.size()) return Fail("the file ends too early");
    const size_t n = text_.size();
    while (pos_ < n && IsSpace(text_[pos_]))
        ++pos_;
    if (pos_ < n && text_[pos_] == '"') {
        quoted = true;
        size_t close = text_.find('"', pos_ + 1);
        // An unclosed quote takes the rest of the text as its value, and the min below keeps pos_
        // from passing the end.
        if (close == std::string::npos) close = n;
        field = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = std::min(close + 1, n);
        // Whatever follows the closing quote up to the delimiter is dropped.
        while (pos_ < n && text_[pos_] != ',' && !IsLineEnd(text_[pos_]))
            ++pos_;
    } else {
        size_t start = pos_;
        while (pos_ < n && text_[pos_] != ',' && !IsLineEnd(text_[pos_]))
            ++pos_;
        field = text_.substr(start, pos_ - start);
        while (!field.empty() && IsSpace(field.back()))
            field.pop_back();
    }
    if (pos_ < n) {
        if (text_[pos_] == ',') {
            ++pos_;
        } else if (text_[pos_] == '\r') {
            // A carriage return and the line feed after it are one delimiter; otherwise each such
            // line end would yield an extra empty value.
            ++pos_;
            if (pos_ < n && text_[pos_] == '\n') ++pos_;
        } else if (text_[pos_] == '\n') {
            ++pos_;
        }
    }
    ++field_;
    return true;
}

std::string ListReader::Text() {
    std::string f;
    bool quoted;
    if (!Next(f, quoted)) return {};
    return f;
}

// Accepts the truth words for each kind, with true as -1, and takes an empty value as 0. The value
// must be a number to its last character: 12x fails rather than giving 12.
bool ListReader::Number(double& v, Kind kind) {
    v = 0;
    std::string f;
    bool quoted;
    if (!Next(f, quoted)) return false;
    if (f == "#TRUE#") {
        v = -1;
        return true;
    }
    if (f == "#FALSE#" || f.empty()) return true;
    if (kind != Kind::Integer) {
        // Reals are read from their own text, not through another type, so every value
        // written reads back to the same bits.
        const char* b = f.data() + (f[0] == '+' ? 1 : 0);
        const char* e = f.data() + f.size();
        if (kind == Kind::Single) {
            float fv;
            auto res = std::from_chars(b, e, fv);
            if (res.ec == std::errc() && res.ptr == e) {
                v = fv;
                return true;
            }
        } else {
            double dv;
            auto res = std::from_chars(b, e, dv);
            if (res.ec == std::errc() && res.ptr == e) {
                v = dv;
                return true;
            }
        }
    }
    size_t used = 0;
    // Whole numbers are parsed here, as are reals that from_chars did not take in full.
    double parsed = ParseLeadingNumber(f, &used);
    if (used != f.size()) return Fail("not a number: " + f);
    v = parsed;
    return true;
}

double ListReader::WholeNumber(double lo, double hi) {
    double v;
    if (!Number(v, Kind::Integer)) return 0;
    double r = RoundEven(v);
    // The range is tested after rounding, so 32767.4 still fits an Int16. Written as a negated
    // test, it also refuses NaN, for which both comparisons are false.
    if (!(r >= lo && r <= hi)) {
        Fail("number out of range");
        return 0;
    }
    return r;
}

int16_t ListReader::Int16() {
    return static_cast<int16_t>(WholeNumber(-32768, 32767));
}

int32_t ListReader::Int32() {
    return static_cast<int32_t>(WholeNumber(-2147483648.0, 2147483647.0));
}

float ListReader::Single() {
    double v;
    if (!Number(v, Kind::Single)) return 0;
    // The second way of parsing in Number can yield a double too large for a float, and it is
    // refused before the cast. Infinities are let through, as a float can hold them.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
        Fail("number out of range");
        return 0;
    }
    return static_cast<float>(v);
}

double ListReader::Double() {
    double v;
    if (!Number(v, Kind::Double)) return 0;
    return v;
}

} // namespace ostrel
