// The sound engine: 121 cockpit sounds under fixed ids, played, looped, stopped and polled by
// id, and the start-loop-stop sequencer of the battery and cooling noises.
//
// Owns the SND_* words and SoundIdTable (a constant). SND_Device and SND_Slots are written only
// by this module's routines; SND_SoundMode and SND_FoVoiceSuffix only through
// SND_ApplySettings, which the settings reader calls. A SoundSequence belongs to the module
// that keeps it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound/sound_device.h"

// ---------------------------------------------------------------------------------------------
// The sound table
// ---------------------------------------------------------------------------------------------

constexpr int32_t SND_SoundCount = 121;            // ids 0 to 120
constexpr uint32_t SND_FlagVolumeControl = 128;    // a buffer whose volume can be set (id 39)
constexpr int32_t SND_Fail = -1;                   // a call on an empty slot, a buffer that failed
// The sound modes of "sound.val": the volume base of the cockpit sounds, hundredths of a decibel.
inline constexpr int32_t kSoundModeReal = -1800;   // "REAL"
inline constexpr int32_t kSoundModeQuiet = -2800;  // "QUIET"
constexpr int32_t SND_DefaultSoundMode = kSoundModeReal;
constexpr size_t SND_FoSoundBytes = 24;  // the longest voice-folder suffix ("FO_sound.val")

// The folder a sound file is read from.
enum SoundFolder : uint8_t {
  SND_FolderSounds = 'S',  // "Meridane\Varkel\Sounds\"
  SND_FolderHost = 'H',    // the host's own "Sound\"
  SND_FolderVoice = 'V',   // "Meridane\Varkel\Cabin_FO_Sounds<suffix>\"
};

struct SoundIdEntry {
  SoundFolder Folder;
  const char* File;
  uint32_t Flags;  // buffer flags besides the static-buffer flag
};

extern const std::array<SoundIdEntry, SND_SoundCount> SoundIdTable;

// One sound slot: the buffer (or none), the reader that filled it, kept so that a lost buffer
// can be refilled, and the buffer's size in bytes.
struct SoundSlot {
  std::unique_ptr<snd::Buffer> Buffer;
  std::unique_ptr<snd::WaveReader> Reader;
  uint32_t Bytes = 0;
};

extern std::unique_ptr<snd::Device> SND_Device;
extern std::array<SoundSlot, SND_SoundCount> SND_Slots;

// The settings the engine reads at load: the sound mode of "sound.val" and the voice-folder
// suffix of "FO_sound.val" (empty: the folder "Cabin_FO_Sounds" itself).
extern int32_t SND_SoundMode;
extern char SND_FoVoiceSuffix[SND_FoSoundBytes + 1];

// Takes the settings words of "sound.val" and "FO_sound.val" (up to 24 bytes, not necessarily
// terminated). A suffix that cannot be part of a folder name is refused with a log line and the
// voices come from "Cabin_FO_Sounds". Used from the next SND_LoadAll.
void SND_ApplySettings(int32_t soundMode, const char* foSoundText);

// ---------------------------------------------------------------------------------------------
// Device and slots
// ---------------------------------------------------------------------------------------------

// Creates the device: 0 success (or already there), -1 no device, -2 cooperative level refused.
int32_t SND_Init();
// Loads `hostPath` into slot `id` as a static buffer with `flags`: 0 success, 1 the buffer could
// not be created or filled (the device cannot play the samples), 2 the file is missing or
// refused, 3 no such slot or no device. A refusal is logged with its reason.
int32_t SND_Load(int32_t id, const char* hostPath, uint32_t flags);
// Loads every sound of the sound table. Returns non-zero when the engine is up.
int SND_LoadAll();
// Closes slot `id`'s reader and releases its buffer.
void SND_Unload(int32_t id);
// Releases the device unless a slot still holds a buffer (then returns 1).
int32_t SND_ReleaseDevice();
// Releases every sound buffer, then the device.
void SND_FreeAll();
// Gives a lost buffer back and refills it; a bounded number of tries. 0 success.
int32_t SND_RestoreBuffer(int32_t id);

// ---------------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------------

// Plays sound `id` (0 to 120) once, or looped when `loop` is non-zero. SND_Fail for an empty
// slot.
int32_t SND_Play(int32_t id, int32_t loop);
// Stops sound `id`, rewinding it when `rewind` is 1. 0 for an empty slot.
int32_t SND_Stop(int32_t id, int32_t rewind);
// 1 while sound `id` plays.
int32_t SND_IsPlaying(int32_t id);
// Sets the volume of sound `id` in hundredths of a decibel (id 39 has volume control).
int32_t SND_SetVolume(int32_t id, int32_t volume);

// ---------------------------------------------------------------------------------------------
// Start-loop-stop sequences
// ---------------------------------------------------------------------------------------------

enum SoundSequenceState : int32_t {
  SND_SeqIdle = 0,
  SND_SeqStarting = 1,
  SND_SeqRunning = 2,
  SND_SeqStopping = 3,
};
constexpr int32_t SND_SeqRequestOff = 0;
constexpr int32_t SND_SeqRequestOn = 2;
constexpr int32_t SND_TickWrap = 65536;  // the tick difference wraps at 16 bits

struct SoundSequence {
  int32_t StartSound;   // sound ids, 16-bit values
  int32_t LoopSound;
  int32_t StopSound;
  int32_t State;        // SoundSequenceState
  int32_t Request;      // SND_SeqRequestOff or SND_SeqRequestOn
  int32_t StartTick;
  int32_t DelayTicks;   // how long the start sound plays before the loop takes over
};

// Steps `sequence` once; `tick` is the host's tick count. Called once per update by its owner.
void SND_RunSequence(SoundSequence& sequence, int32_t tick);
