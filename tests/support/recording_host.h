// A host that records what the core tells the user and answers every question with one answer.
#pragma once

#include <string>
#include <vector>

#include "engine/host.h"

namespace ostrel::test {

class RecordingHost : public EngineHost {
public:
    Answer Message(const std::string& text, Buttons, const std::string&) override {
        messages.push_back(text);
        return answer;
    }
    void AddLog(const std::string& text) override { log.push_back(text); }
    void InternetBackPressure() override { ++backPressure; }

    Answer answer = Answer::Ok;
    std::vector<std::string> messages, log;
    int backPressure = 0;
};

} // namespace ostrel::test
