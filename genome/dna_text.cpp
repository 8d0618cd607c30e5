// The DNA text reader, the renderer and the hash.
#include "genome/dna_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/numeric.h"
#include "engine/senses.h"
#include "engine/world.h"
#include "genome/sysvars.h"
#include "genome/tokens.h"
#include "storage/paths.h"

namespace ostrel {

namespace {

const char* const kCrLf = "\r\n";
const char* const kTxtCannotFind = "Cannot find ";
const char* const kTxtNotValidRobot = " is not a valid robot";
const char* const kDnaFileFilter = "DNA file(*.txt)|*.txt";

// The run-time's descriptions of the errors a bad file raises.
const char* const kErrOverflow = "Overflow";
const char* const kErrBadArgument = "Invalid procedure call or argument";
const char* const kErrFileAccess = "Path/File access error";
const char* const kErrTooLong = "More than 32000 DNA words";

// The hash constants. Accumulators stay below kHashModulus, so sums never leave 32 bits;
// results fall in '!'..'~', printable and never a space.
constexpr int64_t kHashModulus = 1000003;
// The 94 residues are shifted by 33, so a residue of 0 prints as '!' and the largest, 93, prints
// as '~' (126).
constexpr int64_t kHashCharModulus = 94;
constexpr int64_t kHashCharOffset = 33;

// Spaces only, as the run-time's Trim.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// Robot numbers start at 1 here, so slot 0 is refused along with negative numbers and those above
// the table top.
bool ValidRobot(const World& w, int robot) {
    return robot >= 1 && robot <= w.RobotTableTop();
}

// Makes the DNA hold index 0 only, then closes it, so that it is never left without an end token.
void CloseDna(Dna& dna) {
    if (dna.empty()) dna.push_back(DnaToken{});
    dna.push_back(kEndToken);
}

void ReportBadRobot(World& w, const std::string& description, const std::string& path) {
    w.host->Message(description + ".  Path: " + path + kTxtNotValidRobot, Buttons::Ok);
}

// A header number: the leading number of the text rounded half to even, held to 32 bits.
bool LeadingInt32(std::string_view text, int32_t& out) {
    double v = RoundEven(ParseLeadingNumber(text));
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Calls fn(line) for each line; CR LF, a lone CR or a lone LF ends a line. A final line without
// an ending counts; an ending at the very end opens no further line.
template <typename Fn> bool ForEachLine(std::string_view text, Fn&& fn) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n')
            ++j;
        if (!fn(text.substr(i, j - i))) return false;
        if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
        i = j + 1;
    }
    return true;
}

// A number that is not negative gets a leading space in place of the sign, so the markers show two
// spaces after "Gene:".
std::string SignedNumberText(int v) {
    return v >= 0 ? " " + std::to_string(v) : std::to_string(v);
}

// The marker opens with apostrophes, so the reader drops it as a comment wherever it lands, even
// directly behind a word on the same line.
std::string GeneMarker(int gene, const char* what, int position) {
    static const std::string kOpen = std::string(24, '\'') + "  ";
    static const std::string kClose = "  " + std::string(23, '\'');
    return kOpen + "Gene: " + SignedNumberText(gene) + what + SignedNumberText(position) + kClose;
}

bool IsFlow(const DnaToken& t, int16_t code) {
    return t.kind == kTokFlow && t.code == code;
}

// What a name (".name") in a DNA file reads back as: the sysvar of that name, then the defs the
// file carries ahead of the DNA (entries 1..nextDef-1), the last def of the name winning.
int16_t NameReadBack(const World& w, const Robot& r, std::string_view word) {
    int16_t v = ParseNumberOrSysvar(w, word, 0);
    const std::string_view name = word.substr(1);
    // The scan runs to the end instead of stopping at the first match, because a later def of the
    // same name must replace an earlier one and any sysvar.
    const int defs = DefsInUse(r);
    for (int i = 1; i <= defs; ++i)
        if (!name.empty() && r.defs[i].label == name) v = r.defs[i].number;
    return v;
}

} // namespace

