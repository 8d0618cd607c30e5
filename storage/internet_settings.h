// The internet settings file, MainDir + "\intsett.ini": nickname, FTP server, password,
// folder and login, one per line among fixed filler lines.
#pragma once

#include <string>

namespace ostrel {

struct World;

// Line 3 holds this instead of the password when the secret service keeps it.
constexpr const char* kSecretMarker = "#SECRET-SERVICE#";

// Reads the file into the internet variables; no file changes nothing. False, with the
// variables unchanged, when the file holds fewer than ten values or cannot be read.
bool IntSettLoad(World& w);
// Writes the twelve lines from the internet variables, replacing the file. The password is
// handed to the secret service; when none is reachable it is left out and the user is told
// once. False when the file could not be written, or when a value holds what the file cannot
// keep (the user is told, and the file stays as it was).
bool IntSettSave(World& w);
// The key under which the password of this server and login is kept.
std::string PasswordKey(const std::string& server, const std::string& login);

} // namespace ostrel
