/*
 * Converts between Windows-1252 bytes, Unicode characters and UTF-8 text. Cp1252ToUtf8 maps each
 * byte to a character and has AppendUtf8 encode it. Utf8ToCp1252 decodes and checks each sequence
 * itself, then looks up the byte with UnicodeToCp1252. Both directions share kHighTable, so a
 * change there affects both.
 */
#include "storage/code_page.h"

#include <array>

namespace ostrel {

namespace {

// 0x80 to 0x9F, where Windows-1252 differs from Latin-1; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

// Each following byte holds six bits. The euro sign 0x20AC takes the three-byte branch and becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte < 0x80 || byte > 0x9F) return byte;
    const char32_t c = kHighTable[byte - 0x80];
    return c ? c : byte;
}

char UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighTable.size(); ++i) {
        // Fills the gaps as Cp1252ToUnicode does, so U+0081 returns to byte 0x81. U+0080 finds no
        // match and gives '?', since byte 0x80 is the euro sign.
        const char32_t mapped = kHighTable[i] ? kHighTable[i] : char32_t(0x80 + i);
        if (mapped == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    // The smallest character that needs 0, 1, 2 or 3 following bytes. C0 80 decodes to 0, which is
    // below 0x80, and is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80             ? 0
                          : (b & 0xE0) == 0xC0 ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : -1;
        // The last byte of the sequence must lie inside the text; the test of extra comes first so
        // that -1 is never converted to an unsigned index.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms and surrogates are no characters either.
        if (valid && (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += UnicodeToCp1252(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace ostrel
