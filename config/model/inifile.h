// The INI accessor of the configuration program and the program's folder.
//
// Every class of the program that touches a settings file owns one cInifile, sets Path,
// Section and Key before each access, reads or writes Value and then tests Success; on a
// failure it writes its own error number into the caller's error code. Nothing is cached: each
// access goes to the file through the profile services of platform/os. The files are 8-bit
// text in the Windows-1252 code page; values are converted to and from UTF-8 on the way.
//
// The program's files live beside the program: "setup.ini", "Quenloft.ini" and the files that
// setup.ini names relative to the program's folder with a leading backslash
// ("\fuel\Vesk_fuel.ini"). The folder is given once at start (tests give a fixture folder);
// ProgramFile turns such a stored name into a path under it and refuses a name that would
// leave the folder; only the aircraft files of the installation (InstallationFile) may lie
// outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quenloft {

// ---------------------------------------------------------------------------------------------
// Program folder
// ---------------------------------------------------------------------------------------------

inline constexpr std::string_view kSetupFile = "\\setup.ini";
inline constexpr std::string_view kTextFile = "\\Quenloft.ini";

// Sets the folder the program's files are read from and written to.
void SetProgramFolder(const std::filesystem::path& folder);
const std::filesystem::path& ProgramFolder();

// The program folder followed by a stored name such as "\setup.ini" or "\fuel\Zarn.ini";
// an empty path when the name is empty, absolute or climbs out of the folder.
std::filesystem::path ProgramFile(std::string_view storedName);

// The file of the installation that setup.ini's "Path" names relative to the program folder.
// Unlike every other stored name it may climb out of the folder (the program installed
// beside the simulator's folder: "\..\Sim\Vesk\aircraft.cfg"); the path comes back
// without its "." and ".." parts. Empty when the name is empty, absolute, has a drive letter
// or names no file.
std::filesystem::path InstallationFile(std::string_view storedName);

// ---------------------------------------------------------------------------------------------
// cInifile
// ---------------------------------------------------------------------------------------------

class cInifile {
 public:
  void setPath(std::filesystem::path path) { mPath = std::move(path); }
  void setSection(std::string_view section) { mSection = section; }
  void setKey(std::string_view key) { mKey = key; }
  const std::filesystem::path& Path() const { return mPath; }
  const std::string& Section() const { return mSection; }
  const std::string& Key() const { return mKey; }

  // The value of Key in Section of Path (at most 254 bytes of the file, as UTF-8); empty, with
  // Success false, when the file, section or key is missing or the value is empty.
  std::string Value();

  // Stores `value` (NUL characters removed) as the value of Key; creates the file, section and
  // key when missing. Success tells whether the write reached the file.
  void setValue(std::string_view value);

  bool Success() const { return mLastReturnCode != 0; }

 private:
  std::filesystem::path mPath;
  std::string mSection;
  std::string mKey;
  std::string mDefault;          // value of a missing key: always empty
  int32_t mLastReturnCode = 0;   // 1 found / written, 0 not
};

}  // namespace quenloft
