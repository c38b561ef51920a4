/*
 * Saved panel state and settings files.
 *
 * The module keeps two kinds of files in "Meridane\Varkel\":
 *
 * - Nine settings files (".val"), raw little-endian words, read at every load and written when
 *   the pilot changes a setting on the CDU maintenance pages or in the calibration window:
 *   "thrust.val" (int32), "brake.val" (int32 left, int32 right), "sound.val" (int32),
 *   "FO_sound.val" (up to 24 bytes of text, no terminator), "ControlSelect.val" (three int32),
 *   "irs.val", "abs.val", "Baro.val" and "Weights.val" (one int32 each). A missing file is
 *   logged ("thrust.val not preset, back to init") and its words defaulted; so is a file larger
 *   than its words (or 24 bytes of text), which is refused before it is read. A short file
 *   fills the whole words it holds and the rest keep their values; a word outside the range
 *   its setting can take is logged and keeps its value.
 *
 * - Saved panel states: "PANEL.dat" and the states the pilot names on the CDU, written only on
 *   the pilot's request. A state file is the restore flag followed by the 31 module blocks in
 *   their fixed order (STATE_BlockTable), each written by its module's field list, and nothing
 *   else:
 *
 *       offset 0           restore flag (uint8); at start only this decides whether to restore
 *       offset 1           block 2 (ELEC, 282 bytes), block 3 (BLEED, 204 bytes), ...
 *       offset 6350        block 32 (CALL, 12 bytes); 6362 bytes in all
 *
 *   Every block has the fixed size of its fields in the layout, whatever this build simulates,
 *   so the file's size never changes: a file of any other size (cut short, grown, or not a
 *   state file at all) is refused with a log line before anything changes, and a larger one
 *   before it is read. In a file of the right size every simulated module checks its fields as
 *   it reads them: a value out of its range is logged and the field keeps what it holds. The
 *   block of a module that is not simulated yet is kept as read (zeros from start) and written
 *   back unchanged, so a state loaded and saved again loses none of it.
 *
 * Every save goes through a temporary file and a rename, so a crash never leaves half a file,
 * and reaches the disk before it is reported; the module's start removes the temporary files
 * of saves that were cut off before their rename.
 * After a load the modules recompute their lights, texts and power words from the restored
 * state (the post-load refresh); the CDU then sends PANEL_SERVICE_STATE_LOADED through the MASTER
 * gauge so that every module publishes its variables again.
 *
 * This module names no other module. Which module writes which block, the refresh after a load
 * and the calibration module's words in "thrust.val" and "brake.val" make up the layout, which
 * the dispatch layer hands over once when the library is loaded (STATE_SetLayout,
 * core/layout.cpp). Until then nothing is read or written.
 */
#include "core/state.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "core/log.h"
#include "platform/os/paths.h"

// ---------------------------------------------------------------------------------------------
// Settings words
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t kIrsAlignQuickSeconds = 180;
// The longest "REAL" alignment the maintenance page sets: 3240 + 2 x 9000, at a pole.
inline constexpr int32_t kIrsAlignRealMaxSeconds = 21240;

int32_t SET_SoundMode = kSoundModeReal;
std::array<char, kFoSoundBytes + 1> SET_FoSound{};
std::array<int32_t, kControlSelectCount> SET_ControlSelect{};
int32_t SET_IrsAlignTime = kIrsAlignQuickSeconds;
int32_t SET_AbsSetting = 0;
int32_t SET_BaroUnitInHg = 0;
int32_t SET_WeightUnitLbs = 0;

uint8_t STATE_RestoreFlag = 0;
int32_t STATE_ReservedWord = 0;
// STATE_SetLayout runs while the library is loaded, before the dynamic initialisation of this
// file may have run: everything it writes is initialised at compile time (constinit).
constinit std::span<const StateBlock> STATE_BlockTable;

