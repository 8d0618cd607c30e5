/*
 * Reads numbers from loosely written text and writes them back as text. The parser tries an &H or
 * &O literal first; otherwise it gathers a copy without blanks for strtod, while tracking where
 * the number ended in the source text.
 */
#include "engine/numeric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ostrel {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

double ParseLeadingNumber(std::string_view text, size_t* consumed) {
    size_t i = 0;
    const size_t n = text.size();
    auto skip = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    skip();
    if (i + 1 < n && text[i] == '&') {
        char k = text[i + 1];
        int base = 0;
        if (k == 'h' || k == 'H') base = 16;
        else if (k == 'o' || k == 'O') base = 8;
        if (base) {
            size_t j = i + 2;
            int64_t v = 0;
            bool any = false;
            while (j < n) {
                char c = text[j];
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0 || d >= base) break;
                v = v * base + d;
                // Keeps the low 32 bits, so a long literal cannot overflow v: &H1FFFFFFFF ends as
                // &HFFFFFFFF, which is -1.
                if (v > 0xFFFFFFFFLL) v &= 0xFFFFFFFFLL;
                any = true;
                ++j;
            }
            // A prefix with no digit after it counts as no number.
            if (consumed) *consumed = any ? j : 0;
            if (!any) return 0;
            // Hex and octal literals are 16-bit when they fit, else 32-bit, both signed.
            if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
            // Reached only above &HFFFF: &HFFFF itself gives -1, &H10000 gives 65536.
            return static_cast<int32_t>(static_cast<uint32_t>(v));
        }
    }
    std::string digits;
    // One past the last digit accepted, so trailing blanks and a bare point are not consumed: "12
    // . x" gives 12 with 2 consumed.
    size_t last = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        digits += text[i];
        ++i;
        skip();
    }
    bool any = false;
    while (i < n) {
        if (IsBlank(text[i])) { ++i; continue; }
        if (text[i] >= '0' && text[i] <= '9') { digits += text[i]; any = true; ++i; last = i; continue; }
        break;
    }
    if (i < n && text[i] == '.') {
        digits += '.';
        ++i;
        while (i < n) {
            if (IsBlank(text[i])) { ++i; continue; }
            if (text[i] >= '0' && text[i] <= '9') { digits += text[i]; any = true; ++i; last = i; continue; }
            break;
        }
    }
    // D is rewritten as e for strtod. The exponent counts only if it has digits: "1 2D2" gives
    // 1200, while "3e+" gives 3 with 1 consumed.
    if (any && i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        while (j < n && IsBlank(text[j])) ++j;
        if (j < n && (text[j] == '+' || text[j] == '-')) { exp += text[j]; ++j; }
        bool expDigits = false;
        while (j < n) {
            if (IsBlank(text[j])) { ++j; continue; }
            if (text[j] >= '0' && text[j] <= '9') { exp += text[j]; expDigits = true; ++j; continue; }
            break;
        }
        if (expDigits) { digits += exp; last = j; }
    }
    if (consumed) *consumed = any ? last : 0;
    if (!any) return 0;
    return std::strtod(digits.c_str(), nullptr);
}

std::string SignedNumberText(double v) {
    char buf[48];
    // From 1e15 up even whole numbers take the short form, 1e+15, which keeps the text well inside
    // buf.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    // Negative zero prints as "-0"; as "0" it gets the leading space like other numbers that are
    // not negative.
    if (s == "-0") s = "0";
    return s[0] == '-' ? s : " " + s;
}

} // namespace ostrel
