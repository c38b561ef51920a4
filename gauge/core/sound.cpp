/*
 * The sound engine.
 *
 * Every cockpit sound (chimes, ground-proximity and traffic call-outs, switch clicks, Morse
 * identifiers, cabin and first-officer voices, system noises) is a short WAV file decoded once,
 * at module start, into a static buffer of its own under a fixed id, 0 to 120. The modules play,
 * loop, stop and poll them by id; nothing is read from disk after start. The files come from
 * three folders under the host folder:
 *
 *   S  Meridane\Varkel\Sounds\                 chimes, GPWS, traffic voice, system noises
 *   H  Sound\                                  the host's own: pack noise, switches, Morse
 *   V  Meridane\Varkel\Cabin_FO_Sounds<sfx>\   cabin and first-officer voices
 *
 * The voice suffix <sfx> is the text of "FO_sound.val" (".Anna" gives the folder
 * "Cabin_FO_Sounds.Anna"); it is chosen once, at load, and a change takes effect at the next
 * start. Ids 59 to 62 and 63 to 66 load the same four Morse files twice so that both receivers
 * can key their identifiers at once.
 *
 * A slot whose file is missing or refused stays empty and playing it does nothing; the log
 * says why: the reader refuses a file it cannot trust (platform/sound/wave_reader.h), the
 * device one whose samples it cannot play (24-bit, six channels, no samples). A buffer the
 * sound system took back is restored and refilled from the reader kept in its slot before it
 * plays again; a device that never gives it back costs the host's thread a bounded wait, not a
 * hang.
 *
 * Owners of start-loop-stop noises (the battery and cooling noises of ELEC) keep a SoundSequence
 * and step it once per update with SND_RunSequence.
 */
#include "core/sound.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "core/log.h"
#include "platform/os/paths.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

namespace {

constexpr size_t kPathBytes = 256;                    // a sound's host path with its terminator
constexpr int kRestoreAttempts = 5;                   // tries to get a lost buffer back
constexpr auto kRestorePause = std::chrono::milliseconds(10);  // between two tries
constexpr std::string_view kVoiceFolder = "Cabin_FO_Sounds";

constexpr SoundIdEntry S(const char* file, uint32_t flags = 0) { return {SND_FolderSounds, file, flags}; }
constexpr SoundIdEntry H(const char* file, uint32_t flags = 0) { return {SND_FolderHost, file, flags}; }
constexpr SoundIdEntry V(const char* file) { return {SND_FolderVoice, file, 0}; }

// The order of loading at start; every id once.
constexpr auto kLoadOrder = [] {
  std::array<int16_t, SND_SoundCount> order{};
  size_t n = 0;
  auto range = [&](int first, int last) {
    for (int id = first; id <= last; ++id) order[n++] = static_cast<int16_t>(id);
  };
  range(0, 22);
  range(24, 38);
  range(50, 50);
  range(23, 23);
  range(39, 49);
  range(51, 51);
  range(52, 77);
  range(112, 112);
  range(78, 79);
  range(110, 111);
  range(80, 109);
  range(113, 120);
  return order;
}();

}  // namespace