namespace {

constexpr std::string_view kFolder = "Meridane\\Varkel\\";
constexpr std::string_view kDefaultStateName = "PANEL.dat";
constexpr size_t kStateNameMaxChars = 24;  // wide characters the CDU accepts for a name
constexpr size_t kStateNameMaxBytes = 32;  // the name in 8-bit text
constexpr size_t kWordBytes = 4;
constexpr size_t kRestoreFlagBytes = 1;

// The layout as handed over; empty until then.
constinit StateLayout gLayout{};
constinit bool gLayoutHandedOver = false;

// One settings file: its words in file order, or its text, the range a stored word must lie
// in, and what a missing file means.
constexpr int kSettingsWordsMax = 3;
struct SettingsFileEntry {
  const char* name;
  std::array<int32_t*, kSettingsWordsMax> words;
  int wordCount;
  const char* field;        // what a word holds, for a log line
  int32_t lowest;           // a stored word outside lowest..highest keeps its value
  int32_t highest;
  bool defaultWhenMissing;  // missing: the words take missingValue (else they keep theirs)
  int32_t missingValue;
  char* text;               // the text file: kFoSoundBytes bytes, emptied when missing
};

// The range of a word that may hold any value.
constexpr int32_t kWordLowest = INT32_MIN;
constexpr int32_t kWordHighest = INT32_MAX;

// The words of "thrust.val" and "brake.val" are the calibration module's: the layout binds
// them (STATE_SetLayout).
constinit std::array<SettingsFileEntry, SETTINGS_FILE_COUNT> gSettingsFiles = {{
    {"thrust.val", {}, 1, "throttle reference", kWordLowest, kWordHighest, true,
     kCalibrationMissing, nullptr},
    {"brake.val", {}, 2, "brake reference", 0, kWordHighest, true, kCalibrationMissing, nullptr},
    {"sound.val", {&SET_SoundMode}, 1, "sound mode", snd::kVolumeMin, snd::kVolumeMax, false, 0,
     nullptr},
    {"FO_sound.val", {}, 0, "voice folder", 0, 0, true, 0, SET_FoSound.data()},
    {"ControlSelect.val", {&SET_ControlSelect[0], &SET_ControlSelect[1], &SET_ControlSelect[2]}, 3,
     "control source", 0, 1, false, 0, nullptr},
    {"irs.val", {&SET_IrsAlignTime}, 1, "IRS align time", kIrsAlignQuickSeconds,
     kIrsAlignRealMaxSeconds, false, 0, nullptr},
    {"abs.val", {&SET_AbsSetting}, 1, "brake mode", 0, 1, false, 0, nullptr},
    {"Baro.val", {&SET_BaroUnitInHg}, 1, "baro unit", 0, 1, false, 0, nullptr},
    {"Weights.val", {&SET_WeightUnitLbs}, 1, "weight unit", 0, 1, false, 0, nullptr},
}};

// The size of a whole settings file: its words, or the longest voice text. A larger file is not
// one the module wrote.
size_t SettingsFileBytes(const SettingsFileEntry& shape) {
  return shape.text != nullptr ? kFoSoundBytes : static_cast<size_t>(shape.wordCount) * kWordBytes;
}

// The file system path of a file in the module's folder.
std::filesystem::path FolderPath(std::string_view fileName) {
  return os::HostPath(std::string(kFolder) + std::string(fileName));
}

// False, with a log line, while no layout has been handed over: a program that runs this module
// without the dispatch layer.
bool HasLayout(const char* what) {
  if (gLayoutHandedOver) return true;
  LOG_Printf("%s: no layout of the saved state was handed over, nothing read or written", what);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Little-endian fields
// ---------------------------------------------------------------------------------------------

// Takes `size` bytes from the block being read; past its end it takes nothing and marks the
// overrun, so the field keeps its value.
bool TakeBytes(PanelStateFile& file, void* out, size_t size) {
  if (file.position > file.bytes.size() || file.bytes.size() - file.position < size) {
    file.overrun = true;
    return false;
  }
  std::memcpy(out, file.bytes.data() + file.position, size);
  file.position += size;
  return true;
}

// Writes or reads one unsigned field, least significant byte first.
template <typename Unsigned>
void UnsignedField(PanelStateFile& file, Unsigned& value) {
  uint8_t raw[sizeof(Unsigned)];
  if (!file.reading) {
    for (size_t i = 0; i < sizeof(Unsigned); ++i) raw[i] = static_cast<uint8_t>(value >> (8 * i));
    file.bytes.append(reinterpret_cast<const char*>(raw), sizeof(Unsigned));
    return;
  }
  if (!TakeBytes(file, raw, sizeof(Unsigned))) return;
  Unsigned result = 0;
  for (size_t i = 0; i < sizeof(Unsigned); ++i) result |= static_cast<Unsigned>(raw[i]) << (8 * i);
  value = result;
}

// Writes or reads a signed or floating field through its unsigned bit pattern.
template <typename Unsigned, typename T>
void BitField(PanelStateFile& file, T& value) {
  Unsigned bits = std::bit_cast<Unsigned>(value);
  UnsignedField(file, bits);
  value = std::bit_cast<T>(bits);
}

}  // namespace

void STATE_Field(PanelStateFile& file, uint8_t& value) { UnsignedField(file, value); }
void STATE_Field(PanelStateFile& file, int8_t& value) { BitField<uint8_t>(file, value); }
void STATE_Field(PanelStateFile& file, uint16_t& value) { UnsignedField(file, value); }
void STATE_Field(PanelStateFile& file, uint32_t& value) { UnsignedField(file, value); }
void STATE_Field(PanelStateFile& file, int16_t& value) { BitField<uint16_t>(file, value); }
void STATE_Field(PanelStateFile& file, int32_t& value) { BitField<uint32_t>(file, value); }
void STATE_Field(PanelStateFile& file, float& value) { BitField<uint32_t>(file, value); }
void STATE_Field(PanelStateFile& file, double& value) { BitField<uint64_t>(file, value); }

void STATE_Bytes(PanelStateFile& file, void* bytes, size_t size) {
  if (!file.reading) {
    file.bytes.append(static_cast<const char*>(bytes), size);
    return;
  }
  TakeBytes(file, bytes, size);
}

namespace {

// A checked field of any width: a loaded value outside lowest..highest (a double that is not a
// number included) is logged, marks the file rejected and leaves the field as it was.
template <typename T>
void CheckedField(PanelStateFile& file, T& value, T lowest, T highest, const char* module, const char* field) {
  if (!file.reading) {
    STATE_Field(file, value);
    return;
  }
  T loaded = value;
  STATE_Field(file, loaded);
  if (loaded >= lowest && loaded <= highest) {
    value = loaded;
    return;
  }
  if constexpr (std::is_floating_point_v<T>) {
    LOG_Printf("%s: saved %s %g out of range %g to %g, kept %g", module, field, loaded, lowest, highest, value);
  } else {
    LOG_Printf("%s: saved %s %lld out of range %lld to %lld, kept %lld", module, field, static_cast<long long>(loaded),
               static_cast<long long>(lowest), static_cast<long long>(highest), static_cast<long long>(value));
  }
  file.rejected = true;
}

}  // namespace

void STATE_CheckedField(PanelStateFile& file, int32_t& value, int32_t lowest, int32_t highest,
                        const char* module, const char* field) {
  CheckedField(file, value, lowest, highest, module, field);
}

void STATE_CheckedField(PanelStateFile& file, uint8_t& value, uint8_t lowest, uint8_t highest,
                        const char* module, const char* field) {
  CheckedField(file, value, lowest, highest, module, field);
}

void STATE_CheckedField(PanelStateFile& file, double& value, double lowest, double highest,
                        const char* module, const char* field) {
  CheckedField(file, value, lowest, highest, module, field);
}

bool STATE_WholeBlock(PanelStateFile& file, StateBlockRoutine fields, const char* module) {
  if (!file.reading) {
    fields(file);
    return true;
  }
  PanelStateFile held;
  fields(held);
  fields(file);
  if (!file.overrun && !file.rejected && file.position == file.bytes.size()) return true;
  const bool cutShort = file.overrun && !file.rejected;
  LOG_Printf("%s: saved block %s, not loaded: its words are kept (%zu of %zu bytes read)", module,
             cutShort ? "cut short" : "refused", file.position, file.bytes.size());
  PanelStateFile restore{std::move(held.bytes), 0, true, false};
  fields(restore);
  return false;
}

void STATE_ReservedBlock(PanelStateFile& file) { STATE_Field(file, STATE_ReservedWord); }

// ---------------------------------------------------------------------------------------------
// Settings files
// ---------------------------------------------------------------------------------------------

namespace {

// Gives a settings file's words (or its text) the values of a missing file.
void DefaultSettings(const SettingsFileEntry& shape) {
  if (shape.text != nullptr) std::memset(shape.text, 0, kFoSoundBytes + 1);
  if (!shape.defaultWhenMissing) return;
  for (int i = 0; i < shape.wordCount; ++i) *shape.words[i] = shape.missingValue;
}

// Reads one settings file into its words. Returns false when the file is missing or refused
// (logged and defaulted).
bool ReadSettingsFile(const SettingsFileEntry& shape) {
  std::string bytes;
  const size_t limit = SettingsFileBytes(shape);
  os::ReadStatus status = os::ReadWholeFile(FolderPath(shape.name), bytes, limit);
  if (status != os::ReadStatus::Ok) {
    if (status == os::ReadStatus::Missing) {
      LOG_Printf("%s not preset, back to init", shape.name);
    } else if (status == os::ReadStatus::TooLarge) {
      LOG_Printf("%s refused: larger than its %zu bytes, back to init", shape.name, limit);
    } else {
      LOG_Printf("%s refused: %s, back to init", shape.name, os::ReadStatusText(status));
    }
    DefaultSettings(shape);
    return false;
  }
  if (shape.text != nullptr) {
    // A shorter text than before must not leave the old text's tail behind.
    std::memset(shape.text, 0, kFoSoundBytes + 1);
    std::memcpy(shape.text, bytes.data(), std::min(bytes.size(), kFoSoundBytes));
    return true;
  }
  PanelStateFile file{std::move(bytes), 0, true, false};
  for (int i = 0; i < shape.wordCount; ++i) {
    STATE_CheckedField(file, *shape.words[i], shape.lowest, shape.highest, shape.name, shape.field);
  }
  if (file.overrun) {
    LOG_Printf("%s holds %zu bytes of %zu, the other values are kept", shape.name, file.bytes.size(),
               limit);
  }
  return true;
}

}  // namespace

void SET_ReadAll() {
  if (!HasLayout("Settings files")) return;
  std::array<bool, SETTINGS_FILE_COUNT> found{};
  for (int i = 0; i < SETTINGS_FILE_COUNT; ++i) found[i] = ReadSettingsFile(gSettingsFiles[i]);
  gLayout.calibration.filesRead(found[SETTINGS_THRUST], found[SETTINGS_BRAKE]);
  SND_ApplySettings(SET_SoundMode, SET_FoSound.data());
}

int SET_WriteFile(SettingsValFile file) {
  if (file < 0 || file >= SETTINGS_FILE_COUNT || !HasLayout("Settings files")) return 0;
  const SettingsFileEntry& shape = gSettingsFiles[file];
  PanelStateFile out;
  if (shape.text != nullptr) {
    out.bytes.assign(shape.text, strnlen(shape.text, kFoSoundBytes));
  } else {
    for (int i = 0; i < shape.wordCount; ++i) STATE_Field(out, *shape.words[i]);
  }
  std::filesystem::path path = FolderPath(shape.name);
  if (path.empty() || !os::WriteFileAtomically(path, out.bytes)) {
    LOG_Printf("%s could not be written", shape.name);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

namespace {

// The size of every state file in bytes: the restore flag and every block.
constinit size_t gStateFileBytes = kRestoreFlagBytes;

// Every block as the last state file read held it, zeros from start: what is written back for
// a module that is not simulated yet.
std::string gKeptBlocks;

// gKeptBlocks, at the size of the layout's blocks.
std::string& KeptBlocks() {
  gKeptBlocks.resize(gStateFileBytes - kRestoreFlagBytes, '\0');
  return gKeptBlocks;
}

}  // namespace

void STATE_SetLayout(const StateLayout& layout) {
  gLayout = layout;
  gLayoutHandedOver = true;
  STATE_BlockTable = layout.blocks;
  const CalibrationSettings& calibration = layout.calibration;
  gSettingsFiles[SETTINGS_THRUST].words = {calibration.thrustCalib};
  gSettingsFiles[SETTINGS_BRAKE].words = {calibration.brakeCalibLeft, calibration.brakeCalibRight};
  size_t blocksBytes = 0;
  for (const StateBlock& block : layout.blocks) blocksBytes += block.bytes;
  gStateFileBytes = kRestoreFlagBytes + blocksBytes;
}

// ---------------------------------------------------------------------------------------------
// State file
// ---------------------------------------------------------------------------------------------

namespace {

// What the block's module writes now: its block at the block's whole size, or nothing when it
// is not simulated yet. A writer that gives another size (a fault of its module) is logged and
// taken as writing nothing, so that the file keeps its layout.
std::string ModuleBlockBytes(const StateBlock& block) {
  PanelStateFile file;
  block.writer(file);
  if (file.bytes.empty() || file.bytes.size() == block.bytes) return std::move(file.bytes);
  LOG_Printf("Saved state block %d (%s): its writer gives %zu bytes of %zu, kept as read",
             block.number, block.owner, file.bytes.size(), block.bytes);
  return {};
}

// The whole state file for the current state: the restore flag, then every block, each from
// its module or, for a module not simulated yet, as it was kept.
std::string SerializeState() {
  PanelStateFile file;
  uint8_t flag = STATE_RestoreFlag;
  STATE_Field(file, flag);
  const std::string& kept = KeptBlocks();
  size_t offset = 0;
  for (const StateBlock& block : STATE_BlockTable) {
    std::string bytes = ModuleBlockBytes(block);
    if (bytes.empty()) bytes.assign(kept, offset, block.bytes);
    file.bytes += bytes;
    offset += block.bytes;
  }
  return std::move(file.bytes);
}

// Keeps every block of a state file of the right size and hands each block of a simulated
// module to its reader.
void ReadBlocks(const std::string& hostPath, const std::string& bytes) {
  KeptBlocks().assign(bytes, kRestoreFlagBytes, gStateFileBytes - kRestoreFlagBytes);
  size_t offset = kRestoreFlagBytes;
  for (const StateBlock& block : STATE_BlockTable) {
    PanelStateFile file{bytes.substr(offset, block.bytes), 0, true, false};
    offset += block.bytes;
    if (ModuleBlockBytes(block).empty()) continue;
    block.reader(file);
    if (file.overrun || file.position != block.bytes) {
      LOG_Printf("%s: block %d (%s) read %zu of %zu bytes", hostPath.c_str(), block.number,
                 block.owner, file.position, block.bytes);
    }
  }
}

// The host path of a saved state: "PANEL.dat" for none, else the pilot's name, which must be a
// plain file name of at most 24 characters so that it can never leave the folder. Empty when
// the name is refused.
std::string StateHostPath(const char16_t* name) {
  if (name == nullptr) return std::string(kFolder) + std::string(kDefaultStateName);
  std::string narrow;
  for (const char16_t* c = name; *c != u'\0'; ++c) {
    if (narrow.size() == kStateNameMaxChars || *c >= 0x80) return {};
    narrow.push_back(static_cast<char>(*c));
  }
  if (!os::IsSafeName(narrow, kStateNameMaxBytes)) return {};
  return std::string(kFolder) + narrow;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Load and save
// ---------------------------------------------------------------------------------------------

int STATE_Load(const char16_t* name, bool force) {
  if (!HasLayout("Saved state")) return 0;
  SET_ReadAll();
  std::string hostPath = StateHostPath(name);
  if (hostPath.empty()) {
    LOG_Printf("Saved state name \"%S\" refused: not a plain file name", name);
    return 0;
  }
  std::string bytes;
  os::ReadStatus status = os::ReadWholeFile(os::HostPath(hostPath), bytes, gStateFileBytes);
  if (status == os::ReadStatus::Missing) {
    LOG_Printf("Saved state %s not loaded: missing", hostPath.c_str());
    return 0;
  }
  if (status == os::ReadStatus::TooLarge) {
    LOG_Printf("%s refused: larger than the %zu bytes of a saved panel state", hostPath.c_str(),
               gStateFileBytes);
    return 0;
  }
  if (status != os::ReadStatus::Ok) {
    LOG_Printf("%s refused: %s", hostPath.c_str(), os::ReadStatusText(status));
    return 0;
  }
  if (bytes.size() != gStateFileBytes) {
    LOG_Printf("%s refused: %zu bytes, a saved panel state holds %zu", hostPath.c_str(),
               bytes.size(), gStateFileBytes);
    return 0;
  }

  STATE_RestoreFlag = static_cast<uint8_t>(bytes[0]);
  if (STATE_RestoreFlag != 0 || force) ReadBlocks(hostPath, bytes);
  gLayout.refreshAfterLoad();
  return 1;
}

int STATE_Save(const char16_t* name) {
  if (!HasLayout("Saved state")) return 0;
  std::string hostPath = StateHostPath(name);
  if (hostPath.empty()) {
    LOG_Printf("Saved state name \"%S\" refused: not a plain file name", name);
    return 0;
  }
  std::filesystem::path path = os::HostPath(hostPath);
  if (path.empty() || !os::WriteFileAtomically(path, SerializeState())) {
    LOG_Printf("%s could not be written", hostPath.c_str());
    return 0;
  }
  return 1;
}
