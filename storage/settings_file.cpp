#include "storage/settings_file.h"

#include <filesystem>
#include <system_error>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/list_io.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr const char* kProgramTitle = "Ostrelbots";
constexpr const char* kSettingsFilter = "Settings file(*.set)|*.set";

void WriteSettings(const SimSettings& s, const std::array<ScriptEntry, kScriptSlots + 1>& scripts,
                   ListWriter& out) {
    std::vector<int> natives;
    for (int i = 0; i < s.SpeciesCount && i < kSpeciesSlots; ++i)
        if (s.Specie[i].Native) natives.push_back(i);
    const int n = static_cast<int>(natives.size());

    out.Int(-1);
    out.Int(n - 1);
    for (int i : natives) {
        const SpeciesEntry& e = s.Specie[i];
        out.Int(s.FieldWidth);
        out.Int(s.FieldHeight);
        out.Int(0);
        out.Int(0);
        out.Single(e.Mutables.Rate[0]);
        out.Text(e.Path);
        out.Int(e.Quantity);
        out.Text(e.Name);
        out.Truth(e.IsVeg);
        out.Truth(e.Fixed);
        out.Int(e.Color);
        out.Int(e.ColorIndex);
        out.Int(e.StartEnergy);
        for (int k = 0; k <= 13; ++k)
            out.Single(e.Mutables.Rate[k]);
        for (int k = 0; k <= 12; ++k)
            out.Int(e.Skin[k]);
    }

    out.Text(s.SpareText);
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

    out.Truth(s.WrapLeftRight);
    out.Truth(s.WrapTopDown);
    out.Int(s.RepopAmount);
    out.Int(s.RepopCooldown);
    out.Truth(s.ZeroMomentum);
    out.Truth(s.UserSeedEnabled);
    out.Int(s.UserSeedNumber);

    for (int i : natives) {
        for (int k = 14; k <= 20; ++k)
            out.Single(s.Specie[i].Mutables.Rate[k]);
        out.Truth(s.Specie[i].Mutables.Enabled);
    }

    out.Int(s.VegEnergyMode);
    out.Single(s.VegBodyFraction);
    out.Single(s.StaticFriction);
    out.Single(s.KineticFriction);
    out.Truth(s.PlanetEaters);
    out.Single(s.PlanetEatersG);
    out.Double(s.Viscosity);
    out.Double(s.Density);

    for (int i : natives) {
        const MutationSettings& m = s.Specie[i].Mutables;
        out.Int(m.CopyErrorValueChangePercent);
        out.Int(m.PointValueChangePercent);
        for (int k = 0; k < kMutationTypes; ++k) {
            out.Single(m.Mean[k]);
            out.Single(m.StdDev[k]);
        }
    }
    for (float c : s.Costs)
        out.Single(c);
    for (int i : natives) {
        out.Single(s.Specie[i].PlaceLeft);
        out.Single(s.Specie[i].PlaceRight);
        out.Single(s.Specie[i].PlaceTop);
        out.Single(s.Specie[i].PlaceBottom);
    }

    out.Single(s.MaxVelocity);
    out.Int(s.WasteThreshold);
    out.Int(s.ChartInterval);
    out.Int(s.FluidSolidMode);
    out.Int(s.CostMode);
    out.Single(s.Elasticity);
    out.Single(s.MaxVelocity);
    out.Truth(s.DontDecayNrgShots);
    out.Int(s.SunUpThreshold);
    out.Truth(s.SunUpEnabled);
    out.Int(s.SunDownThreshold);
    out.Truth(s.SunDownEnabled);
    out.Truth(s.SaveWithoutMutations);
    out.Truth(s.KeepLastTenSaves);
    out.Truth(s.FixBotRadius);
    out.Int(s.SunThresholdMode);
}

// One attempt at reading a file: its first line, then the rest.
enum class Attempt { Read, Incompatible, Missing, Damaged };

