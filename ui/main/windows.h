// The commands by which one window family opens or feeds another. Each family implements its
// own entry points in its folder, so the menus, the host and the dialogs call one another
// without knowing each other's classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/internet_windows.h"

class QWidget;

namespace ostrel {

class Program;
struct SimSettings;

// Each family keeps its windows and its state in one object the program owns; it is made on
// first use and destroyed before the main window.
struct WindowArea {
    virtual ~WindowArea() = default;
};
enum class AreaId { Menus, Settings, Species, Satellites, Net, League, Stats, Robot, Count };

// --- main window: menus, toolbar, status bar, load and save dialogs (ui/main)
void SetRobotMenusEnabled(Program& p, bool enabled); // EnableRobotsMenu / DisableRobotsMenu
void SetEgridMenu(Program& p, int width);
void EgridMenuOff(Program& p);
void SetTeleporterMenuEnabled(Program& p, bool enabled);
void SetSunButtonDown(Program& p, bool night);
void SetBusyPointer(Program& p, bool on);
void SetInternetGraphEntriesEnabled(Program& p, bool enabled);
void SetContestPictureVisible(Program& p, bool visible); // F1Piccy
void ScreenSaverMode(Program& p);
void HideToTray(Program& p);
// The internet switch's marks: F1Internet's check mark, and F1InternetButton's value (set
// without running its click) and status picture (refreshed at once).
void SetInternetMenuChecked(Program& p, bool checked);
void SetInternetButtonValue(Program& p, bool checked);
void SetInternetButtonPicture(Program& p, NetPicture picture);
// Combo1, the species for robot insertion: "(none)" and the native species of `s`, in order.
void FillSpeciesBox(Program& p, const SimSettings& s);
// The mouse selection picks a shape (enable) or nothing (disable).
void SetDeleteShapeMenuEnabled(Program& p, bool enabled);
// The species chosen in the toolbar's box for insertion ("" for "(none)").
std::string InsertSpeciesName(Program& p);
void ShowRobotPopup(Program& p); // the "Robot" menu at the pointer

// --- settings dialog (ui/dialogs/settings)
// Opens the dialog on `tab` (-1 keeps the tab it shows); a modal open returns when it closes.
void OpenSettingsDialog(Program& p, int tab, bool modal);
bool SettingsDialogCancelled(Program& p); // Canc after the last modal open
bool SettingsDialogVisible(Program& p);
void HideSettingsDialog(Program& p);
void DBOptsEnable(Program& p, bool enable);
// A dialog on the screen shows the working copy again, as after "Load settings" (anything that
// writes PendingSettings under an open dialog calls it).
void RefillSettingsDialog(Program& p);
// The index of the species entry being edited, -1 for none.
int& CurrSpec(Program& p);
// "Start new" as the league window's reset runs it: a dialog not open is filled first.
void SettingsStartNew(Program& p);
// Unticks "Rerun League" when the league could not rerun (LeagueRerun is already cleared).
void UntickRerunCheck(Program& p);

// --- species tab of the settings dialog (ui/dialogs/species)
QWidget* CreateSpeciesTab(Program& p, QWidget* parent);
// Refills the species list and its properties from PendingSettings.
void FillSpeciesTab(Program& p, QWidget* tab);
// The user scripts frame of the Mutations tab.
QWidget* CreateScriptsPanel(Program& p, QWidget* parent);
void FillScriptsPanel(Program& p, QWidget* panel);
void FillScriptChoices(Program& p);
// Unticks the seven per-species switches while no species is selected (the filling does).
void ClearSpeciesSwitches(Program& p);
// Ends any drag of the placement rectangle ("Change" and "Start new" call it).
void SpeciesDragEnd(Program& p);
// The species entries the species list shows, in list order ("Start new" keeps exactly these).
std::vector<int> SpeciesListEntries(Program& p);

// --- satellite dialogs (ui/dialogs/satellites); the modal ones return when closed
void ShowMutationsDialog(Program& p); // edits PendingSettings.Specie(CurrSpec).Mutables
void ShowSpeciationDialog(Program& p);
void ShowTeleporterDialog(Program& p, int mode); // 0 new
void ShowShapesDialog(Program& p);               // InitShapesDialog, then show
void ShowCostsDialog(Program& p);
void ShowPhysicsDialog(Program& p);
void ShowEnergyDialog(Program& p);

// --- internet mode (ui/net)
void InternetModeSwitch(Program& p); // F1Internet_Click
void ShowInternetLog(Program& p);
void AddInternetLog(Program& p, const std::string& text);
void HideNotificationWindow(Program& p); // stops NetEvent's timer and hides it
void InternetBackPressure(Program& p);
// The quit command in internet mode: the report is deleted from the server, then disconnect.
void LeaveInternetOnQuit(Program& p);
// The state of the switch: F1Internet's check mark as the switch keeps it.
bool InternetModeChecked(Program& p);

// --- contests and leagues (ui/league)
void ShowLeagueTable(Program& p); // "Start new" in league mode shows the "League Table" window
// "Start new" with "Run League on Start": league mode on, the challengers taken from the
// species, the league table read and the first match set up, the places shown.
void StartLeagueOnStart(Program& p);
// The "Contest Results" and "League Table" windows show World's ContestShown and LeagueShown
// again (QtHost forwards the core's ContestWindowsChanged here).
void ContestWindowsChanged(Program& p);

// --- statistics and help (ui/stats)
void NewGraph(Program& p, int kind, const std::string& title);
void ResetGraphs(Program& p);
void FeedGraph(Program& p, int kind); // 0 feeds every kind whose slot holds a window
void FeedAllGraphs(Program& p);       // the run loop's feed
void ShowGeneActivationsWindow(Program& p);
bool GeneActivationsVisible(Program& p);
void UpdateGeneActivations(Program& p, const int16_t* geneActive, int count);
void ShowDnaHelp(Program& p);
// Closes the window of graph kind n; its slot keeps it, and the run loop goes on feeding it.
void CloseGraph(Program& p, int kind);
// Blanks the gene activations display when it is shown (the selection was cleared).
void GeneActivationsNoFocus(Program& p);

// --- robot windows: mouse commands, details, consoles, info/colour/family/About (ui/robot)
void ShowRobotDetails(Program& p, int robot); // infoupdate with pmut = 1.0
void RefreshDetails(Program& p, int robot, bool earlyCycle);
void OpenConsole(Program& p, int robot);
void ConsoleWrite(Program& p, int32_t console, const std::string& text);
void ConsoleCycle(Program& p, int count); // the console's `cycle`
void ChangeRobotColor(Program& p);        // changerobcol
void Unfocus(Program& p);                 // clears every robot's highlight
void ShowFamilyTies(Program& p);          // mostra, modal
void ShowAbout(Program& p);
void ShowInformationWindow(Program& p);
// Mouse commands of the simulation window go to the robot windows from here on.
void AttachSimulationWindow(Program& p);
// The colour window by its contract: opened on `color` with SelectColor false, shown modally;
// the colour chosen by "Use This Color", else the colour it opened with (OldColor).
int32_t PickColor(Program& p, int32_t color);
// The toolbar's insertion mode (cross pointer while on).
void SetInsertionMode(Program& p, bool on);
bool InsertionMode(Program& p);

} // namespace ostrel
