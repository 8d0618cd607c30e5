// Helpers of the satellite dialog tests: a program with default settings, finding controls by
// name, and driving them as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "support/test_support.h"
#include "ui_fixtures.h"

namespace ostrel::test {

struct SatelliteProgram : ::testing::Test {
    ScriptedProgram sp;
    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    SimSettings& pending() { return w().settings.pending; }
    SimSettings& active() { return w().A(); }
    void SetUp() override {
        UseDefaults(w());
        w().settings.PullFromActive();
    }
};

template <class T> T* Child(QObject* root, const QString& name) {
    T* c = root->findChild<T*>(name);
    if (!c) ADD_FAILURE() << "no control " << name.toStdString();
    return c;
}

// Replaces a box's text by typing, the old text selected first (no empty text between).
inline void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

inline void SendFocus(QWidget* w, QEvent::Type type) {
    QFocusEvent e(type, Qt::OtherFocusReason);
    QApplication::sendEvent(w, &e);
}
inline void Leave(QWidget* w) {
    SendFocus(w, QEvent::FocusOut);
}
inline void Enter(QWidget* w) {
    SendFocus(w, QEvent::FocusIn);
}

inline void Click(QObject* root, const QString& name) {
    if (auto* b = Child<QAbstractButton>(root, name)) b->click();
}

} // namespace ostrel::test
