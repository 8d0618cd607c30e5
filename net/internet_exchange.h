// The internet exchange of an internet teleporter and the tables of the other simulations
// built from their population reports.
#pragma once

#include <ctime>
#include <string>

namespace ostrel {

struct World;

// One cycle's share of internet teleporter t: the log caption, the countdown and, when it
// runs out, the exchange with the server. A call made while another exchange waits on the
// server does nothing.
void InternetExchange(World& w, int t);
// Rebuilds NetSimTable and NetSpeciesTable from the reports in Transfers/F1, deleting (here
// and on the server) the reports that were not refreshed lately. `now` is the local time.
void ReadAllPopulationFiles(World& w, std::time_t now);
void ReadAllPopulationFiles(World& w);
// The feed of the internet graphs: writes the own report, then reads them all.
void RefreshInternetPopulations(World& w);
// A report is fresh when it was modified in the current hour or a neighbouring one.
bool ReportIsFresh(int fileHour, int nowHour);
// Transfers/F1/<nickname>.pop, or "" when the nickname cannot name a file.
std::string OwnPopulationReportPath(const World& w);
// One line of the internet log: line break, date, blank, time, ": " and the text.
std::string InternetLogLine(const std::tm& when, const std::string& text);

} // namespace ostrel
