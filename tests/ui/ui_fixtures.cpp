/*
 * Prepares what the window tests run on: a temporary data folder, files written from a World set
 * up here, and a Program whose questions are answered from a list. A DataRoot comes first, because
 * the two writers take their folder from it, and it has to outlive whatever uses that folder, as
 * its destructor deletes it.
 */
#include "ui_fixtures.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/cycle.h"
#include "engine/headless.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel::test {

DataRoot::DataRoot(bool settingsFolder, bool savesFolder) {
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() / ("ostrel-ui-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists. Another number is then
        // tried, so two runs never share a folder.
        if (fs::create_directory(p)) {
            path = p.string();
            break;
        }
    }
    fs::copy(SourceDir() + "/data/robots", path + "/Robots", fs::copy_options::recursive);
    if (settingsFolder) fs::create_directory(path + "/settings");
    if (savesFolder) fs::create_directory(path + "/saves");
}

DataRoot::~DataRoot() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path, ec);
}

int WriteSimulation(const DataRoot& root, const std::string& file, int perSpecies, int32_t fieldWidth) {
    World w;
    UseDefaults(w);
    w.MainDir = root.path;
    SimWindowLoad(w);
    w.A().FieldWidth = fieldWidth;
    // The seed is fixed before StartSimul, so the simulation does not depend on a random one.
    w.A().UserSeedEnabled = -1;
    w.A().UserSeedNumber = 3;
    SetUpSpeciesFromFiles(w, DnaFilesIn(root.path + "/Robots"), perSpecies);
    StartSimul(w, RunOrigin::StartUp);
    for (int k = 0; k < 3; ++k)
        SimulationCycle(w);
    // -1 marks a failed write and cannot be confused with a count of robots.
    if (!SaveSimulationFile(w, file)) return -1;
    return RobotsInUse(w);
}

void WriteExitSettings(const DataRoot& root, int32_t fieldWidth) {
    World w;
    UseDefaults(w);
    w.MainDir = root.path;
    w.settings.pending.FieldWidth = fieldWidth;
    savesett(w, root.path + "\\settings\\lastexit.set");
}

std::string ReadAll(const std::string& file) {
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ScriptedProgram::ScriptedProgram(std::initializer_list<Answer> answers) {
    auto p = std::make_unique<ScriptedPrompter>();
    p->answers.assign(answers.begin(), answers.end());
    // Taken before ownership passes to the program. It stays usable only while the program lives.
    prompter = p.get();
    program = std::make_unique<Program>(std::move(p));
    program->endProcess = [this](int code) {
        ++endCalls;
        lastEndCode = code;
    };
}

std::vector<std::string> ScriptedProgram::Asked() const {
    std::vector<std::string> out;
    for (const auto& a : prompter->asked)
        out.push_back(a.text);
    return out;
}

int ScriptedProgram::RobotsInUse() {
    // The qualifier is needed: the member of the same name hides the free function.
    return ostrel::RobotsInUse(program->world());
}

} // namespace ostrel::test
