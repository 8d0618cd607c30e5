// The one crossing between the core's text (Windows-1252 bytes, as stored files hold them) and
// Qt's. Every name, caption and path that passes between the two goes through these.
#pragma once

#include <QString>

#include <string>

namespace ostrel {

QString FromFileText(const std::string& text);
// Characters the code page has no byte for become '?'.
std::string ToFileText(const QString& text);

} // namespace ostrel
