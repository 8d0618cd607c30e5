/*
 * Writes robot records as comma-separated text, either appended to a running database or as a
 * snapshot of the current robots. StartDatabaseRecording creates the file with its header and
 * opens it; AppendDatabaseRecord then adds one row at a time to w.DatabaseStream until
 * CloseDatabaseFile releases it. SaveSnapshot asks for a name and has WriteSnapshotFile write the
 * whole file at once. Both kinds share DatabaseHeaderLine and DatabaseRow, and the header also
 * serves to recognise a robot database.
 */
#include "storage/database.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/world.h"
#include "genome/dna_text.h"
#include "storage/binary_io.h"

namespace ostrel {

namespace {

// Quoted as comma-separated files quote: the DNA text spans several lines, and a species
// name may hold a comma, so readers of such files get one field for each.
std::string CsvField(const std::string& s) {
    // Plain text stays unquoted. Otherwise the field is put in quotes and each quote inside is
    // doubled: Fox "Red" becomes "Fox ""Red""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::string FileErrorText(int err) {
    return "File error " + std::string(" ") + std::to_string(err) + std::strerror(err);
}

// True when the file exists and is not a robot database.
bool IsForeignFile(const std::string& nativePath) {
    std::error_code ec;
    if (!std::filesystem::exists(nativePath, ec)) return false;
    // An empty file holds nothing to lose, so it does not count as foreign.
    if (std::filesystem::is_regular_file(nativePath, ec) && std::filesystem::file_size(nativePath, ec) == 0)
        return false;
    std::ifstream f(nativePath, std::ios::binary);
    std::string header = DatabaseHeaderLine();
    std::string first(header.size(), '\0');
    f.read(first.data(), static_cast<std::streamsize>(first.size()));
    // A file shorter than the header ends up here, and so does one that cannot be opened, since
    // nothing was read from it.
    if (static_cast<size_t>(f.gcount()) != first.size()) return true;
    return first != header;
}

} // namespace

// IsForeignFile compares this line byte for byte, so any change to it, even to the space after
// "end", makes existing databases count as foreign.
std::string DatabaseHeaderLine() {
    std::string h =
        "Rob id,Parent id,Founder name,Generation,Birth cycle,Age,Mutations,New mutations,Dna length,"
        "Offspring number,Total pop,Vegs pop,Robs pop,kills";
    for (int k = 1; k <= 100; ++k)
        h += ",gene" + std::to_string(k);
    return h + "end \r\n";
}

std::string NumberText(int64_t value) {
    return std::to_string(value);
}

std::string DatabaseRow(World& w, int n, bool snapshot) {
    const Robot& r = w.R(n);
    std::string row;
    for (int64_t v : {int64_t(r.uniqueId), int64_t(r.parentId)})
        row += NumberText(v) + ",";
    row += CsvField(r.speciesName) + ",";
    // The order must match the header's columns from Generation to kills.
    for (int64_t v : {int64_t(r.generation), int64_t(r.birthCycle), int64_t(r.age), int64_t(r.mutations),
                      int64_t(r.newMutations), int64_t(r.dnalen), int64_t(r.offspring), int64_t(w.TotalPop),
                      int64_t(w.VegsPop), int64_t(w.RobsPop), int64_t(r.kills)})
        row += NumberText(v) + ",";
    // The whole DNA text is a single field, which falls under the first gene column.
    row += CsvField(DnaToText(w, n, 0));
    if (snapshot) row += ",";
    return row + "\r\n";
}

bool CreateDatabaseFile(World& w, const std::string& path) {
    if (path.empty()) return false;
    const std::string native = NativePath(w, path);
    // The question comes only for a foreign file. A missing or empty file, or an existing robot
    // database, is replaced by a bare header at once.
    if (IsForeignFile(native) &&
        w.host->Message("The file " + path + " is not a robot database.  Replace it with a new database?",
                        Buttons::YesNo) != Answer::Yes)
        return false;
    std::string error;
    if (!WriteFileAtomically(native, DatabaseHeaderLine(), error)) {
        w.StorageError = error;
        return false;
    }
    return true;
}

bool OpenDatabaseForAppend(World& w, const std::string& path) {
    if (path.empty()) return false;
    const std::string native = NativePath(w, path);
    // Refuses without a question, so rows never go into a file of another kind, even after the
    // user has declined to replace it.
    if (IsForeignFile(native)) return false;
    std::FILE* f = std::fopen(native.c_str(), "ab");
    if (!f) {
        w.StorageError = native + ": " + std::strerror(errno);
        return false;
    }
    // The stream owns the file: the deleter closes it when the stream is reset or given another
    // file.
    w.DatabaseStream.reset(f, [](std::FILE* p) { std::fclose(p); });
    w.host->DBOptsEnable(false);
    return true;
}

void CloseDatabaseFile(World& w) {
    w.DatabaseStream.reset();
    w.host->DBOptsEnable(true);
}

void StartDatabaseRecording(World& w) {
    const SimSettings& s = w.A();
    if (!s.DatabaseEnabled) return;
    // The open follows even a failed create: a file left as it was is still appended to when
    // it is a robot database.
    CreateDatabaseFile(w, s.DatabaseName);
    OpenDatabaseForAppend(w, s.DatabaseName);
}

void AppendDatabaseRecord(World& w, int n) {
    if (!w.InUse(n)) return;
    std::FILE* f = w.DatabaseStream.get();
    // Without an open database the user gets the system's text for a bad file descriptor.
    if (!f) {
        w.host->Message(FileErrorText(EBADF), Buttons::Ok);
        return;
    }
    const std::string row = DatabaseRow(w, n, false);
    // Cleared so that an older error is not reported for this write; a failure that sets no errno
    // is shown as EIO.
    errno = 0;
    // Flushing after each row hands it to the system at once, so a later crash of the program does
    // not lose it.
    if (std::fwrite(row.data(), 1, row.size(), f) != row.size() || std::fflush(f) != 0)
        w.host->Message(FileErrorText(errno ? errno : EIO), Buttons::Ok);
}

void AskSnapshotFileName(World& w) {
    w.SnapshotFile = w.host->AskSaveFile("Select a name for your snapshot file.",
                                         "Snapshot Database (*.snp)|*.snp", w.MainDir + "/database");
}

bool WriteSnapshotFile(World& w, const std::string& path) {
    const SimSettings& s = w.A();
    std::string text = DatabaseHeaderLine();
    // Slots start at 1, and the second bound keeps the index inside the table should HighestRobot
    // exceed it.
    for (int i = 1; i <= w.HighestRobot && i <= w.RobotTableTop(); ++i) {
        const Robot& r = w.R(i);
        if (!r.inuse || (r.veg && s.DatabaseExcludeVegs)) continue;
        text += DatabaseRow(w, i, true);
    }
    std::string error;
    errno = 0;
    // The text is complete before the file is touched, so a failed write leaves an earlier
    // snapshot of that name in place.
    if (!WriteFileAtomically(NativePath(w, path), text, error)) {
        w.StorageError = error;
        w.host->Message(FileErrorText(errno ? errno : EIO), Buttons::Ok);
        return false;
    }
    return true;
}

void SaveSnapshot(World& w) {
    AskSnapshotFileName(w);
    // An empty name means that no file was chosen, and nothing is written.
    if (w.SnapshotFile.empty()) return;
    // A failure needs no message here, as WriteSnapshotFile has already shown one.
    if (WriteSnapshotFile(w, w.SnapshotFile)) w.host->Message("Saved snapshot successfully.", Buttons::Ok);
}

} // namespace ostrel
