/*
 * Saves the pending settings and the user scripts as a plain list of values and loads them again.
 * Saving builds the whole list in memory before it touches the disk. Loading runs in attempts:
 * each fills copies of the settings and scripts, and only a complete read moves them into the
 * world, while most failures lead to a dialog for another file. The values carry no names, so
 * writer and reader must keep exactly the same order. The later part of the list is read only
 * while lines remain, which lets a shorter file load.
 */
#include "storage/settings_file.h"

#include <filesystem>
#include <system_error>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/list_io.h"
#include "storage/paths.h"
#include "storage/settings_fields.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr const char* kProgramTitle = "Ostrelbots";
constexpr const char* kSettingsFilter = "Settings file(*.set)|*.set";

// The shared fields in the list form, truth values as #TRUE# and #FALSE#.
using ListFieldWriter = FieldWriter<ListWriter, &ListWriter::Int, &ListWriter::Truth, &ListWriter::Int,
                                    &ListWriter::Single, &ListWriter::Double>;
using ListFieldReader = GuardedFieldReader<ListReader, &ListReader::Int16, &ListReader::Int32,
                                           &ListReader::Single, &ListReader::Double>;

// The order here is the file format. ReadSettFromFile finds each value by position alone, so a
// line added, dropped or moved here needs the same change there.
void WriteSettings(const SimSettings& s, const std::array<ScriptEntry, kScriptSlots + 1>& scripts,
                   ListWriter& out) {
    // Only native species are saved, which numbers them anew: natives at 0, 2 and 5 become the
    // file's species 0, 1 and 2. Each per-species group below walks this same list, so the groups
    // stay in step.
    std::vector<int> natives;
    for (int i = 0; i < s.SpeciesCount && i < kSpeciesSlots; ++i)
        if (s.Specie[i].Native) natives.push_back(i);
    const int n = static_cast<int>(natives.size());

    // The mark that ReadOnce tests before it reads anything else.
    out.Int(-1);
    // The last index, not the count: three natives give 2, none gives -1.
    out.Int(n - 1);
    for (int i : natives) {
        const SpeciesEntry& e = s.Specie[i];
        // The reader passes over these four lines and takes the field size from the lines after
        // the species block.
        out.Int(s.FieldWidth);
        out.Int(s.FieldHeight);
        out.Int(0);
        out.Int(0);
        // This rate is written again as the first of the fourteen below, and on reading that later
        // value stands.
        out.Single(e.Mutables.Rate[0]);
        out.Text(e.Path);
        out.Int(e.Quantity);
        out.Text(e.Name);
        out.Truth(e.IsVeg);
        out.Truth(e.Fixed);
        out.Int(e.Color);
        out.Int(e.ColorIndex);
        out.Int(e.StartEnergy);
        // Rates 14 to 20 follow after the scripts, in the part of the list that a file may lack.
        for (int k = 0; k <= 13; ++k)
            out.Single(e.Mutables.Rate[k]);
        for (int k = 0; k <= 12; ++k)
            out.Int(e.Skin[k]);
    }

    out.Text(s.SpareText);
    // The number of natives rather than s.SpeciesCount, so the count read back matches the species
    // blocks written above.
    out.Int(n);
    out.Int(s.FieldSizeStep);
    out.Int(s.FieldWidth);
    out.Int(s.FieldHeight);
    out.Int(s.MaxVegPopulation);
    out.Truth(s.SpareFlag);
    out.Truth(s.DisableTies);
    out.Int(s.PopControlMode);
    out.Truth(s.Toroidal);
    out.Int(s.VegEnergyPerCycle);
    out.Int(s.RepopThreshold);
    out.Single(s.TagAcValue);
    out.Single(s.Costs[CostStores]);
    out.Single(s.Costs[CostShot]);
    out.Single(s.ShotExchangeProportion);
    out.Int(s.ShotExchangeFixed);
    out.Truth(s.ShotExchangeProportional);
    out.Single(s.YGravity);
    out.Single(s.ZGravity);
    out.Single(s.BrownianMotion);
    out.Single(s.MoveEfficiency);
    out.Single(s.TagSfValue);
    out.Text(s.AutoSimPath);
    out.Int(s.AutoSimMinutes);
    out.Text(s.AutoRobPath);
    out.Int(s.AutoRobMinutes);
    out.Single(s.MutationMultiplier);
    out.Truth(s.MutationOscillation);
    out.Int(s.OscillationCyclesHigh);
    out.Int(s.OscillationCyclesLow);
    out.Text(s.DatabaseName);
    out.Truth(s.DatabaseEnabled);
    out.Truth(s.DatabaseExcludeVegs);
    out.Truth(s.PondMode);
    // Holds the place of a reserved line. Without it each later value would be read one line off.
    out.Truth(0);
    out.Int(s.LightIntensity);
    out.Truth(s.CorpseMode);
    out.Single(s.DecaySize);
    out.Single(s.SedimentLevel);
    out.Truth(s.DayNightEnabled);
    out.Int(s.DayNightPeriod);
    out.Int(s.DecayType);
    out.Int(s.DecayPeriod);
    out.Single(s.Costs[CostMove]);
    out.Truth(s.F1Conditions);
    out.Truth(s.RestartWhenAllDead);

    WriteScripts(out, scripts);

    ListFieldWriter put{out};
    VisitEdgeAndRepopFields(s, put);
    out.Truth(s.UserSeedEnabled);
    out.Int(s.UserSeedNumber);

    for (int i : natives) {
        for (int k = 14; k <= 20; ++k)
            out.Single(s.Specie[i].Mutables.Rate[k]);
        out.Truth(s.Specie[i].Mutables.Enabled);
    }

    VisitPhysicsAndSpeciesFields(s, natives, put);

    // Written here and once more after Elasticity. The reader takes both lines, and the second
    // decides.
    out.Single(s.MaxVelocity);
    out.Int(s.WasteThreshold);
    out.Int(s.ChartInterval);
    out.Int(s.FluidSolidMode);
    out.Int(s.CostMode);
    out.Single(s.Elasticity);
    out.Single(s.MaxVelocity);
    VisitSunAndSaveFields(s, put);
    out.Int(s.SunThresholdMode);
}

