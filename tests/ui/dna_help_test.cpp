// The DNA help window: its fixed text, line by line, checked against the language's own tables.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <map>
#include <set>

#include "genome/sysvars.h"
#include "genome/tokens.h"
#include "ui/stats/dna_help.h"
#include "ui/stats/stats_area.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

// Checks the DNA help text by its layout and its vocabulary, then the window that shows it. Each
// line is sorted into a Kind by its leading tabs and markers, and the kinds are counted. The first
// word of each Entry row is then looked up in the sysvar table or among the language's keywords.
// Some lines are also compared word for word. The window test opens the help through ShowDnaHelp
// and checks that closing and reopening restores the text.
enum class Kind { Title, Heading, Entry, Continuation, Syntax, Value, Blank };

// The order of the tests matters, since the prefixes overlap. A title's four tabs also begin with
// the two tabs of a continuation, and syntax and value lines begin with the single tab of a
// heading, so the longer or more specific pattern has to be tried first.
Kind KindOf(const std::string& line) {
    if (line.empty()) return Kind::Blank;
    if (line.rfind("\t\t\t\t", 0) == 0) return Kind::Title;
    if (line.rfind("\t\t", 0) == 0) return Kind::Continuation;
    if (line.rfind("\tSyntax.\t", 0) == 0) return Kind::Syntax;
    // The length test keeps the indexing in range and requires something after the dash, as in the
    // line for shot -1.
    if (line.size() > 2 && line[0] == '\t' && line[1] == '-') return Kind::Value;
    if (line[0] == '\t') return Kind::Heading;
    // An entry is a word, a tab, five dashes and a tab; other lines that start without a tab fall
    // through to Heading.
    if (line.find("\t-----\t") != std::string::npos) return Kind::Entry;
    return Kind::Heading;
}

// Cuts at the first tab and not at a space, so a row label such as "eye1 thru eye9" comes back
// whole.
std::string WordOf(const std::string& entry) {
    return entry.substr(0, entry.find('\t'));
}

TEST(DnaHelpText, LineKindsAndCounts) {
    const std::vector<std::string> lines = DnaHelpLines("2.44");
    // The seven counts below add up to this total: 1 + 22 + 137 + 75 + 12 + 6 + 44 = 297. Adding
    // or removing a help line means changing both the total and the count of its kind.
    ASSERT_EQ(lines.size(), 297u);
    std::map<Kind, int> count;
    for (const std::string& l : lines)
        ++count[KindOf(l)];
    EXPECT_EQ(count[Kind::Title], 1);
    EXPECT_EQ(count[Kind::Heading], 22);
    EXPECT_EQ(count[Kind::Entry], 137);
    EXPECT_EQ(count[Kind::Continuation], 75);
    EXPECT_EQ(count[Kind::Syntax], 12);
    EXPECT_EQ(count[Kind::Value], 6);
    EXPECT_EQ(count[Kind::Blank], 44);
    EXPECT_EQ(lines.front(), "\t\t\t\tOstrelRude 2.44 DNA");
    EXPECT_EQ(lines[2], "\tThis is a very brief listing of all the DNA commands and how they work");
    EXPECT_EQ(lines[3], "\tJust to keep it interesting it is told from a robot's eye view. HeHe!");
    EXPECT_EQ(lines.back(), "\tSee You later");
    const std::string text = DnaHelpText("2.44");
    // The tail is 13 letters and spaces plus CR LF, 15 characters; the tab that starts the line is
    // left out.
    EXPECT_EQ(text.substr(text.size() - 15), "See You later\r\n");
    // A blank line after another gives CR LF CR LF, where the two LFs are never adjacent, so a
    // match would betray a bare LF.
    EXPECT_EQ(text.find("\n\n"), std::string::npos); // every line ends with CR LF
}

