// Saved panel state ("PANEL.dat" and the pilot's named states) and the nine settings files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------
// Settings words (read from the ".val" files at every load, written when the pilot changes them)
// ---------------------------------------------------------------------------------------------

// 2 when both calibration files were found at start (1: only "brake.val", 0: no "brake.val");
// while below 2 the MASTER gauge keeps the calibration window open.
inline constexpr int32_t kCalFilesBothFound = 2;
extern int32_t CAL_FilesFound;
// 1 once the pilot closed the calibration window ("Skip calibration" or "Calibrate Inputs"):
// the window stays closed until the next start, even when a later load finds the files
// missing. Cleared at module start.
extern int32_t CAL_WindowClosed;
// Idle reference of the throttle axis (host token 128); "thrust.val", 1 when missing.
extern int32_t CAL_ThrustCalib;
// Idle references of the left and right brake pedals (tokens 320, 321); "brake.val", 1 when missing.
extern int32_t CAL_BrakeCalibLeft;
extern int32_t CAL_BrakeCalibRight;

inline constexpr int32_t kSoundModeReal = -1800;   // "REAL", the default
inline constexpr int32_t kSoundModeQuiet = -2800;  // "QUIET"
// Volume base of the cockpit sounds: kSoundModeReal or kSoundModeQuiet ("sound.val").
extern int32_t SET_SoundMode;

// The first-officer voice-folder suffix (".NAME", or empty) from "FO_sound.val": up to 24 bytes
// of 8-bit text, always followed by a terminator.
inline constexpr size_t kFoSoundBytes = 24;
extern std::array<char, kFoSoundBytes + 1> SET_FoSound;

// Control sources of elevator, aileron and rudder: 0 the module always writes the surface,
// non-zero only while the autopilot drives it ("ControlSelect.val").
inline constexpr int kControlSelectCount = 3;
extern std::array<int32_t, kControlSelectCount> SET_ControlSelect;

// IRS alignment time in seconds: 180 ("10 SEC") or the "REAL" time ("irs.val").
extern int32_t SET_IrsAlignTime;
// 0 brakes by the left and right brake key events, non-zero by pulses ("abs.val").
extern int32_t SET_AbsSetting;
// 1 shows baro settings in inches of mercury, 0 in hectopascals ("Baro.val").
extern int32_t SET_BaroUnitInHg;
// 1 shows weights in pounds, 0 in kilograms ("Weights.val").
extern int32_t SET_WeightUnitLbs;

// The nine settings files, in the order they are read.
enum SettingsValFile : int32_t {
  SETTINGS_THRUST = 0,       // "thrust.val"
  SETTINGS_BRAKE,            // "brake.val"
  SETTINGS_SOUND,            // "sound.val"
  SETTINGS_FO_SOUND,         // "FO_sound.val"
  SETTINGS_CONTROL_SELECT,   // "ControlSelect.val"
  SETTINGS_IRS,              // "irs.val"
  SETTINGS_ABS,              // "abs.val"
  SETTINGS_BARO,             // "Baro.val"
  SETTINGS_WEIGHTS,          // "Weights.val"
  SETTINGS_FILE_COUNT
};

// Reads the nine settings files into their words; a missing file is logged and defaulted.
void SET_ReadAll();
// Writes one settings file from its words, after the pilot changed them. Returns 1 when the
// file was written, 0 when it could not be (the old file is kept).
int SET_WriteFile(SettingsValFile file);

// ---------------------------------------------------------------------------------------------
// Saved panel state
// ---------------------------------------------------------------------------------------------

// Non-zero: "PANEL.dat" is restored at the next start. First byte of every state file.
extern uint8_t STATE_RestoreFlag;
// A word of the saved state that nothing uses; written as held, 0 from start.
extern int32_t STATE_ReservedWord;

// An open saved state, as the modules' block writers and readers see it: while saving, the
// bytes written so far; while loading, the bytes of one block and the read position.
struct PanelStateFile {
  std::string bytes;
  size_t position = 0;
  bool reading = false;
  bool overrun = false;  // a read went past the end of the block; that field kept its value
};

// A module's block writer or reader.
using StateBlockRoutine = void (*)(PanelStateFile& file);

// Field-list helpers: one list of STATE_Field calls serves as both the writer and the reader
// of a block, so the two cannot drift apart. Each field is written or read little-endian at
// its natural width.
void STATE_Field(PanelStateFile& file, uint8_t& value);
void STATE_Field(PanelStateFile& file, int16_t& value);
void STATE_Field(PanelStateFile& file, uint16_t& value);
void STATE_Field(PanelStateFile& file, int32_t& value);
void STATE_Field(PanelStateFile& file, uint32_t& value);
void STATE_Field(PanelStateFile& file, float& value);
void STATE_Field(PanelStateFile& file, double& value);
// A field of `size` raw bytes (texts, byte tables).
void STATE_Bytes(PanelStateFile& file, void* bytes, size_t size);

// One block of the saved state: its number in the file's order (2 to 32; 1 is the restore
// flag), the owning module, its writer and reader, and its size in the file in bytes. The size
// is the layout's, whatever this build simulates: a module's writer writes exactly that many
// bytes. A module that is not simulated yet writes nothing; its block's bytes are kept as the
// last state read held them (zeros from start) and written back unchanged.
struct StateBlock {
  int32_t number;
  const char* owner;
  StateBlockRoutine writer;
  StateBlockRoutine reader;
  size_t bytes;
};

inline constexpr int kStateBlockCount = 31;
extern const std::array<StateBlock, kStateBlockCount> STATE_BlockTable;

// Reads the settings files, then the saved panel state `name` (none: "PANEL.dat"): its restore
// flag, and its blocks when the flag is set or `force` is true; then refreshes the modules.
// `name` is a file name in "Meridane\Varkel\" (the CDU supplies ".dat"). Returns 1 when the
// state file was read, 0 when it is missing, was refused (a size other than the restore flag
// and the 31 blocks at their sizes) or the name is not a plain file name; a refused file
// changes nothing.
int STATE_Load(const char16_t* name, bool force);
// Writes the saved panel state `name` (none: "PANEL.dat") through a temporary file. Returns 1
// when it was written, 0 when it could not be (an existing file is kept).
int STATE_Save(const char16_t* name);