Attempt ReadOnce(World& w, const std::string& path, SimSettings& s,
                 std::array<ScriptEntry, kScriptSlots + 1>& scripts, bool& newerVersion) {
    std::string text, error;
    if (!ReadWholeFile(NativePath(w, path), text, error)) {
        std::error_code ec;
        return fs::exists(NativePath(w, path), ec) ? Attempt::Damaged : Attempt::Missing;
    }
    ListReader in(std::move(text));
    int16_t marker = in.Int16();
    if (!in.ok()) return Attempt::Damaged;
    if (marker != -1) return Attempt::Incompatible;
    ClearSpeciesNames(s);
    if (!ReadSettFromFile(w, in, s, scripts)) {
        w.StorageError = "Damaged settings file " + path + ": " + in.error();
        return Attempt::Damaged;
    }
    newerVersion = !in.AtEnd();
    return Attempt::Read;
}

} // namespace

void ClearSpeciesNames(SimSettings& s) {
    for (int i = 0; i < kSpeciesSlots && !s.Specie[i].Name.empty(); ++i)
        s.Specie[i].Name.clear();
}

void WriteScripts(ListWriter& out, const std::array<ScriptEntry, kScriptSlots + 1>& scripts) {
    for (int i = 1; i <= kScriptSlots; ++i) {
        out.Text(scripts[i].action);
        out.Text(scripts[i].condition);
        out.Int(scripts[i].slot);
        out.Text(scripts[i].sysvar);
    }
}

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

