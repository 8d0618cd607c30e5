/*
 * Puts questions and file prompts either to the user through Qt's modal dialogs or to prepared
 * queues of replies. The dialog side translates button sets, icons, file filters and backslashed
 * folders to Qt's forms, and turns the outcome back into an Answer or a path in the program's own
 * text form. While one of its dialogs is open, the shared modal depth stays raised by one. The
 * scripted side opens no window: it records the request first, then takes the next reply from its
 * queue, so a test can check afterwards what was asked.
 */
#include "ui/main/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <sstream>

#include "storage/paths.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

// The reply once the script has run out: the affirmative button of the set, so YesNo and
// YesNoCancel give Yes, and the other two give Ok.
Answer DefaultAnswer(Buttons b) {
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    default:
        return Answer::Yes;
    }
}

// A stored folder such as MainDir + "\saves" as the file dialog can open it.
QString Folder(const std::string& folder) {
    // Qt expects forward slashes on every platform, so "data\saves" becomes "data/saves". The work
    // is done on a copy because the caller's string keeps its stored form.
    std::string f = folder;
    for (char& c : f)
        if (c == '\\') c = '/';
    return FromFileText(f);
}

// Holds the depth up for the lifetime of a scope. The destructor lowers it on every way out, an
// exception included; a count left raised would look like a dialog that never closed. Nested
// dialogs simply add up.
struct ModalCount {
    explicit ModalCount(int& d) : depth(d) { ++depth; }
    ~ModalCount() { --depth; }
    int& depth;
};

} // namespace

MessageIcon IconFor(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return MessageIcon::None;
    case Buttons::OkCancel:
        return MessageIcon::Question;
    default:
        return MessageIcon::Warning;
    }
}

// Splits at the bars, then joins label and pattern pairs with Qt's ";;". For example
// "Sim|*.sim|Pictures|*.bmp;*.gif" gives "Sim (*.sim);;Pictures (*.bmp *.gif)".
std::string QtFilter(const std::string& filter) {
    // Pairs of label and pattern joined by "|".
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last pattern has no bar after it, so the loop leaves it in cur.
    parts.push_back(cur);
    std::string out;
    // Comparing i + 1 with the size drops a label without a pattern. An empty filter yields a
    // single part and therefore an empty result.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!out.empty()) out += ";;";
        std::string pattern = parts[i + 1];
        // Qt separates the patterns of one entry by spaces, not semicolons.
        for (char& c : pattern)
            if (c == ';') c = ' ';
        out += parts[i] + " (" + pattern + ")";
    }
    return out;
}

// Blocks in exec, which runs its own event loop, so timers and other events are still served while
// the box is open. That is why the depth is raised before the box is shown.
Answer QtPrompter::Ask(const std::string& text, Buttons buttons, const std::string& title, MessageIcon icon) {
    ModalCount guard(modalDepth_);
    QMessageBox box(QApplication::activeWindow());
    box.setText(FromFileText(text));
    box.setWindowTitle(FromFileText(title));
    switch (icon) {
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const int r = box.exec();
    switch (r) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // A box closed from its title bar counts as its escape button.
        return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

std::string QtPrompter::OpenFile(const std::string& title, const std::string& filter,
                                 const std::string& folder) {
    ModalCount guard(modalDepth_);
    return ToFileText(QFileDialog::getOpenFileName(QApplication::activeWindow(), FromFileText(title),
                                                   Folder(folder), FromFileText(QtFilter(filter))));
}

std::string QtPrompter::SaveFile(const std::string& title, const std::string& filter,
                                 const std::string& folder) {
    ModalCount guard(modalDepth_);
    return ToFileText(QFileDialog::getSaveFileName(QApplication::activeWindow(), FromFileText(title),
                                                   Folder(folder), FromFileText(QtFilter(filter))));
}

Answer ScriptedPrompter::Ask(const std::string& text, Buttons buttons, const std::string& title,
                             MessageIcon icon) {
    // Recorded before the answer is chosen, and the answers are looked at after onAsk, so the
    // callback can still add or change the reply to this very question. The reference it receives
    // lasts only until asked grows again.
    asked.push_back({text, buttons, title, icon});
    if (onAsk) onAsk(asked.back());
    if (answers.empty()) return DefaultAnswer(buttons);
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedPrompter::OpenFile(const std::string& title, const std::string& filter,
                                       const std::string& folder) {
    fileAsked.push_back({title, filter, folder, false});
    return Answered(title);
}

// Open and save prompts draw on the same queue, so the files must be listed in the order the
// prompts appear, whatever their kind. With the queue empty the result is an empty path, which
// callers take as cancelled.
std::string ScriptedPrompter::Answered(const std::string& title) {
    filePrompts.push_back(title);
    if (files.empty()) return {};
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::string ScriptedPrompter::SaveFile(const std::string& title, const std::string& filter,
                                       const std::string& folder) {
    fileAsked.push_back({title, filter, folder, true});
    return Answered(title);
}

// Case does not matter but spaces do: they are not trimmed, so "Yes,no" gives two answers while
// "Yes, no" gives only the first.
std::deque<Answer> ScriptedPrompter::ParseAnswers(const std::string& list) {
    std::deque<Answer> out;
    std::stringstream in(list);
    std::string word;
    while (std::getline(in, word, ',')) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "yes")
            out.push_back(Answer::Yes);
        else if (word == "no")
            out.push_back(Answer::No);
        else if (word == "ok")
            out.push_back(Answer::Ok);
        else if (word == "cancel")
            out.push_back(Answer::Cancel);
    }
    return out;
}

// Matches the whole text exactly; a part of a message is not found.
bool ScriptedPrompter::AskedText(const std::string& text) const {
    for (const Asked& a : asked)
        if (a.text == text) return true;
    return false;
}

} // namespace ostrel
