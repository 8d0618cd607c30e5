/*
 * Runs a small command window for one robot at a time. A typed line is echoed, split into words,
 * handed to the fire callback and then put in the history; most buttons set the words directly and
 * skip the echo and the history. The receiver of fire reads the words back through text() and
 * wcount, so they must be in place before the call. Callbacks can end the window's life, so code
 * that uses members afterwards checks a QPointer first.
 */
#include "ui/robot/console_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

#include "ui/main/text_codec.h"
#include "ui/main/texts.h"

namespace ostrel {
namespace {

// Sizes are in pixels at 15 twips each: 4710 / 15 = 314.
constexpr int kWidth = 314;  // 4710 twips
constexpr int kHeight = 171; // 2565 twips
constexpr int kStripHeight = 24;

} // namespace

ConsoleForm::ConsoleForm() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("Consoleform");
    // Closing only hides the form; whoever receives the closed callback decides what becomes of
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    strip_ = new QWidget(this);
    strip_->setObjectName("Picture1");
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    struct Button {
        const char* name;
        const char* face;
        const char* tip;
    };
    const Button buttons[] = {
        {"playbut", "\u25B6", "play"},
        {"pausebut", "\u2759\u2759", "pause"},
        {"cyclebut", "\u25B6|", "cycle 1"},
        {"eyebut", "eye", "printeye"},
        {"Command3", "taste", "printtaste"},
        {"Command2", "touch", "printtouch"},
        {"ClearButton", "clear", "Clear the output"},
        {"Command1", "dna", "showdna"},
    };
    for (const Button& b : buttons) {
        auto* t = new QToolButton(strip_);
        t->setObjectName(b.name);
        t->setText(QString::fromUtf8(b.face));
        t->setToolTip(b.tip);
        t->setAutoRaise(true);
        row->addWidget(t);
        // The handler keeps its own copy of the name. A name without a branch of its own ends in
        // the last else and acts as the dna button.
        const std::string name = b.name;
        connect(t, &QToolButton::clicked, this, [this, name] {
            if (name == "playbut")
                ButtonCommand({"play"});
            else if (name == "pausebut")
                ButtonCommand({"pause"});
            else if (name == "cyclebut")
                ButtonCommand({"cycle", "1"});
            else if (name == "eyebut")
                ButtonCommand({"printeye"});
            else if (name == "Command3")
                ButtonCommand({"printtaste"});
            else if (name == "Command2")
                ButtonCommand({"printtouch"});
            else if (name == "ClearButton")
                Clear();
            else
                ShowDnaButton();
        });
    }
    row->addStretch(1);

    out_ = new QPlainTextEdit(this);
    out_->setObjectName("Text1");
    out_->setReadOnly(true);
    input_ = new QLineEdit(this);
    input_->setObjectName("Text2");
    QFont small("Small Fonts");
    small.setPointSizeF(6.75);
    input_->setFont(small);
    // The form sees the keys before the line edit does, which is how Return and the arrows get
    // their console meaning.
    input_->installEventFilter(this);

    setFixedSize(kWidth, kHeight);
    LocalizeForm(this);
}

void ConsoleForm::resizeEvent(QResizeEvent* e) {
    // The strip, the input and the output must exist by now, as they are used unchecked. With an
    // input 20 high in the 171 pixel window, the output runs from 24 to 147 and the input from 149
    // to 169.
    QWidget::resizeEvent(e);
    const int ih = input_->sizeHint().height();
    const int w = width() - 8;
    strip_->setGeometry(0, 0, w, kStripHeight);
    input_->setGeometry(4, height() - ih - 2, w, ih);
    out_->setGeometry(4, kStripHeight, w, height() - ih - 4 - kStripHeight);
}

// The same form can be bound again to another robot: the old history and output are dropped, so Up
// finds empty lines until something is entered.
void ConsoleForm::newconsole(int ind, const std::string& title, const std::string& welc) {
    consoleRobot_ = ind;
    history_.fill(std::string());
    historyPos_ = 0;
    historyCursor_ = 0;
    settitle(title);
    output_ = welc;
    out_->setPlainText(FromFileText(output_));
    show();
}

void ConsoleForm::settitle(const std::string& title) {
    setWindowTitle(FromFileText(title));
}

