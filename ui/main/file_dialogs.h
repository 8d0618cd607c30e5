// The main window's file commands: saving the simulation, inserting and saving an organism and
// saving a robot's DNA. Each asks through the program's prompter and hands the path to the
// file writer or reader; loading a simulation is Program::LoadSimDialog.
#pragma once

namespace ostrel {

class Program;

// Writes the simulation to a file the user picks; the mutation logs are left out while the
// world's SaveWithoutMutations is set.
void SaveSimDialog(Program& p);
// inssp_Click: an organism file into a random point of the visible field.
void InsertOrganismDialog(Program& p);
// saveorg_Click: the whole organism of the selected robot.
void SaveOrganismDialog(Program& p);
// The selected robot's DNA as a text file, with the rename question.
void SaveDnaDialog(Program& p);

} // namespace ostrel
