/*
 * Splits, shortens and resolves the paths the program stores, and checks and lists file names.
 * Stored paths may begin with the mark &# in place of the main folder, so they stay valid when
 * that folder moves. ToMainDirRelative sets the mark; FromMainDirRelative and OpenablePath replace
 * it. OpenablePath goes on to turn the stored form into a name the file system can open.
 */
#include "storage/paths.h"

#include "storage/code_page.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ostrel {

namespace {
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// Compares byte by byte, so in the default C locale only ASCII letters match across case.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

std::string FolderOfPath(const std::string& path) {
    size_t k = LastSeparator(path);
    return k == std::string::npos ? std::string() : path.substr(0, k);
}

std::string FileOfPath(const std::string& path) {
    size_t k = LastSeparator(path);
    return k == std::string::npos ? path : path.substr(k + 1);
}

std::string& ToMainDirRelative(std::string& path, const std::string& mainDir) {
    // With main folder C:\Sim, C:\Sim\bots becomes &#\bots. An empty main folder is excluded
    // because it would match every path.
    if (!mainDir.empty() && path.compare(0, mainDir.size(), mainDir) == 0) path = "&#" + path.substr(mainDir.size());
    return path;
}

std::string& FromMainDirRelative(std::string& path, const std::string& mainDir) {
    if (path.compare(0, 2, "&#") == 0) path = mainDir + path.substr(2);
    if (path.empty()) path = mainDir + "\\Robots";
    return path;
}

std::string DecimalCommaToPoint(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string OpenablePath(const std::string& stored, const std::string& mainDir) {
    std::string p = stored;
    if (p.compare(0, 2, "&#") == 0) p = mainDir + p.substr(2);
    // Stored names are code-page text; the file system names files in UTF-8.
    p = Cp1252ToUtf8(p);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::error_code ec;
    if (p.empty() || fs::exists(p, ec)) return p;
    // Walk the parts, matching each without regard to case where the exact name is missing.
    fs::path in(p);
    fs::path out;
    for (const auto& part : in) {
        fs::path next = out / part;
        // The first part, such as the root of an absolute path, is taken as it stands.
        if (out.empty()) {
            out = part;
            continue;
        }
        // A part without any match keeps its wanted name, so a file yet to be created still gets
        // its folders corrected: /data/Bots/new.txt becomes /data/bots/new.txt if only bots
        // exists.
        if (!fs::exists(next, ec) && fs::is_directory(out, ec)) {
            std::string want = part.string();
            for (const auto& e : fs::directory_iterator(out, ec)) {
                if (EqualNoCase(e.path().filename().string(), want)) {
                    next = e.path();
                    break;
                }
            }
        }
        out = next;
    }
    return out.string();
}

bool IsBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find("..") != std::string::npos) return false;
    // The byte must be unsigned: as a negative char, a byte above 127 would count as below 32 and
    // accented names would be refused.
    for (unsigned char c : name) {
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

// With mustRead, a folder that cannot be opened throws; without it, the list is empty. Sorting
// gives a fixed order, since directory iteration promises none.
std::vector<fs::path> RegularFilesIn(const std::string& folder, bool mustRead) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : mustRead ? fs::directory_iterator(folder) : fs::directory_iterator(folder, ec))
        if (mustRead ? e.is_regular_file() : e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace ostrel