// One attempt at reading a file: its first line, then the rest.
enum class Attempt { Read, Incompatible, Missing, Damaged };

// Tells an absent file from one that is there but can't be read, since ReadSett treats them
// differently. A failed attempt can leave `s` and `scripts` half filled, so the caller must pass
// copies.
Attempt ReadOnce(World& w, const std::string& path, SimSettings& s,
                 std::array<ScriptEntry, kScriptSlots + 1>& scripts, bool& newerVersion) {
    std::string text, error;
    if (!ReadWholeFile(NativePath(w, path), text, error)) {
        std::error_code ec;
        return fs::exists(NativePath(w, path), ec) ? Attempt::Damaged : Attempt::Missing;
    }
    ListReader in(std::move(text));
    // A first line that can't be read as a number counts as damage; a number other than -1 means
    // an incompatible file.
    int16_t marker = in.Int16();
    if (!in.ok()) return Attempt::Damaged;
    if (marker != -1) return Attempt::Incompatible;
    // The copy still has the names of the pending species. They go first, so that entries past the
    // file's own count don't keep a leftover name.
    ClearSpeciesNames(s);
    if (!ReadSettFromFile(w, in, s, scripts)) {
        w.StorageError = "Damaged settings file " + path + ": " + in.error();
        return Attempt::Damaged;
    }
    // Lines left over after the last known value are no failure; ReadSett only tells the user
    // about them.
    newerVersion = !in.AtEnd();
    return Attempt::Read;
}

} // namespace

void ClearSpeciesNames(SimSettings& s) {
    for (int i = 0; i < kSpeciesSlots && !s.Specie[i].Name.empty(); ++i)
        s.Specie[i].Name.clear();
}