// Returns false with error set only for a line that cannot be read; an unknown key is ignored. The
// name reaches the robot at once, but generation and mutations wait in LoadedHeader until a hash
// line confirms them, so a text without a hash line leaves the robot's own two counters untouched.
bool ParseHeaderComment(World& w, int robot, const std::string& line, std::string& hashText,
                        std::string& error) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon < 2) {
        error = kErrBadArgument;
        return false;
    }
    const std::string key = Trim(std::string_view(line).substr(2, colon - 2));
    const std::string value = Trim(std::string_view(line).substr(colon + 1));
    if (key == "name") {
        w.LoadedHeader.name = value;
        w.R(robot).speciesName = value;
    } else if (key == "generation" || key == "mutations") {
        int32_t v = 0;
        if (!LeadingInt32(value, v)) {
            error = kErrOverflow;
            return false;
        }
        (key == "generation" ? w.LoadedHeader.generation : w.LoadedHeader.mutations) = v;
    } else if (key == "hash") {
        // The caller has already appended the hash line itself to hashText. Cutting at its first
        // occurrence leaves just the text above it, which is what the stored hash must match.
        // Searching for the exact spelling means that a hash line written with '/' or with a space
        // after '#' fails here.
        size_t at = hashText.find("'#hash:");
        if (at == std::string::npos) {
            error = kErrBadArgument;
            return false;
        }
        hashText.resize(at);
        // A mismatch warns but does not fail the load: the DNA is kept and only the header's
        // counters are left unapplied.
        if (DnaHash(hashText, kDnaHashLength) != value) {
            w.host->MessageWithIcon(w.LoadedHeader.name + "'s dna hashing incorrect - ignoring parameters",
                                    Buttons::Ok, "", MessageIcon::Warning);
        } else {
            // The message box above may run the windowing system: take the robot afresh.
            Robot& r = w.R(robot);
            r.generation = Wrap16(w.LoadedHeader.generation);
            r.mutations = Wrap16(w.LoadedHeader.mutations);
            if (!w.LoadedHeader.name.empty()) r.speciesName = w.LoadedHeader.name;
        }
    }
    return true;
}

bool DefDirective(World& w, int robot, const std::string& line, std::string& error) {
    // Skips "def" and one separator, then splits at the first space: "def foo 5" gives the name
    // foo and the value 5. A second space after "def" puts the split at index 0 and is rejected as
    // a missing name.
    std::string_view rest = line.size() > 4 ? std::string_view(line).substr(4) : std::string_view();
    size_t space = rest.find(' ');
    // A def without a name could never be used, and a writer cannot write it back.
    if (space == std::string_view::npos || space == 0) {
        error = kErrBadArgument;
        return false;
    }
    double v = RoundEven(ParseLeadingNumber(rest.substr(space + 1)));
    // The value must fit the 16-bit number field after rounding half to even: -32768.5 becomes
    // -32768 and passes, while 32767.5 becomes 32768 and overflows. This runs before the
    // table-full test, so a malformed def fails even when it would have been ignored.
    if (!std::isfinite(v) || v < -32768.0 || v > 32767.0) {
        error = kErrOverflow;
        return false;
    }
    Robot& r = w.R(robot);
    if (r.nextDef < 1) r.nextDef = 1;
    // The table holds entries 1..1000; later defs are ignored rather than written past it.
    if (r.nextDef > kMaxDefs) return true;
    // nextDef is the index about to be written, so the vector needs one element more than that.
    if (static_cast<int>(r.defs.size()) <= r.nextDef) r.defs.resize(static_cast<size_t>(r.nextDef) + 1);
    r.defs[r.nextDef] = LabelNumber{std::string(rest.substr(0, space)), static_cast<int16_t>(v)};
    r.nextDef += 1;
    return true;
}

void UseDirective(World& w, int robot, const std::string& line) {
    // The match is exact and case-sensitive; other options are ignored without an error.
    if (line.size() > 4 && std::string_view(line).substr(4) == "NewMove") w.R(robot).newMove = kTrue;
}

