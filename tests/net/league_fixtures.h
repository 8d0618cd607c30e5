// Worlds for the contest and league tests: a host that records the questions and answers them
// from a list, robots made by hand, and species from the shipped DNA files.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/buckets.h"
#include "engine/host.h"
#include "engine/numeric.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel::test {

struct LeagueHost : EngineHost {
    struct Asked {
        std::string text, title;
        Buttons buttons;
    };
    std::vector<Asked> asked;
    std::deque<Answer> answers; // then the default button
    int windowChanges = 0;
    std::vector<bool> pictures;
    int yields = 0;

    Answer Message(const std::string& text, Buttons buttons, const std::string& title) override {
        asked.push_back({text, title, buttons});
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return EngineHost::Message(text, buttons, title);
    }
    void Yield() override { ++yields; }
    void ContestWindowsChanged() override { ++windowChanges; }
    void ContestPictureVisible(bool visible) override { pictures.push_back(visible); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& a : asked)
            t.push_back(a.title.empty() ? a.text : a.title + "|" + a.text);
        return t;
    }
};

// A living robot of species `name` (with ".txt"), filed nowhere near anything.
inline int ContestRobot(World& w, const std::string& name, int32_t color = 0, bool veg = false) {
    int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = kTrue;
    r.veg = veg ? kTrue : kFalse;
    r.speciesName = name;
    r.color = color;
    r.nrg = 1000;
    r.body = 1000;
    r.dna = {DnaToken{}, kEndToken};
    r.dnalen = 1;
    return n;
}

// A species of the active settings from a shipped DNA file, placed over the whole field.
inline SpeciesEntry& ShippedSpecies(World& w, const std::string& file, int quantity, bool veg = false) {
    SpeciesEntry& sp = w.A().Specie[w.A().SpeciesCount++];
    sp = SpeciesEntry{};
    sp.Path = SourceDir() + "/data/robots";
    sp.Name = file;
    sp.Quantity = static_cast<int16_t>(quantity);
    sp.StartEnergy = 3000;
    sp.PlaceRight = 1;
    sp.PlaceBottom = 1;
    sp.IsVeg = veg ? kTrue : kFalse;
    sp.Native = kTrue;
    sp.Color = veg ? 0x00FF00 : 0x0000FF;
    return sp;
}

// A small seeded field with the costs of a contest, run headless from `mainDir` through `host`;
// the species are the caller's.
inline void SmallContestWorld(World& w, EngineHost& host, const std::string& mainDir) {
    UseDefaults(w);
    w.host = &host;
    w.MainDir = mainDir;
    w.Active = kTrue;
    SimSettings& s = w.A();
    s.UserSeedEnabled = kTrue;
    s.UserSeedNumber = 5;
    s.FieldWidth = 3000;
    s.FieldHeight = 2000;
    s.Costs[CostCondition] = 0.004f;
    s.Costs[CostStores] = 0.04f;
    s.Costs[CostMove] = 0.05f;
    s.Costs[CostShot] = 2;
    s.Costs[CostAge] = 0.01f;
    s.Costs[CostMultiplier] = 1;
}

} // namespace ostrel::test