const std::array<SoundIdEntry, SND_SoundCount> SoundIdTable = {{
    // 0-2 chimes
    S("single_chimne.wav"), S("double_chimne.wav"), S("tripple_chimne.wav"),
    // 3-20 ground-proximity call-outs
    S("-SNKRATE.wav"), S("-PULLUP.wav"), S("-terrain.wav"), S("-dontsnk.wav"), S("-toolowt.wav"),
    S("-gear.wav"), S("-flaps.wav"), S("-gs.wav"), S("-gs_soft.wav"), S("-500.wav"), S("-100.wav"),
    S("-50.wav"), S("-40.wav"), S("-30.wav"), S("-20.wav"), S("-10.wav"), S("-min.wav"),
    S("-bnkangl.wav"),
    // 21-23 autopilot disconnect, altitude alert, brake noise
    S("cavallery.wav"), S("cchord.wav"), S("whooler.wav"),
    // 24-38 traffic voice; there is no fifteenth file
    S("Tavro_TCAS_01.wav"), S("Tavro_TCAS_02.wav"), S("Tavro_TCAS_03.wav"), S("Tavro_TCAS_04.wav"),
    S("Tavro_TCAS_05.wav"), S("Tavro_TCAS_06.wav"), S("Tavro_TCAS_07.wav"), S("Tavro_TCAS_08.wav"),
    S("Tavro_TCAS_09.wav"), S("Tavro_TCAS_10.wav"), S("Tavro_TCAS_11.wav"), S("Tavro_TCAS_12.wav"),
    S("Tavro_TCAS_13.wav"), S("Tavro_TCAS_14.wav"), S("Tavro_TCAS_16.wav"),
    // 39 pack noise with volume control
    H("737LP.WAV", SND_FlagVolumeControl),
    // 40-45 battery and cooling sequences
    S("Bat_fi.wav"), S("Bat_lp.wav"), S("Bat_fo.wav"),
    S("main_cooling_fi.wav"), S("main_cooling_lp.wav"), S("main_cooling_fo.wav"),
    // 46-51 switches, flap lever, TCAS failure, cabin call
    H("switch_large.wav"), H("switch_rotary.wav"), H("switch_small.wav"), S("skarn_flap.wav"),
    S("tcas_fail.wav"), S("cabcall.WAV"),
    // 52-58 cabin voices
    V("secure.WAV"), V("prepto.WAV"), V("preplnd.WAV"), V("fwdcold.WAV"), V("fwdwarm.WAV"),
    V("fwdcab.WAV"), V("fwdturb.WAV"),
    // 59-66 Morse elements, one set per receiver
    H("MRSDITL.wav"), H("MRSDAHL.wav"), H("MRSSP.wav"), S("morsepause.WAV"),
    H("MRSDITL.wav"), H("MRSDAHL.wav"), H("MRSSP.wav"), S("morsepause.WAV"),
    // 67-79 first-officer call-outs
    V("engstart1.WAV"), V("engn1_1.WAV"), V("engff.WAV"), V("engstab1.WAV"), V("engstart2.WAV"),
    V("engstab2.WAV"), V("toga.WAV"), V("80.WAV"), V("v1.WAV"), V("vr.WAV"), V("v2.WAV"),
    V("posgear.WAV"), V("flap.WAV"),
    // 80-104
    V("profarm.WAV"), V("profcap.WAV"), V("desarm.WAV"), V("descap.WAV"), V("locarm.WAV"),
    V("loccap.WAV"), V("vorarm.WAV"), V("vorcap.WAV"), V("vorarm2.WAV"), V("vorcap2.WAV"),
    V("landarm.WAV"), V("gscap.WAV"), V("land2.WAV"), V("ap1.WAV"), V("ap2.WAV"), V("apdis.WAV"),
    V("ll_off.WAV"), V("ll_on.WAV"), V("geardn.WAV"), V("ldarm.WAV"), V("ga.WAV"), V("ga15.WAV"),
    V("700tg.WAV"), V("altcap.WAV"), V("clbpwr.WAV"),
    // 105 hydraulic noise
    H("bastall.wav"),
    // 106-117
    V("taxi.wav"), V("transition.wav"), V("lineup.wav"), V("vacate.wav"),
    V("navarm.WAV"), V("navcap.WAV"), V("positive.WAV"),
    V("apu_ready.wav"), V("apu_starting.wav"), V("apu_elec.wav"), V("apu_bleed.wav"),
    V("apu_fails.wav"),
    // 118-120 warning sounds
    S("clacker.wav"), S("dingdong.wav"), S("dong.wav"),
}};

std::unique_ptr<snd::Device> SND_Device;
std::array<SoundSlot, SND_SoundCount> SND_Slots;
int32_t SND_SoundMode = SND_DefaultSoundMode;
char SND_FoVoiceSuffix[SND_FoSoundBytes + 1] = {};

// ---------------------------------------------------------------------------------------------
// Settings and paths
// ---------------------------------------------------------------------------------------------

void SND_ApplySettings(int32_t soundMode, const char* foSoundText) {
  SND_SoundMode = soundMode;
  SND_FoVoiceSuffix[0] = 0;
  size_t length = foSoundText != nullptr ? strnlen(foSoundText, SND_FoSoundBytes) : 0;
  if (length == 0) return;
  std::string folder(kVoiceFolder);
  folder.append(foSoundText, length);
  if (!os::IsSafeName(folder, kVoiceFolder.size() + SND_FoSoundBytes)) {
    LOG_Write("FO_sound.val: voice folder refused, voices from Cabin_FO_Sounds");
    return;
  }
  std::memcpy(SND_FoVoiceSuffix, foSoundText, length);
  SND_FoVoiceSuffix[length] = 0;
}

