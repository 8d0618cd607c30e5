// Questions, messages and file prompts of the windows go through a Prompter, so that the
// tests (and unattended runs) can answer them from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/host.h"

namespace ostrel {

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual Answer Ask(const std::string& text, Buttons buttons, const std::string& title,
                       MessageIcon icon) = 0;
    // Empty when cancelled.
    virtual std::string OpenFile(const std::string& title, const std::string& filter,
                                 const std::string& folder) = 0;
    virtual std::string SaveFile(const std::string& title, const std::string& filter,
                                 const std::string& folder) = 0;
};

// The icon a box of the main user interface carries for its buttons: questions warn, OK and
// Cancel ask, a plain message has none.
MessageIcon IconFor(Buttons buttons);

// Message boxes and file dialogs. `modalDepth` counts the boxes open, so that the run loop's
// passes wait while one is shown, as they did behind a modal dialog.
class QtPrompter : public Prompter {
  public:
    explicit QtPrompter(int& modalDepth) : modalDepth_(modalDepth) {}
    Answer Ask(const std::string& text, Buttons buttons, const std::string& title, MessageIcon icon) override;
    std::string OpenFile(const std::string& title, const std::string& filter,
                         const std::string& folder) override;
    std::string SaveFile(const std::string& title, const std::string& filter,
                         const std::string& folder) override;

  private:
    int& modalDepth_;
};

// Answers from a list, in order; once the list is spent, the default (first) button and no file.
class ScriptedPrompter : public Prompter {
  public:
    struct Asked {
        std::string text;
        Buttons buttons;
        std::string title;
        MessageIcon icon;
    };

    std::deque<Answer> answers;
    std::deque<std::string> files;
    std::vector<Asked> asked;
    std::vector<std::string> filePrompts; // titles of the file prompts shown
    struct FileAsked {
        std::string title, filter, folder;
        bool save;
    };
    std::vector<FileAsked> fileAsked; // every file prompt in full
    // Called with each question before it is answered (tests look at the world then).
    std::function<void(const Asked&)> onAsk;

    Answer Ask(const std::string& text, Buttons buttons, const std::string& title, MessageIcon icon) override;
    std::string OpenFile(const std::string& title, const std::string& filter,
                         const std::string& folder) override;
    std::string SaveFile(const std::string& title, const std::string& filter,
                         const std::string& folder) override;

    // "Yes,No,Ok" and the like; unknown words are skipped.
    static std::deque<Answer> ParseAnswers(const std::string& list);
    bool AskedText(const std::string& text) const;

  private:
    std::string Answered(const std::string& title);
};

// "Simulation(*.sim)|*.sim" as Qt's "Simulation(*.sim) (*.sim)".
std::string QtFilter(const std::string& filter);

} // namespace ostrel
