// Small worlds for the cycle tests: a host that records the steps and yields, and robots made
// by hand (no DNA file needed).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/buckets.h"
#include "engine/host.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/world.h"

namespace ostrel::test {

struct TraceHost : EngineHost {
    std::vector<std::string> steps;
    std::vector<std::string> messages;
    int yields = 0;
    int redraws = 0;
    int feeds = 0;
    int endProgram = 0;
    Answer answer = Answer::Ok; // for OK/Cancel questions
    Answer yesNo = Answer::Yes;
    std::function<void()> onYield;
    std::function<void()> onFeed;

    void Yield() override {
        ++yields;
        steps.push_back("yield");
        if (onYield) onYield();
    }
    Answer Message(const std::string& text, Buttons buttons, const std::string& title) override {
        messages.push_back(title.empty() ? text : title + "|" + text);
        if (buttons == Buttons::OkCancel) return answer;
        if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) return yesNo;
        return Answer::Ok;
    }
    void Redraw() override { ++redraws; }
    void FeedGraphs() override {
        ++feeds;
        if (onFeed) onFeed();
    }
    void EndProgram() override { ++endProgram; }
    void CycleStep(const char* step) override { steps.push_back(step); }

    // The steps recorded, without the yields.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& s : steps)
            if (s != "yield") out.push_back(s);
        return out;
    }
};

// A robot in use at (x, y) with an empty DNA, filed in the bucket grid.
inline int MakeRobot(World& w, float x, float y, float nrg = 1000, float body = 1000) {
    int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = kTrue;
    r.pos = VecMake(x, y);
    r.nrg = nrg;
    r.body = body;
    r.radius = RadiusFromBody(w, body);
    r.dna = {DnaToken{}, kEndToken};
    r.dnalen = 1;
    r.speciesName = "Test";
    r.bucketPos = VecMake(-2, -2);
    RebucketRobot(w, n);
    return n;
}

inline int CountInUse(const World& w) {
    int k = 0;
    for (int i = 1; i <= w.RobotTableTop(); ++i)
        k += w.InUse(i) ? 1 : 0;
    return k;
}

} // namespace ostrel::test
