// Paths relative to the data root. Stored paths keep their stored form (backslashes, the "&#"
// prefix for MainDir) so that files stay interchangeable; they are mapped only when opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

// The text before the last separator ("\" or "/"); empty when there is none.
std::string FolderOfPath(const std::string& path);
// The text after the last separator; the whole path when there is none.
std::string FileOfPath(const std::string& path);
// A path that begins with mainDir gets "&#" in place of that beginning (a plain prefix test).
std::string& ToMainDirRelative(std::string& path, const std::string& mainDir);
// "&#" becomes mainDir; an empty path becomes mainDir + "\Robots".
std::string& FromMainDirRelative(std::string& path, const std::string& mainDir);
// Every "," becomes ".".
std::string DecimalCommaToPoint(std::string text);

// The native path to open for a stored or built path: "&#" is mapped to mainDir, "\" to "/",
// the code-page text becomes the file system's UTF-8, and when the exact name is missing each
// part is matched without regard to case. Its result is a file-system name, not stored text.
std::string OpenablePath(const std::string& path, const std::string& mainDir);

// True when a name from outside may become one part of a path: not empty, no separators,
// no "..", no control characters, no drive colon.
bool IsBareName(const std::string& name);

// The regular files directly in a folder, in name order so that a run does not depend on the
// file system's listing. A folder that cannot be read gives none; with `mustRead` it throws
// std::filesystem::filesystem_error instead.
std::vector<std::filesystem::path> RegularFilesIn(const std::string& folder, bool mustRead = false);

} // namespace ostrel