TEST(DnaHelpText, EveryWordHasOneRowAndIsAWordOfTheLanguage) {
    // The table has to be built before its labels are read; its entries run from 1 to kSysvarCount
    // inclusive.
    BuildSysvarTable();
    std::set<std::string> sysvars;
    for (int i = 1; i <= kSysvarCount; ++i)
        sysvars.insert(SysvarTable()[i].label);
    const std::vector<std::string> lines = DnaHelpLines("2.44");
    const std::vector<std::string> commands = {"add",   "sub", "mult", "div", "rnd", "inc", "dec", "store",
                                               "angle", "=",   "%=",   "!=",  "!%=", ">",   "<"};
    std::vector<std::string> words;
    for (const std::string& l : lines)
        if (KindOf(l) == Kind::Entry) words.push_back(WordOf(l));
    // The loops below index words by position, so a wrong size stops the test here. The 137 rows
    // are 15 commands, one row for the eyes and 121 single sysvars.
    ASSERT_EQ(words.size(), 137u);
    // The commands and comparisons come first, in this order.
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(words[i], commands[i]);
    std::set<std::string> seen;
    int eyeRows = 0;
    for (size_t i = commands.size(); i < words.size(); ++i) {
        // This one row covers nine words and its label is not a sysvar name, so it is counted
        // apart from the lookup.
        if (words[i] == "eye1 thru eye9") {
            ++eyeRows;
            continue;
        }
        EXPECT_TRUE(sysvars.count(words[i])) << words[i] << " is not a sysvar";
        // The insertion reports false when the word is already in the set, which is how a second
        // row is caught.
        EXPECT_TRUE(seen.insert(words[i]).second) << words[i] << " has two rows";
    }
    EXPECT_EQ(eyeRows, 1);
    EXPECT_EQ(seen.size(), 121u);
    for (const std::string& c : commands) {
        // A command may belong to any of the four keyword kinds, and a non-zero code in one of
        // them is enough.
        bool known = false;
        for (int kind : {kTokBasic, kTokAdvanced, kTokCondition, kTokStore})
            known = known || KeywordCode(kind, c) != 0;
        EXPECT_TRUE(known) << c << " is not a word of the language";
    }
}

TEST(DnaHelpText, QuotedLines) {
    const std::vector<std::string> lines = DnaHelpLines("2.44");
    // Membership in a set makes the check independent of position, but the whole line must match,
    // tabs included.
    const std::set<std::string> all(lines.begin(), lines.end());
    for (const char* quoted : {
             "sub\t-----\tSubtracts the top value on the stack from the second value on the stack.",
             "\tSyntax.\t(15 25 sub) subtracts 25 from 15 and leaves -10 on the stack",
             "\tSyntax.\t(25 .up store) will store a value of 25 in my memory location 1 (.up)",
             "\t\tI will rotate by this amount. The input value must be in the range of 1 to 1256.",
             "\t-1\tForces the target robot to fire a -2 (containing some of his energy) shot back toward "
             "the first robot",
             "\t-6\tAs -1 but specifically targets body points rather than energy points.",
             "robage\t-----\tHow old am I? Returns my own age.",
             "refup\t-----\tHow many .up commands do you have in your DNA? Returns the number to me",
             "trefaim\t-----\tExactly like .refaim but reads through the tie specified in .readtie.",
             "\t!!TIES!!. These things are cool. I can do so much with them.",
             "\t\tBut I can also read your most closely guarded secrets if I really want to.",
             "!%=\t-----\tCompares the top two values on the stack. Returns TRUE when they are NOT almost "
             "equal. +/- 10%",
         })
        EXPECT_TRUE(all.count(quoted)) << quoted;
}

TEST(DnaHelpWindow, ShownFromTheMenuAndClosedByItsButtonOrEsc) {
    test::ScriptedProgram sp;
    ShowDnaHelp(*sp.program);
    DnaHelpWindow* h = DnaHelp(*sp.program);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(h->isModal());
    EXPECT_EQ(h->windowTitle(), "OstrelRude 2.44 DNA Help");
    EXPECT_EQ(h->title()->text(), "OstrelRude 2.44 DNA Help");
    EXPECT_EQ(h->ok()->text(), "Enough Already!!");
    EXPECT_TRUE(h->ok()->isDefault());
    const QStringList shown = h->help()->toPlainText().split('\n');
    // Splitting keeps empty pieces, so blank lines count; a line break left at the end of the pane
    // would give 298.
    ASSERT_EQ(shown.size(), 297);
    EXPECT_EQ(shown[0], "\t\t\t\tOstrelRude 2.44 DNA");
    EXPECT_FALSE(h->help()->isReadOnly());
    // A picture is saved only when the environment variable names a folder; the result of saving
    // is not checked.
    if (const char* dir = std::getenv("OSTREL_GRAB_DIR")) h->grab().save(QString(dir) + "/dna_help.png");
    // What the user typed is lost when the window closes; the next opening builds it afresh.
    h->help()->setPlainText("scribbles");
    h->ok()->click();
    EXPECT_FALSE(h->isVisible());
    ShowDnaHelp(*sp.program);
    // The pointer from the first opening is used again here: closing hides the window, and
    // ShowDnaHelp refills that same object.
    EXPECT_EQ(h->help()->toPlainText().split('\n').size(), 297);
    QTest::keyClick(h, Qt::Key_Escape);
    EXPECT_FALSE(h->isVisible());
}

} // namespace
} // namespace ostrel