bool LoadDnaText(World& w, std::string_view text, const std::string& path, int robot) {
    if (!ValidRobot(w, robot)) return false;
    // Everything from an earlier load is dropped first, so tokens land from index 1 and no header
    // value of a previous file can be applied to this robot.
    w.R(robot).dna.assign(1, DnaToken{});
    w.LoadedHeader = World::DnaHeader{};
    std::string hashText;
    std::string error;
    int words = 0;

    const bool ok = ForEachLine(text, [&](std::string_view raw) {
        // The raw line is hashed before comments and spaces are cut, and with a fixed CR LF, so
        // the hash covers comments but does not depend on the file's line endings.
        hashText.append(raw);
        hashText += kCrLf;
        std::string_view cut = raw;
        size_t apostrophe = cut.find('\'');
        // An apostrophe in the first column is left in place so that the comment and "'#" tests
        // below can see it. Further right it cuts the line, so an indented "'#" line becomes empty
        // and is skipped.
        if (apostrophe != std::string_view::npos && apostrophe > 0) cut = cut.substr(0, apostrophe);
        const std::string line = Trim(cut);
        if (line.empty()) return true;
        if (line[0] == '\'' || line[0] == '/') {
            if (line.size() >= 2 && line[1] == '#')
                return ParseHeaderComment(w, robot, line, hashText, error);
            return true;
        }
        const std::string_view head = std::string_view(line).substr(0, 3);
        if (head == "def") return DefDirective(w, robot, line, error);
        if (head == "use") {
            UseDirective(w, robot, line);
            return true;
        }
        if (head == "shp") {
            char last = line.back();
            // Only the last character counts: "shp 12" gives shape 2, and a line that does not end
            // in a digit gives 0.
            w.R(robot).shape = (last >= '0' && last <= '9') ? static_cast<int16_t>(last - '0') : 0;
            return true;
        }
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            if (i >= line.size()) break;
            size_t j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            // The count runs across all lines of the text, while comment, def, use and shp lines
            // add nothing to it.
            if (++words > kMaxDnaWords) {
                error = kErrTooLong;
                return false;
            }
            std::string word = line.substr(i, j - i);
            DnaToken token{};
            // The word goes in and the token comes back; DnaToText uses the same function the
            // other way, with a filled token and an empty word.
            if (!ConvertToken(w, word, token, robot, true)) {
                error = kErrOverflow;
                return false;
            }
            w.R(robot).dna.push_back(token);
            i = j;
        }
        return true;
    });

    // Runs on failure too, so the tokens read before the error stay in the robot, closed by an end
    // token, when false is returned.
    CloseDna(w.R(robot).dna);
    if (!ok) {
        ReportBadRobot(w, error, path);
        return false;
    }
    return true;
}

// The path is both input and output: when the user picks another file, the caller's string is
// changed to it and the loop tries again from the top.
bool LoadDnaText(World& w, std::string& path, int robot) {
    namespace fs = std::filesystem;
    if (!ValidRobot(w, robot)) return false;
    for (;;) {
        w.R(robot).dna.assign(1, DnaToken{});
        if (path.empty()) {
            CloseDna(w.R(robot).dna);
            return false;
        }
        // While a placing scope is open, a path that was read before is served from memory, so
        // repeated loads see the same bytes without touching the disk.
        if (w.PlacingScopes > 0) {
            for (const auto& [stored, text] : w.PlacingDnaTexts)
                if (stored == path) return LoadDnaText(w, std::string_view(text), path, robot);
        }
        const std::string openable = OpenablePath(path, w.MainDir);
        std::error_code ec;
        if (fs::exists(openable, ec)) {
            std::ifstream in;
            // Something that exists but is not a regular file, such as a folder, leaves the stream
            // closed and is reported as an access error instead of opening the file dialog. Binary
            // mode keeps the line endings as stored for ForEachLine.
            if (fs::is_regular_file(openable, ec)) in.open(openable, std::ios::binary);
            if (!in.is_open()) {
                CloseDna(w.R(robot).dna);
                ReportBadRobot(w, kErrFileAccess, path);
                return false;
            }
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad()) {
                CloseDna(w.R(robot).dna);
                ReportBadRobot(w, kErrFileAccess, path);
                return false;
            }
            if (w.PlacingScopes > 0) w.PlacingDnaTexts.emplace_back(path, bytes);
            return LoadDnaText(w, std::string_view(bytes), path, robot);
        }

        // Missing: the user may point at the file; its folder becomes the species' folder.
        std::string chosen =
            w.host->AskOpenFile(kTxtCannotFind + path, kDnaFileFilter, FolderOfPath(openable));
        // Cancelling or picking the same missing path ends the search; otherwise the loop would
        // keep asking. No bad-robot message is shown for this.
        if (chosen.empty() || chosen == path) {
            CloseDna(w.R(robot).dna);
            return false;
        }
        path = chosen;
        SimSettings& s = w.A();
        const int k = FindSpeciesIndex(w, robot);
        if (k >= 0 && k < s.SpeciesCount && k < kSpeciesSlots) {
            const size_t cut = w.R(robot).speciesName.size() + 1;
            s.Specie[k].Path = chosen.size() > cut ? chosen.substr(0, chosen.size() - cut) : std::string();
        }
    }
}

