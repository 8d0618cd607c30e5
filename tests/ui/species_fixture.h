// A species tab on its own window over a data root, with scripted prompts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <fstream>
#include <memory>

#include "engine/world.h"
#include "ui/dialogs/species/species_tab.h"
#include "ui_fixtures.h"

namespace ostrel::test {

// Shows a species tab in its own window and lets a test fill the pending species table behind it.
// Put changes only the table, so a test calls the tab's datatolist before it picks a row with
// Select. SetUp and TearDown both set the current species to -1, so no test starts with one
// chosen.
class SpeciesTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.MainDir = root.path;
        CurrSpec(p) = -1;
        host = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(host.get());
        tab = static_cast<SpeciesTab*>(CreateSpeciesTab(p, host.get()));
        l->addWidget(tab);
        host->move(40, 30);
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override { CurrSpec(p) = -1; }

    // A used entry with the given name and whether it is native.
    SpeciesEntry& Put(int k, const std::string& name, bool native = true) {
        SimSettings& s = w.settings.pending;
        SpeciesEntry& e = s.Specie[k];
        e = SpeciesEntry{};
        e.Name = name;
        e.Native = native ? -1 : 0;
        e.PlaceRight = 1;
        e.PlaceBottom = 1;
        // The count only grows: Put(2) on an empty table makes it 3, so entries 0 and 1 count as
        // well.
        if (s.SpeciesCount < k + 1) s.SpeciesCount = static_cast<int16_t>(k + 1);
        return e;
    }
    void WriteFile(const std::string& rel, const std::string& text) {
        std::ofstream(root.path + "/" + rel, std::ios::binary) << text;
    }
    void Select(int row) { tab->SpecList->setCurrentRow(row); }

    DataRoot root;
    ScriptedProgram sp;
    // Members initialise in this order, so sp must precede p and w, which refer into it.
    Program& p = *sp.program;
    World& w = p.world();
    std::unique_ptr<QWidget> host;
    SpeciesTab* tab = nullptr;
};

} // namespace ostrel::test