namespace {

bool ValidId(int32_t id) { return id >= 0 && id < SND_SoundCount; }

// The slot of `id` when it holds a buffer, else null.
SoundSlot* LoadedSlot(int32_t id) {
  if (!ValidId(id) || !SND_Slots[id].Buffer) return nullptr;
  return &SND_Slots[id];
}

// The host path of sound `id`'s file. False when it does not fit.
bool SoundHostPath(int32_t id, char (&out)[kPathBytes]) {
  const SoundIdEntry& entry = SoundIdTable[id];
  int written = 0;
  switch (entry.Folder) {
    case SND_FolderSounds:
      written = std::snprintf(out, kPathBytes, "Meridane\\Varkel\\Sounds\\%s", entry.File);
      break;
    case SND_FolderHost:
      written = std::snprintf(out, kPathBytes, "Sound\\%s", entry.File);
      break;
    case SND_FolderVoice:
      written = std::snprintf(out, kPathBytes, "Meridane\\Varkel\\Cabin_FO_Sounds%s\\%s",
                              SND_FoVoiceSuffix, entry.File);
      break;
  }
  return written > 0 && static_cast<size_t>(written) < kPathBytes;
}

// Copies the slot's whole sound from its reader into its buffer and leaves the reader at the
// first sample. 0 success.
int32_t FillBuffer(SoundSlot& slot) {
  if (!slot.Reader->RewindToData()) return SND_Fail;
  std::span<uint8_t> region;
  if (slot.Buffer->Lock(0, slot.Bytes, &region) != snd::kOk) return SND_Fail;
  size_t copied = slot.Reader->Read(region);
  slot.Buffer->Unlock(region);
  slot.Reader->RewindToData();
  return copied == slot.Bytes ? 0 : SND_Fail;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Device and slots
// ---------------------------------------------------------------------------------------------

// The stand-in sound system has no windows; the module asks for the normal level on the device
// itself.
int32_t SND_Init() {
  if (SND_Device) return 0;
  std::unique_ptr<snd::Device> device;
  if (snd::Device::Create(&device) != snd::kOk) return -1;
  if (device->SetCooperativeLevel(snd::kCooperativeNormal) != snd::kOk) return -2;
  SND_Device = std::move(device);
  return 0;
}

int32_t SND_Load(int32_t id, const char* hostPath, uint32_t flags) {
  if (!ValidId(id) || !SND_Device) return 3;
  SND_Unload(id);
  std::filesystem::path path = os::HostPath(hostPath);
  std::string why = "not a path under the host folder";
  std::unique_ptr<snd::WaveReader> reader;
  if (!path.empty()) reader = snd::WaveReader::Open(path, &why);
  if (!reader) {
    LOG_Printf("Sound file %s refused: %s", hostPath, why.c_str());
    return 2;
  }
  snd::BufferDesc desc;
  desc.flags = flags | snd::kBufferStatic;
  desc.bytes = reader->DataBytes();
  desc.format = reader->Format();
  desc.tag = id;
  SoundSlot& slot = SND_Slots[id];
  if (SND_Device->CreateBuffer(desc, &slot.Buffer) != snd::kOk) {
    why = snd::BufferRefusal(desc);
    LOG_Printf("Sound file %s refused: %s", hostPath, why.empty() ? "the device made no buffer" : why.c_str());
    return 1;
  }
  slot.Reader = std::move(reader);
  slot.Bytes = desc.bytes;
  if (FillBuffer(slot) != 0) {
    LOG_Printf("Sound file %s refused: its samples could not be copied into its buffer", hostPath);
    SND_Unload(id);
    return 1;
  }
  return 0;
}

int SND_LoadAll() {
  int32_t init = SND_Init();
  if (init != 0) {
    LOG_Printf("Sound Init failed with %d ", init);
    return 0;
  }
  for (int16_t id : kLoadOrder) {
    char path[kPathBytes];
    if (!SoundHostPath(id, path) || SND_Load(id, path, SoundIdTable[id].Flags) != 0) {
      LOG_Printf("Sound Load %d failed", id);
    }
  }
  return 1;
}

void SND_Unload(int32_t id) {
  if (!ValidId(id)) return;
  SoundSlot& slot = SND_Slots[id];
  slot.Reader.reset();
  slot.Buffer.reset();
  slot.Bytes = 0;
}

int32_t SND_ReleaseDevice() {
  for (const SoundSlot& slot : SND_Slots) {
    if (slot.Buffer) return 1;
  }
  SND_Device.reset();
  return 0;
}

void SND_FreeAll() {
  for (int32_t id = 0; id < SND_SoundCount; ++id) SND_Unload(id);
  if (SND_ReleaseDevice() != 0) LOG_Write("Sound Free failed");
}

int32_t SND_RestoreBuffer(int32_t id) {
  SoundSlot* slot = LoadedSlot(id);
  if (slot == nullptr) return SND_Fail;
  uint32_t status = 0;
  slot->Buffer->GetStatus(&status);
  if ((status & snd::kStatusLost) == 0) return 0;
  for (int attempt = 1; attempt <= kRestoreAttempts; ++attempt) {
    int32_t result = slot->Buffer->Restore();
    if (result == snd::kOk) return FillBuffer(*slot);
    if (result != snd::kBufferLost) break;
    if (attempt < kRestoreAttempts) std::this_thread::sleep_for(kRestorePause);
  }
  LOG_Printf("Sound %d lost and not restored", id);
  return SND_Fail;
}

// ---------------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------------

int32_t SND_Play(int32_t id, int32_t loop) {
  SoundSlot* slot = LoadedSlot(id);
  if (slot == nullptr || SND_RestoreBuffer(id) != 0) return SND_Fail;
  return slot->Buffer->Play(loop != 0);
}

int32_t SND_Stop(int32_t id, int32_t rewind) {
  SoundSlot* slot = LoadedSlot(id);
  if (slot == nullptr) return 0;
  int32_t result = slot->Buffer->Stop();
  if (rewind != 0 && result == snd::kOk) result = slot->Buffer->SetCurrentPosition(0);
  return result;
}

int32_t SND_IsPlaying(int32_t id) {
  SoundSlot* slot = LoadedSlot(id);
  if (slot == nullptr) return 0;
  uint32_t status = 0;
  slot->Buffer->GetStatus(&status);
  return (status & snd::kStatusPlaying) != 0 ? 1 : 0;
}

int32_t SND_SetVolume(int32_t id, int32_t volume) {
  SoundSlot* slot = LoadedSlot(id);
  if (slot == nullptr) return SND_Fail;
  return slot->Buffer->SetVolume(volume);
}

// ---------------------------------------------------------------------------------------------
// Start-loop-stop sequences
// ---------------------------------------------------------------------------------------------

namespace {

// Stops, rewound, each of the sequence's sounds that plays, then starts `id`.
void StartSequenceSound(const SoundSequence& sequence, int32_t id, int32_t loop) {
  for (int32_t each : {sequence.StartSound, sequence.LoopSound, sequence.StopSound}) {
    if (SND_IsPlaying(each)) SND_Stop(each, 1);
  }
  SND_Play(id, loop);
}

}  // namespace

void SND_RunSequence(SoundSequence& sequence, int32_t tick) {
  switch (sequence.State) {
    case SND_SeqIdle:
      if (sequence.Request == SND_SeqRequestOn) {
        StartSequenceSound(sequence, sequence.StartSound, 0);
        sequence.StartTick = tick;
        sequence.State = SND_SeqStarting;
      }
      break;
    case SND_SeqStarting: {
      int64_t elapsed = static_cast<int64_t>(tick) - sequence.StartTick;
      if (elapsed < 0) elapsed += SND_TickWrap;
      if (elapsed >= sequence.DelayTicks) {
        StartSequenceSound(sequence, sequence.LoopSound, 1);
        sequence.State = SND_SeqRunning;
      }
      if (sequence.Request == SND_SeqRequestOff) sequence.State = SND_SeqRunning;
      break;
    }
    case SND_SeqRunning:
      if (sequence.Request == SND_SeqRequestOff) {
        StartSequenceSound(sequence, sequence.StopSound, 0);
        sequence.State = SND_SeqStopping;
      }
      break;
    case SND_SeqStopping:
      if (!SND_IsPlaying(sequence.StopSound) || sequence.Request == SND_SeqRequestOn) {
        sequence.State = SND_SeqIdle;
      }
      break;
    default:  // a state from a damaged saved block
      sequence.State = SND_SeqIdle;
      break;
  }
}
