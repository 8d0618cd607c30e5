// Stand-in entry points of the statistics and help until its windows exist.
#include "ui/main/windows.h"

namespace ostrel {

// The casts to void mark the parameters as used, which keeps unused-parameter warnings quiet in
// this and the following functions.
void NewGraph(Program& p, int kind, const std::string& title) {
    (void)p;
    (void)kind;
    (void)title;
}

void ResetGraphs(Program& p) {
    (void)p;
}

void FeedGraph(Program& p, int kind) {
    (void)p;
    (void)kind;
}

void FeedAllGraphs(Program& p) {
    (void)p;
}

void ShowGeneActivationsWindow(Program& p) {
    (void)p;
}

bool GeneActivationsVisible(Program& p) {
    (void)p;
    // Agrees with ShowGeneActivationsWindow above, which creates no window, so the answer is the
    // same for any p.
    return false;
}

void UpdateGeneActivations(Program& p, const int16_t* geneActive, int count) {
    (void)p;
    (void)geneActive;
    (void)count;
}

void ShowDnaHelp(Program& p) {
    (void)p;
}

void BlankGeneActivations(Program& p) {
    (void)p;
}

} // namespace ostrel