// Empty slots are written too, four values each, because whatever follows the scripts is found by
// position. Index 0 of the table is not stored.
void WriteScripts(ListWriter& out, const std::array<ScriptEntry, kScriptSlots + 1>& scripts) {
    for (int i = 1; i <= kScriptSlots; ++i) {
        out.Text(scripts[i].action);
        out.Text(scripts[i].condition);
        out.Int(scripts[i].slot);
        out.Text(scripts[i].sysvar);
    }
}

// Each slot is reset before it is filled, so a file that ends early leaves empty scripts there and
// not those of the earlier settings. A malformed value shows up in the caller's later test of
// in.ok().
void ReadScripts(ListReader& in, std::array<ScriptEntry, kScriptSlots + 1>& scripts) {
    for (int i = 1; i <= kScriptSlots; ++i) {
        ScriptEntry& e = scripts[i];
        e = ScriptEntry{};
        if (!in.AtEnd()) e.action = in.Text();
        if (!in.AtEnd()) e.condition = in.Text();
        if (!in.AtEnd()) e.slot = in.Int16();
        if (!in.AtEnd()) e.sysvar = in.Text();
    }
}

// The list has a required part, up to the database settings, and a part that may stop at any line.
// Errors are tested at the end of a group of reads, not after each value.
bool ReadSettFromFile(World& w, ListReader& in, SimSettings& s,
                      std::array<ScriptEntry, kScriptSlots + 1>& scripts) {
    (void)w;
    // The line holds the last index, so 2 gives three species and -1 gives none. The sum is an
    // int, so 32767 becomes 32768 and fails the range check instead of overflowing.
    int n = in.Int16() + 1;
    if (!in.ok()) return false;
    if (n < 0 || n > kSpeciesSlots) return in.Fail("species count out of range");
    for (int i = 0; i < n; ++i) {
        SpeciesEntry& e = s.Specie[i];
        // The real placement comes much later and may be missing. Set here, 0 to 1 in both
        // directions is what remains in that case.
        e.PlaceTop = 0;
        e.PlaceLeft = 0;
        e.PlaceBottom = 1;
        e.PlaceRight = 1;
        in.Int32();
        in.Int32();
        in.Int16();
        in.Int16();
        e.Mutables.Rate[0] = in.Single();
        e.Path = in.Text();
        e.Quantity = in.Int16();
        e.Name = in.Text();
        e.IsVeg = in.Truth();
        e.Fixed = in.Truth();
        e.Color = in.Int32();
        e.ColorIndex = in.Int16();
        e.StartEnergy = in.Int16();
        for (int k = 0; k <= 13; ++k)
            e.Mutables.Rate[k] = in.Single();
        for (int k = 0; k <= 12; ++k)
            e.Skin[k] = in.Int16();
    }

    s.SpareText = in.Text();
    s.SpeciesCount = in.Int16();
    // The range is judged only when the count was really read.
    if (in.ok() && (s.SpeciesCount < 0 || s.SpeciesCount > kSpeciesSlots))
        return in.Fail("species count out of range");
    s.FieldSizeStep = in.Int16();
    s.FieldWidth = in.Int32();
    s.FieldHeight = in.Int32();
    s.MaxVegPopulation = in.Int16();
    s.SpareFlag = in.Truth();
    s.DisableTies = in.Truth();
    s.PopControlMode = in.Int16();
    s.Toroidal = in.Truth();
    s.VegEnergyPerCycle = in.Int32();
    s.RepopThreshold = in.Int16();
    s.TagAcValue = in.Single();
    s.Costs[CostStores] = in.Single();
    s.Costs[CostShot] = in.Single();
    s.ShotExchangeProportion = in.Single();
    s.ShotExchangeFixed = in.Int16();
    s.ShotExchangeProportional = in.Truth();
    s.YGravity = in.Single();
    s.ZGravity = in.Single();
    s.BrownianMotion = in.Single();
    s.MoveEfficiency = in.Single();
    s.TagSfValue = in.Single();
    s.AutoSimPath = in.Text();
    s.AutoSimMinutes = in.Int16();
    s.AutoRobPath = in.Text();
    s.AutoRobMinutes = in.Int16();
    s.MutationMultiplier = in.Single();
    s.MutationOscillation = in.Truth();
    s.OscillationCyclesHigh = in.Int32();
    s.OscillationCyclesLow = in.Int32();
    s.DatabaseName = in.Text();
    s.DatabaseEnabled = in.Truth();
    s.DatabaseExcludeVegs = in.Truth();
    // Up to here a missing line makes the read fail. From here on a file may end anywhere, and a
    // field that is not reached keeps its value or gets its default.
    if (!in.ok()) return false;

    ListFieldReader get{in};
    // Several of these fields are written as truth values but read through Int16, so loading
    // relies on ListReader::Int16 taking #TRUE# and #FALSE# as well as numbers.
    get.Int16(s.PondMode);
    get.Int16(s.CorpseMode); // a reserved line; the real value follows
    get.Int16(s.LightIntensity);
    get.Int16(s.CorpseMode);
    get.Single(s.DecaySize);
    get.Single(s.SedimentLevel);
    get.Int16(s.DayNightEnabled);
    get.Int16(s.DayNightPeriod);
    get.Int16(s.DecayType);
    get.Int16(s.DecayPeriod);
    get.Single(s.Costs[CostMove]);
    get.Int16(s.F1Conditions);
    get.Int16(s.RestartWhenAllDead);

    ReadScripts(in, scripts);

    VisitEdgeAndRepopFields(s, get);
    get.Int16(s.UserSeedEnabled);
    get.Int32(s.UserSeedNumber);
    // Counts with n, the number of species blocks at the head of the file, as the writer made one
    // entry here for each of them.
    for (int i = 0; i < n; ++i) {
        for (int k = 14; k <= 20; ++k)
            get.Single(s.Specie[i].Mutables.Rate[k]);
        get.Int16(s.Specie[i].Mutables.Enabled);
    }
    // A file that ends before the vegetables' body fraction gives 0.1.
    s.VegBodyFraction = 0.1f;
    VisitPhysicsAndSpeciesFields(s, FirstSpecies{n}, get);
    get.Single(s.MaxVelocity);
    // A default resets the field when the file ends before it. A guarded read without one would
    // leave the value from the pending settings.
    get.Int16(s.WasteThreshold, -1);
    get.Int16(s.ChartInterval, 200);
    get.Int16(s.FluidSolidMode, 2);
    get.Int16(s.CostMode, 2);
    // The visitor takes no default for a float, so it is assigned ahead of the guarded read.
    s.Elasticity = 0;
    get.Single(s.Elasticity);
    s.MaxVelocity = 40;
    get.Single(s.MaxVelocity);
    VisitSunAndSaveFields(s, get);
    get.Int16(s.SunThresholdMode, 0);
    if (!in.ok()) return false;

    // The file holds native species only, so each one read is marked as such.
    for (int i = 0; i < n; ++i)
        s.Specie[i].Native = -1;
    // A side of 0 is replaced before the check, so 0 by 9000 is tested as 16000 by 9000.
    if (s.FieldWidth == 0) s.FieldWidth = 16000;
    if (s.FieldHeight == 0) s.FieldHeight = 12000;
    if (!FieldSidesUsable(s.FieldWidth, s.FieldHeight)) return in.Fail("field size out of range");
    // A stored 0 gives 60, while a file that ends before the line gives 40.
    if (s.MaxVelocity == 0) s.MaxVelocity = 60;
    if (s.Costs[CostSensitivity] == 0) s.Costs[CostSensitivity] = 50;
    s.ChartInterval = ChartIntervalOf(s);
    // The list has no lines for the day cycle's state, so a loaded file starts it at counter 0
    // with daytime true.
    s.DayNightCounter = 0;
    s.Daytime = -1;
    return true;
}

