// Small worlds and a recording host for the file tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/world.h"

namespace ostrel::test {

// Records every message and answers from a script (the default button when it runs out).
class ScriptedHost : public EngineHost {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> titles;
    std::deque<Answer> answers;
    std::deque<std::string> openFiles;
    std::deque<std::string> saveFiles;
    int dbEnabledCalls = 0;
    bool lastDbEnabled = true;

    Answer Message(const std::string& text, Buttons buttons, const std::string& title = "") override {
        messages.push_back(text);
        titles.push_back(title);
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return EngineHost::Message(text, buttons, title);
    }
    std::string AskOpenFile(const std::string&, const std::string&, const std::string&) override {
        if (openFiles.empty()) return {};
        std::string f = openFiles.front();
        openFiles.pop_front();
        return f;
    }
    std::string AskSaveFile(const std::string&, const std::string&, const std::string&) override {
        if (saveFiles.empty()) return {};
        std::string f = saveFiles.front();
        saveFiles.pop_front();
        return f;
    }
    void DBOptsEnable(bool enable) override {
        ++dbEnabledCalls;
        lastDbEnabled = enable;
    }
};

// A robot in a fresh slot with a distinct value in every stored field; `k` varies them.
int AddStoredRobot(World& w, int k);
// A species entry with distinct values in every stored field.
SpeciesEntry MakeSpecies(const std::string& name, int k);
// Fills the world's settings, shapes, teleporters and shots with distinct values.
void FillWorldTables(World& w);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& data);
int CountLines(const std::string& text);

} // namespace ostrel::test