bool ReadSettFromFile(World& w, ListReader& in, SimSettings& s,
                      std::array<ScriptEntry, kScriptSlots + 1>& scripts) {
    (void)w;
    int n = in.Int16() + 1;
    if (!in.ok()) return false;
    if (n < 0 || n > kSpeciesSlots) return in.Fail("species count out of range");
    for (int i = 0; i < n; ++i) {
        SpeciesEntry& e = s.Specie[i];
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
    if (!in.ok()) return false;

    auto more = [&] { return in.ok() && !in.AtEnd(); };
    auto g16 = [&](int16_t& f) {
        if (more()) f = in.Int16();
    };
    auto g32 = [&](int32_t& f) {
        if (more()) f = in.Int32();
    };
    auto gf = [&](float& f) {
        if (more()) f = in.Single();
    };
    auto gd = [&](double& f) {
        if (more()) f = in.Double();
    };
    g16(s.PondMode);
    g16(s.CorpseMode); // a reserved line; the real value follows
    g16(s.LightIntensity);
    g16(s.CorpseMode);
    gf(s.DecaySize);
    gf(s.SedimentLevel);
    g16(s.DayNightEnabled);
    g16(s.DayNightPeriod);
    g16(s.DecayType);
    g16(s.DecayPeriod);
    gf(s.Costs[CostMove]);
    g16(s.F1Conditions);
    g16(s.RestartWhenAllDead);

    ReadScripts(in, scripts);

    g16(s.WrapLeftRight);
    g16(s.WrapTopDown);
    g16(s.RepopAmount);
    g16(s.RepopCooldown);
    g16(s.ZeroMomentum);
    g16(s.UserSeedEnabled);
    g32(s.UserSeedNumber);
    for (int i = 0; i < n; ++i) {
        for (int k = 14; k <= 20; ++k)
            gf(s.Specie[i].Mutables.Rate[k]);
        g16(s.Specie[i].Mutables.Enabled);
    }
    g16(s.VegEnergyMode);
    if (more())
        s.VegBodyFraction = in.Single();
    else
        s.VegBodyFraction = 0.1f;
    gf(s.StaticFriction);
    gf(s.KineticFriction);
    g16(s.PlanetEaters);
    gf(s.PlanetEatersG);
    gd(s.Viscosity);
    gd(s.Density);
    for (int i = 0; i < n; ++i) {
        MutationSettings& m = s.Specie[i].Mutables;
        g16(m.CopyErrorValueChangePercent);
        g16(m.PointValueChangePercent);
        for (int k = 0; k < kMutationTypes; ++k) {
            gf(m.Mean[k]);
            gf(m.StdDev[k]);
        }
    }
    for (float& c : s.Costs)
        gf(c);
    for (int i = 0; i < n; ++i) {
        gf(s.Specie[i].PlaceLeft);
        gf(s.Specie[i].PlaceRight);
        gf(s.Specie[i].PlaceTop);
        gf(s.Specie[i].PlaceBottom);
    }
    auto g16d = [&](int16_t& f, int16_t def) {
        f = def;
        g16(f);
    };
    auto g32d = [&](int32_t& f, int32_t def) {
        f = def;
        g32(f);
    };
    gf(s.MaxVelocity);
    g16d(s.WasteThreshold, -1);
    g16d(s.ChartInterval, 200);
    g16d(s.FluidSolidMode, 2);
    g16d(s.CostMode, 2);
    s.Elasticity = 0;
    gf(s.Elasticity);
    s.MaxVelocity = 40;
    gf(s.MaxVelocity);
    g16d(s.DontDecayNrgShots, 0);
    g32d(s.SunUpThreshold, 500000);
    g16d(s.SunUpEnabled, 0);
    g32d(s.SunDownThreshold, 1000000);
    g16d(s.SunDownEnabled, 0);
    g16d(s.SaveWithoutMutations, 0);
    g16d(s.KeepLastTenSaves, 0);
    g16d(s.FixBotRadius, 0);
    g16d(s.SunThresholdMode, 0);
    if (!in.ok()) return false;

    for (int i = 0; i < n; ++i)
        s.Specie[i].Native = -1;
    if (s.FieldWidth == 0) s.FieldWidth = 16000;
    if (s.FieldHeight == 0) s.FieldHeight = 12000;
    if (!FieldSidesUsable(s.FieldWidth, s.FieldHeight)) return in.Fail("field size out of range");
    if (s.MaxVelocity == 0) s.MaxVelocity = 60;
    if (s.Costs[CostSensitivity] == 0) s.Costs[CostSensitivity] = 50;
    s.ChartInterval = ChartIntervalOf(s);
    s.DayNightCounter = 0;
    s.Daytime = -1;
    return true;
}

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

SettingsRead ReadSett(World& w, const std::string& firstPath) {
    std::string path = firstPath;
    {
        std::error_code ec;
        fs::path folder = fs::path(NativePath(w, path)).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            Answer a =
                w.host->Message("Cannot find the Settings Directory.  \r\nWould you like me to create one?   "
                                "\r\n\r\nIf this is a new install, choose OK.",
                                Buttons::OkCancel);
            if (a == Answer::Ok) {
                fs::create_directories(NativePath(w, w.MainDir + "\\settings"), ec);
                return SettingsRead::NotRead;
            }
            w.host->Message("Ostrelbots cannot continue.  Program will exit.", Buttons::Ok);
            return SettingsRead::ExitProgram;
        }
    }
    for (;;) {
        SimSettings s = w.settings.pending;
        auto scripts = w.settings.scripts;
        bool newer = false;
        Attempt a = ReadOnce(w, path, s, scripts, newer);
        if (a == Attempt::Read) {
            if (newer)
                w.host->Message("This settings file is a newer version than this version can read.  \r\n"
                                "Not all the information it contains can be \r\ntransfered.",
                                Buttons::Ok);
            if (path.ends_with("default.set") && s.VegEnergyPerCycle == 500000) s.VegEnergyPerCycle = 50;
            w.settings.pending = std::move(s);
            w.settings.scripts = std::move(scripts);
            return SettingsRead::Read;
        }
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
        if (a == Attempt::Missing && path.ends_with("lastexit.set")) {
            w.host->Message(
                "Cannot find the settings file from your last exit.  \r\nUsing the internal default "
                "settings. \r\n\r\nIf this is a new install, this is normal.",
                Buttons::Ok);
            return SettingsRead::NotRead;
        }
        w.host->Message("Cannot locate the settings file", Buttons::Ok, "Warning!");
        std::string chosen = w.host->AskOpenFile("", kSettingsFilter, path);
        if (chosen.empty()) return SettingsRead::NotRead;
        path = chosen;
    }
}

} // namespace ostrel
