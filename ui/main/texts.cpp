/*
 * Holds the user-interface texts under their numbers and swaps them into windows. A control
 * carries a number in its tag, tooltip or caption; WholeNumberText or LeadingNumberText reads it,
 * StringTableText finds the entry, and the NamedBy helpers return the new text, or none when
 * either step fails. LocalizeForm walks a window's children and picks a helper by widget class,
 * while LoadLocalizedStrings fills the shared messages from the same table.
 */
#include "ui/main/texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/numeric.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

// One row of the string table. Rows must stay in ascending order of id, because the lookup is a
// binary search; a row out of place could make itself or others impossible to find.
struct Entry {
    long id;
    const char* text;
};

// The entries some window or message shows; entries no window names are left out.
constexpr Entry kStringTable[] = {
    {1000, "OstrelRude II"},
    {9001, "Define colour..."},
    {9010, "Family ties"},
    {9011, "Offspring"},
    {9012, "Calculate"},
    {9013, "generations"},
    {9014, "Mark offspring"},
    {9015, "Show all family tree"},
    {9016, "parent"},
    {9017, "child"},
    {12001, "Some details you could not live without!"},
    {12002, "Gene machines!"},
    {12006, "If you'd like to report bugs, or just comment this program: you know my email!"},
    {12008, "Feel better now"},
    {14001, "Cycles/sec."},
    {14005, "Born"},
    {15000, "Robot data"},
    {15003, "Parent id"},
    {15004, "Energy"},
    {15005, "Generation"},
    {15006, "New mutations"},
    {15007, "Overall mutations"},
    {15008, "Number of genes"},
    {15009, "Age (hundreds of cycles)"},
    {15011, "Descendants"},
    {15012, "DNA length"},
    {15015, "Coming from"},
    {15016, "Mutations detail"},
    {15017, "Close details"},
    {16000, "OstrelRude: getting started"},
    {16001, "All the circels you see in these pictures are robots, that means they're program controlled "
            "machines. Every robot has senses and actuators to interact with the environment."},
    {16002,
     "The controlling program is called DNA; it works on a memory fed with data coming from senses; some "
     "memory locations also are bound to actuators."},
    {16003, "Every robot needs energy, to perform actions and execute DNA. Here you can see an orange robot "
            "shooting at a green one, forcing it to emit white particles, carrying energy. The result is an "
            "energy transfer from green to orange bot. "},
    {16004,
     "A robot is duplicating. In this operation his DNA is copied in a newly formed 'robot body'. You can "
     "see a thick string tieing parent and child for a while "},
    {16005,
     "Robots can connect to each other with thin, but everlasting ties. Here you can see a multicellular "
     "worm made up of four cells tied together in a precise shape."},
    {16006,
     "Robots can use ties also to send information or energy, and also move them to swim, as these worms "
     "do."},
    {16007,
     "This is a scheme for the robot sense of sight: it is a one-dimensional projection of a 30 degree "
     "field portion. Nine receptors return the distance of the nearest object in their sector."},
    {20001, "Are you sure you want to quit?"},
    {20004, "Warning!"},
    {20006, "Cannot locate the settings file"},
    {20010, "Choose a DNA file to load"},
    {20011, "Properties for:"},
    {20012, "(none)"},
    {20013, "Cannot find "},
    {20014, " is not a valid robot"},
    {20015, "DNA not saved"},
    {20016, "Save DNA"},
    {20017, "Save simulation"},
    {20018, "Load simulation"},
    {30000, "Video output disabled. Click on the toggle video button to restore."},
};

