// The fuzzers' seed files are written by this program: OSTREL_WRITE_CORPUS=1 rewrites them
// from the worlds built here. Every seed in the tree must load with its reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/internet_settings.h"
#include "storage/organism_file.h"
#include "storage/population_file.h"
#include "storage/robot_record.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "storage/storage_fixtures.h"
#include "support/memory_secrets.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

std::string CorpusDir(const std::string& kind) {
    return test::SourceDir() + "/tests/fuzz/corpus/" + kind;
}

// Builds the seeds of one kind in a fresh world and returns them by file name. A kind that no
// branch names ends up in the last one, which writes population files.
std::map<std::string, std::string> Seeds(const std::string& kind) {
    World w;
    test::UseDefaults(w);
    // A fixed folder keeps the machine's own paths out of the seeds encoded in memory. The
    // branches that must write real files use a temporary folder.
    w.MainDir = "/opt/ostrel";
    std::map<std::string, std::string> seeds;
    if (kind == "sim_file") {
        seeds["empty.sim"] = EncodeSimulation(w);
        test::FillWorldTables(w);
        for (int k = 1; k <= 2; ++k)
            test::AddStoredRobot(w, k);
        // The tie is entered on both robots, so each end names the other.
        w.R(1).ties[1].other = 2;
        w.R(2).ties[1].other = 1;
        w.ShotTable[4].shooter = 2;
        w.ShotTable[4].held = -1;
        seeds["two_robots.sim"] = EncodeSimulation(w);
    } else if (kind == "organism_file") {
        for (int k = 1; k <= 3; ++k)
            test::AddStoredRobot(w, k);
        // A chain, 1 to 2 to 3, with robot 2 holding a tie to either side. In the file with one
        // cell, robot 1 still names robot 2, which is not in that file; the reader has to cope
        // with that.
        w.R(1).ties[1].other = 2;
        w.R(2).ties[1].other = 1;
        w.R(2).ties[2].other = 3;
        w.R(3).ties[1].other = 2;
        for (int cells : {1, 3}) {
            BinaryWriter out;
            // An organism is a 16-bit cell count followed by that many robot records, so the count
            // must match the loop below.
            out.I16(int16_t(cells));
            for (int c = 1; c <= cells; ++c)
                WriteRobotRecord(w, out, c);
            seeds[std::to_string(cells) + "_cells.ogn"] = out.data();
        }
    } else if (kind == "settings_file") {
        test::TempDir dir;
        w.MainDir = dir.path();
        savesett(w, dir.path() + "/a.set");
        // Read before the second savesett, which writes to the same path.
        seeds["defaults.set"] = test::ReadBytes(dir.path() + "/a.set");
        SimSettings& p = w.settings.pending;
        p.SpeciesCount = 2;
        p.Specie[0] = test::MakeSpecies("alpha.txt", 0);
        // The comma, the quotes and the line break in the text below give the fuzzer a start on
        // the quoting rules.
        p.Specie[1] = test::MakeSpecies("beta, \"b\".txt", 1);
        p.SpareText = "two\r\nlines";
        w.settings.scripts[3] = ScriptEntry{3, "Robot gains", ".nrg", "Kill robot"};
        savesett(w, dir.path() + "/a.set");
        seeds["two_species.set"] = test::ReadBytes(dir.path() + "/a.set");
    } else if (kind == "internet_settings") {
        test::TempDir dir;
        test::MemorySecrets secrets;
        w.MainDir = dir.path();
        w.Secrets = &secrets;
        w.NetNickname = "seed, nick";
        w.NetServer = "ftp.example.org";
        w.NetPassword = "pw";
        w.NetFolder = "/F1";
        w.NetLogin = "O\"Neil";
        IntSettSave(w);
        seeds["saved.ini"] = test::ReadBytes(dir.path() + "/intsett.ini");
        // An older file: the password in the clear, and no folder or login lines.
        seeds["old.ini"] = "Old\r\nserver\r\nclearpw\r\nProxybox\r\nproxyn\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
    } else {
        w.NetNickname = "seed";
        w.A().SpeciesCount = 2;
        w.A().Specie[0] = test::MakeSpecies("alpha.txt", 0);
        w.A().Specie[1] = test::MakeSpecies("Corpse", 1);
        test::TempDir dir;
        WritePopulationFile(w, dir.path() + "/a.pop");
        seeds["two_species.pop"] = test::ReadBytes(dir.path() + "/a.pop");
        w.A().SpeciesCount = 0;
        WritePopulationFile(w, dir.path() + "/b.pop");
        seeds["no_species.pop"] = test::ReadBytes(dir.path() + "/b.pop");
    }
    return seeds;
}

// Each call gets its own world and folder, so no seed can lean on what an earlier one left behind.
bool Loads(const std::string& kind, const std::string& bytes) {
    World w;
    test::UseDefaults(w);
    if (kind == "settings_file" || kind == "internet_settings") {
        test::TempDir dir;
        test::ScriptedHost host;
        test::MemorySecrets secrets;
        w.MainDir = dir.path();
        w.host = &host;
        w.Secrets = &secrets;
        if (kind == "internet_settings") {
            test::WriteBytes(dir.path() + "/intsett.ini", bytes);
            // A load that succeeds but shows a message still counts as a failure: a seed has to be
            // read without complaint.
            return IntSettLoad(w) && host.messages.empty();
        }
        test::WriteBytes(dir.path() + "/seed.set", bytes);
        return ReadSett(w, dir.path() + "/seed.set") == SettingsRead::Read && host.messages.empty();
    }
    if (kind == "sim_file") return LoadSimulationData(w, bytes, "seed");
    // The result is a number here, and only one above zero means that the organism was loaded.
    if (kind == "organism_file") return LoadOrganismData(w, bytes, "seed", -1, -1) > 0;
    return ReadPopulationData(w, bytes, "seed");
}

TEST(FuzzCorpus, SeedsAreTheProgramsOwnFilesAndLoad) {
    // Only the presence of the variable matters, so OSTREL_WRITE_CORPUS=0 rewrites the files as
    // well.
    const bool write = std::getenv("OSTREL_WRITE_CORPUS") != nullptr;
    // These names must agree with the branches in Seeds and Loads and with the folder names; a
    // misspelt one would be treated as a population file.
    for (const std::string kind :
         {"sim_file", "organism_file", "pop_file", "settings_file", "internet_settings"}) {
        for (const auto& [name, bytes] : Seeds(kind)) {
            EXPECT_TRUE(Loads(kind, bytes)) << kind << "/" << name;
            if (write) {
                // Seeds of the same name are overwritten, but other files in the folder stay and
                // are loaded below like the rest.
                fs::create_directories(CorpusDir(kind));
                test::WriteBytes(CorpusDir(kind) + "/" + name, bytes);
            }
        }
        // Asserted, because directory_iterator throws when the folder does not exist.
        ASSERT_TRUE(fs::is_directory(CorpusDir(kind))) << "run once with OSTREL_WRITE_CORPUS=1";
        int files = 0;
        for (const auto& e : fs::directory_iterator(CorpusDir(kind))) {
            // The files in the tree are only loaded, not compared with the freshly built bytes, so
            // a change of format that still reads old files passes here.
            EXPECT_TRUE(Loads(kind, test::ReadBytes(e.path().string()))) << e.path();
            ++files;
        }
        // Without the count an empty folder would pass, as the loop would check nothing.
        EXPECT_GT(files, 0) << kind;
    }
}

} // namespace
} // namespace ostrel
