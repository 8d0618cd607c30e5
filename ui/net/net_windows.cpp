// Stand-in entry points of the internet mode until its windows exist.
#include <QString>

#include <string>

#include "engine/numeric.h"
#include "engine/random.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"

namespace ostrel {

void InternetModeSwitch(Program& p) {
    QString caption = p.window().windowTitle();
    if (!p.world().NetModeOn) {
        if (p.world().NetNickname.empty())
            p.world().NetNickname =
                "Newbie" + std::to_string(static_cast<long>(RandomInRange(p.world().rng, 1, 10000)));
        p.world().NetModeOn = kTrue;
        caption += Program::kInternetSuffix;
    } else {
        p.world().NetModeOn = kFalse;
        if (caption.endsWith(Program::kInternetSuffix))
            caption.chop(int(std::char_traits<char>::length(Program::kInternetSuffix)));
    }
    p.window().setWindowTitle(caption);
}

void ShowInternetLog(Program& p) {
    (void)p;
}

void AddInternetLog(Program& p, const std::string& text) {
    (void)p;
    (void)text;
}

void HideNotificationWindow(Program& p) {
    (void)p;
}

void InternetBackPressure(Program& p) {
    (void)p;
}

void LeaveInternetOnQuit(Program& p) {
    // The server's copy of the population report and the connection go with the internet
    // code; until it exists only the switch is turned off.
    p.world().NetModeOn = kFalse;
}

} // namespace ostrel
