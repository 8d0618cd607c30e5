// The program's string table of user-interface texts, by number, the shared message texts
// loaded at start-up, and the localisation of windows from the numbers in their controls.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace ostrel {

// The text of one string-table entry; none for a number with no entry.
std::optional<std::string> StringTableText(long id);

// The message texts that several windows share, loaded once at start-up.
struct SharedTexts {
    std::string TxtCyclesPerSec;
    std::string TxtBorn;
    std::string TxtQuitQuestion;
    std::string TxtWarning;
    std::string TxtNoSettingsFile;
    std::string TxtChooseDna;
    std::string TxtPropertiesFor;
    std::string TxtNone;
    std::string TxtCannotFind;
    std::string TxtNotValidRobot;
    std::string TxtDnaNotSaved;
    std::string TxtSaveDna;
    std::string TxtSaveSim;
    std::string TxtLoadSim;
};

// Each text of `t` from its entry; a failed lookup leaves that text as it was.
void LoadLocalizedStrings(SharedTexts& t);

// The widget property that plays the part of a control's tag.
inline constexpr const char* kTagProperty = "tag";
// Per-tab and per-column tags of tab strips and list views (string lists, one per tab or column).
inline constexpr const char* kTabTagsProperty = "tabTags";
inline constexpr const char* kHeaderTagsProperty = "headerTags";

// Replaces the caption of `window` and the texts of its controls by the string-table texts
// their tags (or tooltips, or menu captions) name. Every lookup that fails is skipped.
void LocalizeForm(QWidget* window);

// A text read as a whole number: the whole text must be one number (blanks around it
// allowed), rounded half to even. None otherwise.
std::optional<long> WholeNumberText(const std::string& text);
// The leading number of a text, rounded half to even; 0 when it does not begin with one.
long LeadingNumberText(const std::string& text);

} // namespace ostrel
