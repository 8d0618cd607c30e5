/*
 * Converts text character by character through the code page functions, in both directions.
 */
#include "ui/main/text_codec.h"

#include <QList>

#include "storage/code_page.h"

namespace ostrel {

QString FromFileText(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char ch : text)
        out += QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(ch))));
    return out;
}

std::string ToFileText(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the 16-bit range is converted once, not
    // as two halves.
    for (const uint c : text.toUcs4())
        out += UnicodeToCp1252(c);
    return out;
}

} // namespace ostrel
