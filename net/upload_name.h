// The name under which an organism is sent to the internet exchange.
#pragma once

#include <ctime>
#include <string>

namespace ostrel {

struct World;

// "dt" + yymmdd + the tagged settings + "rc" + a random number + ".ogn". `when` is the local time.
std::string MakeInternetBotFileName(World& w, const std::tm& when);
std::string MakeInternetBotFileName(World& w);

} // namespace ostrel