// Strips spaces and tabs only; a line break stays and makes WholeNumberText reject the text. A
// text of blanks alone comes back empty.
std::string Trimmed(const std::string& s) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    size_t a = 0, b = s.size();
    while (a < b && blank(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && blank(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Short names for the two conversions, since the table and the number parsers work on code page
// bytes and the widgets on QString.
std::string Std(const QString& s) {
    return ToFileText(s);
}
QString Q(const std::string& s) {
    return FromFileText(s);
}

// The text that a property holding a number names; none when it holds no number or no entry.
std::optional<QString> NamedByWhole(const QVariant& v) {
    // A property that was never set gives an invalid variant, which counts as no tag.
    if (!v.isValid()) return std::nullopt;
    auto n = WholeNumberText(Std(v.toString()));
    if (!n) return std::nullopt;
    auto t = StringTableText(*n);
    if (!t) return std::nullopt;
    return Q(*t);
}

std::optional<QString> NamedByWhole(const QString& s) {
    return NamedByWhole(QVariant(s));
}

// More tolerant than NamedByWhole: text may follow the number, so a tooltip of "20004 x" still
// names entry 20004. Zero stands for no number, and negative numbers are refused with it.
std::optional<QString> NamedByLeading(const QString& s) {
    const long n = LeadingNumberText(Std(s));
    if (n <= 0) return std::nullopt;
    auto t = StringTableText(n);
    if (!t) return std::nullopt;
    return Q(*t);
}

// The caption of an item is itself the number. Once replaced it no longer reads as one, so a
// second pass leaves it alone. Submenus are not followed here; LocalizeForm finds them as children
// in their own right.
void LocalizeMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (auto t = NamedByWhole(a->text())) a->setText(*t);
    }
}

void LocalizeTabs(QTabWidget* tabs) {
    const QStringList tags = tabs->property(kTabTagsProperty).toStringList();
    for (int i = 0; i < tabs->count(); ++i) {
        // The tag list may be shorter than the tab strip. Tabs beyond its end keep their caption
        // but can still have their tooltip replaced, as that number is read from the tooltip
        // itself.
        if (i < tags.size())
            if (auto t = NamedByWhole(tags[i])) tabs->setTabText(i, *t);
        if (auto t = NamedByWhole(tabs->tabToolTip(i))) tabs->setTabToolTip(i, *t);
    }
}

void LocalizeToolbar(QToolBar* bar) {
    for (QAction* a : bar->actions())
        if (auto t = NamedByWhole(a->toolTip())) a->setToolTip(*t);
}

// The member pointer chooses which header to read, so the same loop would serve another header of
// the view with the same signature.
template <typename View> void LocalizeHeaders(View* view, QTableWidgetItem* (View::*item)(int) const) {
    const QStringList tags = view->property(kHeaderTagsProperty).toStringList();
    for (int i = 0; i < tags.size(); ++i) {
        QTableWidgetItem* h = (view->*item)(i);
        // A column without a header item gives null and is skipped, as is a tag beyond the last
        // column.
        if (!h) continue;
        if (auto t = NamedByWhole(tags[i])) h->setText(*t);
    }
}

void LocalizeTree(QTreeWidget* tree) {
    const QStringList tags = tree->property(kHeaderTagsProperty).toStringList();
    QTreeWidgetItem* header = tree->headerItem();
    // Bounded by both the tags and the columns, so surplus tags do not add columns to the header.
    for (int i = 0; header && i < tags.size() && i < header->columnCount(); ++i)
        if (auto t = NamedByWhole(tags[i])) header->setText(i, *t);
}

// Any other control: the tag's leading number names its caption (or, with an empty caption,
// its tooltip); then the tooltip's own leading number names the tooltip.
void LocalizeOther(QWidget* c) {
    // A missing tag becomes an empty string and so the number 0, which skips the caption step but
    // not the tooltip step at the end.
    const long n = LeadingNumberText(Std(c->property(kTagProperty).toString()));
    if (n > 0) {
        if (auto text = StringTableText(n)) {
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                if (!b->text().isEmpty())
                    b->setText(Q(*text));
                else
                    b->setToolTip(Q(*text));
            } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
                if (!g->title().isEmpty())
                    g->setTitle(Q(*text));
                else
                    g->setToolTip(Q(*text));
            }
            // A control without a caption: the caption cannot be set, so nothing changes.
        }
    }
    // Runs after the tag step, so it sees a tooltip that step may just have set. No table text
    // begins with a digit, so such a tooltip is not replaced a second time.
    if (auto t = NamedByLeading(c->toolTip())) c->setToolTip(*t);
}

} // namespace

