// What the internet exchange shows in windows: the log window's caption and the status
// picture of the toolbar's internet button. The windows install one in World::NetWindows;
// headless there is none and nothing is shown.
#pragma once

#include <string>

namespace ostrel {

enum class NetPicture { ServerGood, ServerBad, PopFileProblem, BackPressure };

class InternetWindows {
  public:
    virtual ~InternetWindows() = default;
    virtual bool LogVisible() { return false; }
    virtual void SetLogCaption(const std::string& caption) { (void)caption; }
    virtual void ShowStatusPicture(NetPicture picture) { (void)picture; }
};

} // namespace ostrel
