// Small pieces the satellite dialogs share: reading a box as its leading number, number texts,
// their plain push buttons, the arrow pairs beside the boxes (the dialogs' common UpDown), and the count of
// modal windows that holds the run loop.
#pragma once

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>

#include "ui/dialogs/common/up_down.h"

namespace ostrel {

class Program;

// The leading number of a box's text; 0 when it does not begin with one.
double BoxNumber(const QLineEdit* box);
// The same after every comma became a point, so texts in a decimal-comma format read back.
double BoxNumberComma(const QLineEdit* box);

// A single-precision value as the shortest text of at least seven digits' precision that
// reads back as the same value ("0.004", "1E-05", "100000").
QString SingleBoxText(float v);
// A double-precision value with fifteen significant digits ("100" for 100.00000000000001).
QString DoubleBoxText(double v);
// A whole number.
QString WholeText(double v);

// A push button with its caption and object name that never becomes the dialog's default
// button, so Enter in a box presses nothing; added to `row` when one is given.
QPushButton* PlainButton(QWidget* parent, const QString& text, const QString& name,
                         QBoxLayout* row = nullptr);

// Twips to pixels of the layouts (15 twips a pixel).
inline int Twips(int t) {
    return t / 15;
}

// Counts a modal dialog into the program's modal depth while it is shown, so that the run
// loop's passes wait as they did behind a modal form.
class ModalScope {
  public:
    explicit ModalScope(Program& p);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    int& depth_;
};

} // namespace ostrel