// The message is general; the cause of the failure goes to StorageError.
bool savesett(World& w, const std::string& path) {
    ListWriter out;
    WriteSettings(w.settings.pending, w.settings.scripts, out);
    std::string error;
    if (!WriteFileAtomically(NativePath(w, path), out.data(), error)) {
        w.StorageError = error;
        w.host->Message("Unable to save settings: some error occurred", Buttons::Ok);
        return false;
    }
    return true;
}

// The loop ends with a file read, an incompatible file, a missing lastexit.set or a cancelled
// dialog. The tests on the name are case-sensitive and look only at its end.
SettingsRead ReadSett(World& w, const std::string& firstPath) {
    std::string path = firstPath;
    {
        std::error_code ec;
        fs::path folder = fs::path(NativePath(w, path)).parent_path();
        // A bare file name has no parent folder and skips this check. With `ec` passed, an error
        // while looking counts as no folder and throws nothing.
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            Answer a =
                w.host->Message("Cannot find the Settings Directory.  \r\nWould you like me to create one?   "
                                "\r\n\r\nIf this is a new install, choose OK.",
                                Buttons::OkCancel);
            if (a == Answer::Ok) {
                // The folder is made under MainDir, whatever folder `path` names. Nothing is read
                // afterwards, so the current settings stay in use.
                fs::create_directories(NativePath(w, w.MainDir + "\\settings"), ec);
                return SettingsRead::NotRead;
            }
            w.host->Message("Ostrelbots cannot continue.  Program will exit.", Buttons::Ok);
            return SettingsRead::ExitProgram;
        }
    }
    for (;;) {
        // Fresh copies for each attempt keep a failed file's values out of the next one. They
        // start from the pending settings because guarded reads leave untouched what a short file
        // lacks.
        SimSettings s = w.settings.pending;
        auto scripts = w.settings.scripts;
        bool newer = false;
        Attempt a = ReadOnce(w, path, s, scripts, newer);
        if (a == Attempt::Read) {
            if (newer)
                w.host->Message("This settings file is a newer version than this version can read.  \r\n"
                                "Not all the information it contains can be \r\ntransfered.",
                                Buttons::Ok);
            // Only a file with this ending gets the change from 500000 to 50; in other files the
            // value stays as read.
            if (path.ends_with("default.set") && s.VegEnergyPerCycle == 500000) s.VegEnergyPerCycle = 50;
            w.settings.pending = std::move(s);
            w.settings.scripts = std::move(scripts);
            return SettingsRead::Read;
        }
        // An incompatible file ends the call without a dialog for another one. Its name only
        // selects the text.
        if (a == Attempt::Incompatible) {
            std::string text;
            if (path.ends_with("lastexit.set"))
                text = "The settings from your last exit are incomptable with this version.  Last exit "
                       "settings not "
                       "loaded.  When you exit the program, a new lastexit settings file will be created "
                       "automatically.";
            else if (path.ends_with("default.set"))
                text = "The default settings file is incomptable with this version.  You can save your "
                       "settings to "
                       "default.set to create a new one.  Settings not loaded.";
            else
                text = "The settings file is incomptable with this version.  Settings not loaded.";
            w.host->Message(text, Buttons::Ok, kProgramTitle);
            return SettingsRead::NotRead;
        }
        // Only a missing lastexit.set ends quietly here; a damaged one goes on to the dialog, as
        // other files do.
        if (a == Attempt::Missing && path.ends_with("lastexit.set")) {
            w.host->Message(
                "Cannot find the settings file from your last exit.  \r\nUsing the internal default "
                "settings. \r\n\r\nIf this is a new install, this is normal.",
                Buttons::Ok);
            return SettingsRead::NotRead;
        }
        w.host->Message("Cannot locate the settings file", Buttons::Ok, "Warning!");
        // The chosen file goes through the loop from the top, with the same tests on its name, but
        // the folder check is not repeated. An empty answer means that the user cancelled.
        std::string chosen = w.host->AskOpenFile("", kSettingsFilter, path);
        if (chosen.empty()) return SettingsRead::NotRead;
        path = chosen;
    }
}

} // namespace ostrel