// Walks the tokens once and numbers genes on the way. A cond opens a gene and the next start or
// else joins it; a start or else without a pending cond opens its own. So cond, start, else, stop
// gives gene 1 for the first two and gene 2 for the last two. A non-zero noBeginMarkers drops the
// begin markers and turns on the name check below; the end markers stay.
std::string DnaToText(const World& w, int robot, int32_t noBeginMarkers) {
    std::string out;
    if (!ValidRobot(w, robot)) return out;
    const Dna& dna = w.R(robot).dna;
    const int size = static_cast<int>(dna.size());
    const bool beginMarkers = noBeginMarkers == 0;
    int gene = 0;
    int lastBegun = 0;
    bool inGene = false, condSeen = false, endDue = false;

    int p = 1;
    for (; p < size && !(dna[p] == kEndToken); ++p) {
        const DnaToken& t = dna[p];
        if (IsFlow(t, 2) || IsFlow(t, 3)) {
            if (condSeen) {
                condSeen = false;
            } else {
                if (inGene) out += kCrLf + GeneMarker(gene, " Ends at position ", p - 1) + kCrLf;
                gene += 1;
            }
            inGene = true;
        } else if (IsFlow(t, 1)) {
            if (inGene) out += kCrLf + GeneMarker(gene, " Ends at position ", p - 1) + kCrLf;
            condSeen = true;
            gene += 1;
            inGene = true;
        } else if (IsFlow(t, 4)) {
            // The end marker is held back until the stop itself has been written, since the stop
            // is the gene's last token and its position is p, not p - 1.
            if (inGene) endDue = true;
            condSeen = false;
            inGene = false;
        }
        // Both counters start at 0, so tokens ahead of the first gene get no begin marker.
        if (beginMarkers && gene != lastBegun) {
            out += kCrLf + GeneMarker(gene, " Begins at position ", p) + kCrLf;
            lastBegun = gene;
        }

        const bool beforeStore = p + 1 < size && dna[p + 1].kind == kTokStore;
        std::string word;
        DnaToken token = t;
        ConvertToken(w, word, token, robot, beforeStore);
        // A token without a text still writes a word, so the output keeps one word for each token.
        if (word.empty()) word = "VOID";
        if (!beginMarkers && (t.kind == kTokNumber || t.kind == kTokStarNumber)) {
            // A name stands for the cell |number| mod MemSize. A file keeps it only when the
            // reader finds that same cell under it: a name defined twice, or a def that shadows
            // a sysvar, would name another one. Digits always read back.
            const bool star = t.kind == kTokStarNumber;
            const std::string_view name = std::string_view(word).substr(star ? 1 : 0);
            const int memSize = w.MemSize > 0 ? w.MemSize : kMemCells;
            // Widening to int before abs keeps -32768 in range. With a memSize of 1000, a code of
            // -1005 names cell 5.
            const int cell = std::abs(static_cast<int>(t.code)) % memSize;
            if (!name.empty() && name[0] == '.' && NameReadBack(w, w.R(robot), name) != cell)
                word = (star ? "*" : "") + std::to_string(t.code);
        }
        out += ' ';
        out += word;
        if (t.kind == kTokCondition || t.kind == kTokLogic || t.kind == kTokStore || t.kind == kTokFlow)
            out += kCrLf;

        if (endDue) {
            out += GeneMarker(gene, " Ends at position ", p) + kCrLf;
            endDue = false;
        }
    }
    const bool afterStop = p - 1 >= 1 && IsFlow(dna[p - 1], 4);
    // A gene without a closing stop ends at the last token before the end of the DNA.
    if (inGene && !afterStop) out += GeneMarker(gene, " Ends at position ", p - 1) + kCrLf;
    return out;
}

// The lines use the form and keys that ParseHeaderComment reads back.
std::string DnaHeaderText(const World& w, int robot) {
    if (!ValidRobot(w, robot)) return {};
    const Robot& r = w.R(robot);
    return "'#generation: " + std::to_string(r.generation) + kCrLf +
           "'#mutations: " + std::to_string(r.mutations) + kCrLf;
}

// Changes the caller's text: outer spaces go first, then trailing CR LF pairs, so blank lines
// ahead of a hash line do not alter the result. An empty text gives a row of '!'.
std::string DnaHash(std::string& text, int length) {
    text = Trim(text);
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0)
        text.resize(text.size() - 2);
    if (length <= 0) return {};
    std::vector<int64_t> acc(static_cast<size_t>(length) + 1, 0);
    for (size_t i = 1; i <= text.size(); ++i) {
        const size_t k = i % static_cast<size_t>(length);
        const size_t before = (i - 1) % static_cast<size_t>(length);
        // Each step adds the byte and the previous accumulator, so order matters. For "AB" and
        // length 2, acc[1] becomes 65 and acc[0] becomes 66 + 65 = 131, which prints as "Fb". The
        // unsigned cast keeps bytes above 127 from being added as negative numbers.
        acc[k] += static_cast<unsigned char>(text[i - 1]);
        acc[k] += acc[before];
        acc[k] %= kHashModulus;
    }
    std::string out(static_cast<size_t>(length), ' ');
    for (int k = 0; k < length; ++k)
        out[k] = static_cast<char>(acc[k] % kHashCharModulus + kHashCharOffset);
    return out;
}

} // namespace ostrel