// The line break goes before the text, so the output never ends in an open line. At most one old
// line is removed per call: "a", CR, LF, "b" has its CR at 1, loses three characters and leaves
// "b".
void ConsoleForm::textout(const std::string& txt) {
    output_ += "\r\n" + txt;
    if (output_.size() > size_t(kMaxOutput)) {
        // The oldest line goes: everything up to its CR and the character after it.
        const size_t cr = output_.find('\r');
        if (cr != std::string::npos) output_.erase(0, std::min(output_.size(), cr + 2));
    }
    QString shown = FromFileText(output_);
    shown.replace("\r\n", "\n");
    out_->setPlainText(shown);
    out_->moveCursor(QTextCursor::End);
    out_->verticalScrollBar()->setValue(out_->verticalScrollBar()->maximum());
}

std::string ConsoleForm::text(int ind) const {
    // Index 0 passes the test but gives an empty text, since words are stored from 1. Older words
    // above wcount stay in the array and are hidden here.
    if (ind < 0 || ind > wcount || ind > kMaxWords) return {};
    return words_[ind];
}

// Each single space separates, so two spaces in a row make an empty word: "a", two spaces, "b"
// gives three words. An empty line gives one empty word, not zero.
void ConsoleForm::SplitCommandLine(const std::string& line) {
    std::string rest = line;
    int i = 0;
    for (;;) {
        ++i;
        const size_t sp = rest.find(' ');
        // The hundredth word keeps whatever is left, spaces and all.
        if (sp == std::string::npos || i == kMaxWords) break;
        words_[i] = rest.substr(0, sp);
        rest = rest.substr(sp + 1);
    }
    words_[i] = rest;
    wcount = i;
}

void ConsoleForm::SetWords(std::initializer_list<std::string> words) {
    int i = 0;
    for (const std::string& s : words)
        if (i < kMaxWords) words_[++i] = s;
    wcount = i;
}

// The history is a ring of 101 slots, and the oldest line is overwritten once it is full. The
// cursor is set to the next free slot, so the first Up lands on the line just stored: after the
// first line both stand at 1, and Up goes to 0.
void ConsoleForm::Remember(const std::string& line) {
    history_[historyPos_] = line;
    historyPos_ = historyPos_ >= kHistorySlots - 1 ? 0 : historyPos_ + 1;
    historyCursor_ = historyPos_;
}

void ConsoleForm::Enter(const std::string& line, bool echo) {
    if (echo) textout(line);
    SplitCommandLine(line);
    QPointer<ConsoleForm> self(this);
    if (fire) fire(consoleRobot_, line);
    // A command may run cycles, and the window may be closed in one of their yields.
    if (!self) return;
    Remember(line);
}

// Only the first word is passed as the line; the rest is read through text(). For the cycle button
// fire gets "cycle", and text(2) is "1". The list must not be empty.
void ConsoleForm::ButtonCommand(std::initializer_list<std::string> words) {
    SetWords(words);
    if (fire) fire(consoleRobot_, *words.begin());
}

void ConsoleForm::ShowDnaButton() {
    QPointer<ConsoleForm> self(this);
    if (selectRobot) selectRobot(consoleRobot_);
    if (!self) return;
    input_->setText("showdna");
    // This button goes the way of a typed line, with echo and history, but the word stays in the
    // input box because only the Return key clears it.
    Enter("showdna", true);
    if (self && redraw) redraw();
}

void ConsoleForm::Clear() {
    output_.clear();
    out_->clear();
}

bool ConsoleForm::eventFilter(QObject* o, QEvent* e) {
    if (o != input_ || e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    // Returning true keeps the key from the line edit. An empty line is swallowed without running
    // anything.
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::string line = ToFileText(input_->text());
        if (line.empty()) return true;
        QPointer<ConsoleForm> self(this);
        Enter(line, true);
        if (self) input_->clear();
        return true;
    }
    case Qt::Key_Up:
        // Up and Down wrap round the whole ring, unused slots included, and those show as an empty
        // input.
        historyCursor_ = historyCursor_ <= 0 ? kHistorySlots - 1 : historyCursor_ - 1;
        input_->setText(FromFileText(history_[historyCursor_]));
        return true;
    case Qt::Key_Down:
        historyCursor_ = historyCursor_ >= kHistorySlots - 1 ? 0 : historyCursor_ + 1;
        input_->setText(FromFileText(history_[historyCursor_]));
        return true;
    default:
        return QWidget::eventFilter(o, e);
    }
}

void ConsoleForm::closeEvent(QCloseEvent* e) {
    e->accept();
    if (closed) closed(this);
}

} // namespace ostrel
