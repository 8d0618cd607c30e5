// A program on a data root with the settings dialog at hand: its controls by name, a secret
// store of the test's own, and the shipped robots as species.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <map>
#include <optional>

#include "engine/headless.h"
#include "engine/numeric.h"
#include "engine/world.h"
#include "storage/secret_store.h"
#include "storage/settings.h"
#include "support/memory_secrets.h"
#include "ui/dialogs/common/up_down.h"
#include "ui/main/windows.h"
#include "ui_fixtures.h"

namespace ostrel::test {

struct SettingsFixture : ::testing::Test {
    DataRoot root;
    ScriptedProgram sp;
    MemorySecrets secrets;

    void SetUp() override {
        w().MainDir = root.path;
        w().Secrets = &secrets;
        SetBuiltInDefaults(w().settings.pending);
        w().settings.CommitAll();
    }
    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    SimSettings& A() { return w().A(); }
    SimSettings& P() { return w().settings.pending; }

    // The dialog window made by the last opening.
    QWidget* Dialog() {
        QWidget* found = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "optionsform") found = t;
        return found;
    }
    QWidget* Open(int tab = 1) {
        OpenSettingsDialog(p(), tab, false);
        return Dialog();
    }
    template <class T> T* Get(const char* name) {
        QWidget* d = Dialog();
        T* c = d ? d->findChild<T*>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit* Box(const char* name) { return Get<QLineEdit>(name); }
    QAbstractButton* Button(const char* name) { return Get<QAbstractButton>(name); }
    void Click(const char* name) { Button(name)->click(); }
    void Type(const char* name, const char* text) { Box(name)->setText(text); }
};

} // namespace ostrel::test