std::optional<std::string> StringTableText(long id) {
    const auto* end = std::end(kStringTable);
    const auto* it =
        std::lower_bound(std::begin(kStringTable), end, id, [](const Entry& e, long v) { return e.id < v; });
    // The search stops at the first id not below the wanted one: 9002 lands on 9010, so the ids
    // must still be compared. A number above the last entry lands on the end, which has to be
    // tested before it is read.
    if (it == end || it->id != id) return std::nullopt;
    return std::string(it->text);
}

void LoadLocalizedStrings(SharedTexts& t) {
    const std::pair<std::string*, long> table[] = {
        {&t.TxtCyclesPerSec, 14001},  {&t.TxtBorn, 14005},           {&t.TxtQuitQuestion, 20001},
        {&t.TxtWarning, 20004},       {&t.TxtNoSettingsFile, 20006}, {&t.TxtChooseDna, 20010},
        {&t.TxtPropertiesFor, 20011}, {&t.TxtNone, 20012},           {&t.TxtCannotFind, 20013},
        {&t.TxtNotValidRobot, 20014}, {&t.TxtDnaNotSaved, 20015},    {&t.TxtSaveDna, 20016},
        {&t.TxtSaveSim, 20017},       {&t.TxtLoadSim, 20018},
    };
    // A new shared text needs both a row above and an entry in the string table; without the entry
    // the field keeps its earlier value.
    for (const auto& [var, id] : table)
        if (auto text = StringTableText(id)) *var = *text;
}

std::optional<long> WholeNumberText(const std::string& text) {
    const std::string s = Trimmed(text);
    if (s.empty()) return std::nullopt;
    // Blanks inside the number are not part of a whole-number text.
    if (s.find_first_of(" \t") != std::string::npos) return std::nullopt;
    size_t used = 0;
    const double v = ParseLeadingNumber(s, &used);
    // Parsing must use up the whole text, so "14001x" is refused here although LeadingNumberText
    // would accept it. The limit keeps the cast within a 32-bit long.
    if (used != s.size() || !std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    // A half goes to the even neighbour: "14000.5" becomes 14000 and "14001.5" becomes 14002.
    return static_cast<long>(RoundEven(v));
}

long LeadingNumberText(const std::string& text) {
    const double v = ParseLeadingNumber(text);
    // A number too large for the cast gives 0, which the callers treat the same as no number.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<long>(RoundEven(v));
}

void LocalizeForm(QWidget* window) {
    if (!window) return;
    if (auto t = NamedByWhole(window->property(kTagProperty))) window->setWindowTitle(*t);
    // The search covers nested children at every depth, so panels inside tabs and group boxes are
    // reached without recursion here.
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Each child takes the first branch that fits its class. Only the last one reads a general
        // tag and tooltip, so a tag set on a table, tree, tab strip or toolbar itself has no
        // effect. A new widget class with its own texts needs a branch before that one.
        if (auto* menu = qobject_cast<QMenu*>(c))
            LocalizeMenu(menu);
        else if (auto* label = qobject_cast<QLabel*>(c)) {
            if (auto t = NamedByWhole(label->property(kTagProperty))) label->setText(*t);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(c))
            LocalizeTabs(tabs);
        else if (auto* bar = qobject_cast<QToolBar*>(c))
            LocalizeToolbar(bar);
        else if (auto* tree = qobject_cast<QTreeWidget*>(c))
            LocalizeTree(tree);
        else if (auto* table = qobject_cast<QTableWidget*>(c))
            LocalizeHeaders(table, &QTableWidget::horizontalHeaderItem);
        else
            LocalizeOther(c);
    }
}

} // namespace ostrel
