// Data roots for the window tests: folders, exit files written by the core's own writers, and
// a program whose questions are answered from a script.
#pragma once

#include <memory>
#include <string>

#include "ui/main/program.h"
#include "ui/main/prompter.h"

namespace ostrel::test {

// A data root with the shipped robots in Robots/ and, on request, settings/ and saves/.
struct DataRoot {
    explicit DataRoot(bool settingsFolder = true, bool savesFolder = true);
    ~DataRoot();
    std::string path;
    std::string SavesFile(const std::string& name) const { return path + "/saves/" + name; }
};

// A running simulation of the shipped robots, `perSpecies` each, saved to `file`; returns the
// number of robots saved. The field width tells the file apart from others.
int WriteSimulation(const DataRoot& root, const std::string& file, int perSpecies, int32_t fieldWidth = 9000);
// The exit settings with `fieldWidth`, written by the settings writer.
void WriteExitSettings(const DataRoot& root, int32_t fieldWidth);
std::string ReadAll(const std::string& file);

// A program on `root` whose questions take `answers` in order.
struct ScriptedProgram {
    explicit ScriptedProgram(std::initializer_list<Answer> answers = {});
    std::unique_ptr<Program> program;
    ScriptedPrompter* prompter = nullptr;
    int endCalls = 0;
    int lastEndCode = -1;
    std::vector<std::string> Asked() const;
    int RobotsInUse();
};

} // namespace ostrel::test
