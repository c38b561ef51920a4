// Saved panel state ("PANEL.dat" and the pilot's named states) and the nine settings files.
//
// Owns the settings words SET_* (read from their files at every load; changed only by the CDU
// maintenance pages, which then write the file with SET_WriteFile), STATE_RestoreFlag (the CDU
// maintenance page toggles it; every load reads it) and STATE_ReservedWord (only its block
// writes it). STATE_BlockTable is the layout's list of blocks, set only by STATE_SetLayout.
// The words a file holds for other modules stay theirs: each block is written and read by its
// module's routines, which this module calls, and the calibration references are filled
// through the pointers the layout hands over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/sound.h"

// ---------------------------------------------------------------------------------------------
// Settings words (read from the ".val" files at every load, written when the pilot changes them)
// ---------------------------------------------------------------------------------------------

// The idle reference a missing calibration file ("thrust.val", "brake.val") gives, in raw axis
// units: idle at the axis' low end.
inline constexpr int32_t kCalibrationMissing = 1;

// Volume base of the cockpit sounds: kSoundModeReal or kSoundModeQuiet ("sound.val").
extern int32_t SET_SoundMode;

// The first-officer voice-folder suffix (".NAME", or empty) from "FO_sound.val": up to 24 bytes
// of 8-bit text, always followed by a terminator.
inline constexpr size_t kFoSoundBytes = SND_FoSoundBytes;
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
  bool rejected = false;  // a checked field read a value out of its range; that field kept its value
};

// A module's block writer or reader.
using StateBlockRoutine = void (*)(PanelStateFile& file);

// Field-list helpers: one list of STATE_Field calls serves as both the writer and the reader
// of a block, so the two cannot drift apart. Each field is written or read little-endian at
// its natural width.
void STATE_Field(PanelStateFile& file, uint8_t& value);
void STATE_Field(PanelStateFile& file, int8_t& value);
void STATE_Field(PanelStateFile& file, int16_t& value);
void STATE_Field(PanelStateFile& file, uint16_t& value);
void STATE_Field(PanelStateFile& file, int32_t& value);
void STATE_Field(PanelStateFile& file, uint32_t& value);
void STATE_Field(PanelStateFile& file, float& value);
void STATE_Field(PanelStateFile& file, double& value);
// A field of `size` raw bytes (texts, byte tables).
void STATE_Bytes(PanelStateFile& file, void* bytes, size_t size);
// A field whose loaded value must lie within lowest..highest: written as held; a loaded value
// outside the range (or, for a double, not finite) is logged ("<module>: saved <field> ... out of
// range"), marks the file rejected and the field keeps what it holds.
void STATE_CheckedField(PanelStateFile& file, int32_t& value, int32_t lowest, int32_t highest,
                        const char* module, const char* field);
void STATE_CheckedField(PanelStateFile& file, uint8_t& value, uint8_t lowest, uint8_t highest,
                        const char* module, const char* field);
void STATE_CheckedField(PanelStateFile& file, double& value, double lowest, double highest,
                        const char* module, const char* field);

// Reads a module's block through its field list only as a whole: when the block is short or a
// checked field is refused, the reading is logged and every word of the list is given back the
// value it held before, so that a bad block changes nothing. Writing runs the list as it is.
// Returns false when a reading was refused.
bool STATE_WholeBlock(PanelStateFile& file, StateBlockRoutine fields, const char* module);

// Block 23, STATE_ReservedWord as held: the block's writer and reader.
void STATE_ReservedBlock(PanelStateFile& file);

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

// The words of the two calibration files, which belong to the calibration module, and the
// routine told after every read of the settings files whether each of the two was found.
struct CalibrationSettings {
  int32_t* thrustCalib;      // "thrust.val"
  int32_t* brakeCalibLeft;   // "brake.val", first word
  int32_t* brakeCalibRight;  // "brake.val", second word
  void (*filesRead)(bool thrustFound, bool brakeFound);
};

// What the files hold of the other modules. This module names none of them: the dispatch
// layer, which does, hands the layout over when the library is loaded, before the host or a
// test can read or write a file.
struct StateLayout {
  // The blocks of a state file after the restore flag, in the file's order.
  std::span<const StateBlock> blocks;
  // Run after every load that found the state file: every module recomputes its lights, texts
  // and power words from the restored state.
  void (*refreshAfterLoad)();
  CalibrationSettings calibration;
};

// Takes the layout of the files. Until it is handed over no file is read or written.
void STATE_SetLayout(const StateLayout& layout);

// The blocks of a state file in the file's order, as the layout gives them.
extern std::span<const StateBlock> STATE_BlockTable;

// Reads the settings files, then the saved panel state `name` (none: "PANEL.dat"): its restore
// flag, and its blocks when the flag is set or `force` is true; then refreshes the modules.
// `name` is a file name in "Meridane\Varkel\" (the CDU supplies ".dat"). Returns 1 when the
// state file was read, 0 when it is missing, was refused (a size other than the restore flag
// and the layout's blocks at their sizes) or the name is not a plain file name; a refused file
// changes nothing.
int STATE_Load(const char16_t* name, bool force);
// Writes the saved panel state `name` (none: "PANEL.dat") through a temporary file. Returns 1
// when it was written, 0 when it could not be (an existing file is kept).
int STATE_Save(const char16_t* name);
