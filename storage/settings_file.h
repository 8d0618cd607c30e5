// Settings files (*.set): the editable settings of the pending record with its native
// species and the user scripts, one value per line.
#pragma once

#include <string>

#include "storage/settings.h"

namespace ostrel {

struct World;
class ListReader;
class ListWriter;

// Writes the pending settings and the script table, replacing the file. False after showing
// "Unable to save settings: some error occurred".
bool savesett(World& w, const std::string& path);

enum class SettingsRead {
    Read,        // a file was read into the pending settings
    NotRead,     // nothing changed (a message told why, or the user cancelled)
    ExitProgram, // the user declined to create the settings folder
};
// Reads a settings file into the pending settings and the script table, with the messages
// and the recovery dialog of a failed read. A file is applied only when it was read whole.
SettingsRead ReadSett(World& w, const std::string& path);
// Lines 2 onward of an open settings file, into `s` and `scripts`. False when a value is
// missing where one must stand, or has the wrong form.
bool ReadSettFromFile(World& w, ListReader& in, SimSettings& s,
                      std::array<ScriptEntry, kScriptSlots + 1>& scripts);
void WriteScripts(ListWriter& out, const std::array<ScriptEntry, kScriptSlots + 1>& scripts);
void ReadScripts(ListReader& in, std::array<ScriptEntry, kScriptSlots + 1>& scripts);
// Empties the species names from entry 0 up to the first that is already empty.
void ClearSpeciesNames(SimSettings& s);

} // namespace ostrel
