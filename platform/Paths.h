#pragma once
// Where the program reads and writes its files on Linux.
//
// QUORLEN_DATA_HOME, when set, moves every writable folder below it (tests point it at a temporary folder):
//   local application data  $QUORLEN_DATA_HOME/data   else $XDG_DATA_HOME   else ~/.local/share
//   temporary folder         $QUORLEN_DATA_HOME/cache  else $XDG_CACHE_HOME/quorlen-controller
//                                                       else ~/.cache/quorlen-controller
// Every call reads the environment again, so a test may change it between calls.
#include <filesystem>
#include <string>

namespace quorlen {

// The user's local application-data folder (the "Quorlen Controller" folder lies below it).
std::filesystem::path LocalAppDataFolder();

// "<local application data>/Quorlen Controller/Config": sys.ini, DeviceInfo/ and the per-device folders.
std::filesystem::path ConfigFolder();

// Per-user temporary folder; never the shared /tmp, where another user could plant files.
std::filesystem::path TempFolder();

// Folder of the running executable: read-only data shipped with the program (Config/*.ini packs).
std::filesystem::path ModuleDirectory();

// Writable stand-in for files kept "in the program folder" (AppData.xml, plan files, front-matrix data):
// installed program folders are read-only on Linux, so they live per user.
std::filesystem::path ProgramDataFolder();

// Creates every missing folder up to the last component of `file` (which is the file name).
// Returns false when a folder cannot be created.
bool CreateParentFolders(const std::filesystem::path& file);

} // namespace quorlen
