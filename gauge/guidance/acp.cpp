/*
 * Audio control panel.
 *
 * The panel selects the radio the pilot transmits on (COM 1 or COM 2) and the receivers heard:
 * the COM 1 and COM 2 volume keys, NAV 1, NAV 2, ILS, ADF 1, ADF 2, marker, and VOICE, which
 * keeps the station idents silent. The panel keeps its switches itself; the host keeps an audio
 * selection of its own (token 623: ILS, a second ident audio the panel keeps off, marker, ADF 1
 * and ADF 2 bits; tokens 874 to 876: COM 1, COM 2 and both receivers on). Every update brings
 * the host's selection in line with the switches, sending a key event only where the two
 * differ, so that no event goes out once the host follows. The panel also keys the Morse
 * idents of the two VOR stations (vor.cpp) while their NAV audio is selected and VOICE is off.
 *
 * The transmitting radio's receiver cannot be switched off: each update turns its volume key on
 * again. The first update after the install selects the seat's radio (COM 2 on the first
 * officer's seat, COM 1 on the captain's) and hears only it.
 *
 * The panel is powered by the essential bus. Without it every light is dark and the host's ILS,
 * second ident and ADF audios are switched off.
 *
 * The block in the saved state (44 bytes): the eleven switches, each 0 or 1.
 */
#include "guidance/acp.h"

#include <array>
#include <utility>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "guidance/vor.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t ACP_MicCom1 = 0;
int32_t ACP_MicCom2 = 0;
int32_t ACP_VolCom1 = 0;
int32_t ACP_VolCom2 = 0;
int32_t ACP_Nav1 = 0;
int32_t ACP_Nav2 = 0;
int32_t ACP_Ils = 0;
int32_t ACP_Adf1 = 0;
int32_t ACP_Adf2 = 0;
int32_t ACP_Marker = 0;
int32_t ACP_Voice = 0;
int32_t ACP_FirstUpdateDone = 0;

namespace {

constexpr const char* kModule = "ACP";

// The MASTER gauge's parameter character that puts the panel on the first officer's seat.
constexpr size_t kSeatOption = 2;
bool gFirstOfficerSeat = false;

constexpr int32_t kSoundKey = 48;
constexpr int32_t kSoundVolume = 46;

constexpr int32_t kTokenAudio = 623;
constexpr int32_t kTokenCom1Receive = 874;
constexpr int32_t kTokenCom2Receive = 875;
constexpr int32_t kTokenBothReceive = 876;

constexpr int32_t kKeyIlsAudio = 65847;
constexpr int32_t kKeySecondIdent = 65848;
constexpr int32_t kKeyAdf1Audio = 65851;
constexpr int32_t kKeyAdf2Audio = 66560;
constexpr int32_t kKeyMarkerAudio = 66478;
constexpr int32_t kKeyCom1Receive = 66463;
constexpr int32_t kKeyCom2Receive = 66464;
constexpr int32_t kKeyBothReceive = 66466;

// Named variables, in registration order: the eight switches, then the lights (VOICE twice:
// the second registration's id is the one written).
enum AcpVar : int {
  VAR_SW_VOL_COM1,
  VAR_SW_VOL_COM2,
  VAR_SW_NAV1,
  VAR_SW_NAV2,
  VAR_SW_ILS,
  VAR_SW_ADF1,
  VAR_SW_ADF2,
  VAR_SW_MARKER,
  VAR_LIGHT_VOICE_FIRST,
  VAR_LIGHT_COM1,
  VAR_LIGHT_COM2,
  VAR_LIGHT_NAV1,
  VAR_LIGHT_NAV2,
  VAR_LIGHT_ILS,
  VAR_LIGHT_ADF1,
  VAR_LIGHT_ADF2,
  VAR_LIGHT_MARKER,
  VAR_LIGHT_VOICE,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_ACP_Switch_VOL_COM1", "XML_ACP_Switch_VOL_COM2", "XML_ACP_Switch_NAV1", "XML_ACP_Switch_NAV2",
    "XML_ACP_Switch_ILS",      "XML_ACP_Switch_ADF1",     "XML_ACP_Switch_ADF2", "XML_ACP_Switch_MARKER",
    "XML_ACP_Light_VOICE",     "XML_ACP_Light_COM1",      "XML_ACP_Light_COM2",  "XML_ACP_Light_NAV1",
    "XML_ACP_Light_NAV2",      "XML_ACP_Light_ILS",       "XML_ACP_Light_ADF1",  "XML_ACP_Light_ADF2",
    "XML_ACP_Light_MARKER",    "XML_ACP_Light_VOICE",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// The switches the eight switch variables show, in their order.
constexpr std::array<int32_t*, 8> kSwitchWords = {&ACP_VolCom1, &ACP_VolCom2, &ACP_Nav1, &ACP_Nav2,
                                                  &ACP_Ils,     &ACP_Adf1,    &ACP_Adf2, &ACP_Marker};
// The lights from VAR_LIGHT_COM1 on and the switch each shows.
constexpr std::array<int32_t*, 9> kLightWords = {&ACP_MicCom1, &ACP_MicCom2, &ACP_Nav1,   &ACP_Nav2, &ACP_Ils,
                                                 &ACP_Adf1,    &ACP_Adf2,    &ACP_Marker, &ACP_Voice};

void PublishSwitches() {
  for (size_t i = 0; i < kSwitchWords.size(); ++i) Publish(static_cast<int>(i), *kSwitchWords[i]);
  Publish(VAR_LIGHT_VOICE, ACP_Voice);
}

void PublishLights(bool powered) {
  for (int var = VAR_LIGHT_COM1; var <= VAR_LIGHT_VOICE; ++var) {
    const int32_t* word = kLightWords[static_cast<size_t>(var - VAR_LIGHT_COM1)];
    Publish(var, powered ? *word : 0);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

void AcpBlock(PanelStateFile& file) {
  struct Field {
    int32_t* word;
    const char* name;
  };
  const Field kFields[] = {
      {&ACP_MicCom1, "COM 1 transmit"}, {&ACP_MicCom2, "COM 2 transmit"}, {&ACP_VolCom1, "COM 1 volume"},
      {&ACP_VolCom2, "COM 2 volume"},   {&ACP_Nav1, "NAV 1 audio"},       {&ACP_Nav2, "NAV 2 audio"},
      {&ACP_Adf1, "ADF 1 audio"},       {&ACP_Adf2, "ADF 2 audio"},       {&ACP_Ils, "ILS audio"},
      {&ACP_Marker, "marker audio"},    {&ACP_Voice, "VOICE"},
  };
  for (const Field& f : kFields) STATE_CheckedField(file, *f.word, 0, 1, kModule, f.name);
}

}  // namespace

void ACP_SaveState(PanelStateFile& file) { AcpBlock(file); }
void ACP_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, AcpBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

// The host's audio selection bits; a value that is no 16-bit word counts as none set.
uint32_t HostAudioBits() {
  const double bits = SYS_Token(kTokenAudio);
  return bits >= 0.0 && bits <= 0xFFFF ? static_cast<uint32_t>(bits) : 0u;
}

// Sends `key` with the switch's value when the host's bit differs from the switch.
void FollowBit(uint32_t hostBits, uint32_t bit, int32_t key, int32_t switchWord) {
  if (((hostBits & bit) != 0) != (switchWord != 0)) FS_SendKeyEvent(key, static_cast<uint32_t>(switchWord));
}

// COM 1 receive is sent as the module's own event: the key-event hook would otherwise take it
// for the pilot's and hand it to a linked seat, whose panel would answer with its own.
void SendCom1Receive() { FS_SendOwnKeyEvent(kKeyCom1Receive, 0); }

void PanelStep() {
  const uint32_t h = HostAudioBits();
  if ((h & kAcpHostSecondIdent) != 0) FS_SendKeyEvent(kKeySecondIdent, 0);
  if (ACP_Voice == 0) {
    FollowBit(h, kAcpHostIls, kKeyIlsAudio, ACP_Ils);
    if (ACP_Nav1 != 0) VOR_MorseStep(VOR_MorseKeyer1);
    if (ACP_Nav2 != 0) VOR_MorseStep(VOR_MorseKeyer2);
  } else if ((h & kAcpHostIls) != 0) {
    FS_SendKeyEvent(kKeyIlsAudio, 0);
  }
  FollowBit(h, kAcpHostAdf1, kKeyAdf1Audio, ACP_Adf1);
  FollowBit(h, kAcpHostAdf2, kKeyAdf2Audio, ACP_Adf2);

  if (ACP_MicCom1 != 0) {
    ACP_VolCom1 = 1;
    Publish(VAR_SW_VOL_COM1, 1.0);
    if (SYS_Token(kTokenCom1Receive) == 0.0) SendCom1Receive();
  } else {
    ACP_VolCom2 = 1;
    Publish(VAR_SW_VOL_COM2, 1.0);
    if (SYS_Token(kTokenCom2Receive) == 0.0) FS_SendKeyEvent(kKeyCom2Receive, 0);
  }
  const double both = SYS_Token(kTokenBothReceive);
  if (ACP_VolCom1 != 0 && ACP_VolCom2 != 0) {
    if (both == 0.0) FS_SendKeyEvent(kKeyBothReceive, 1);
  } else if (both == 1.0) {
    FS_SendKeyEvent(kKeyBothReceive, 0);
  }
  FollowBit(h, kAcpHostMarker, kKeyMarkerAudio, ACP_Marker);
  PublishLights(true);
}

void UnpoweredStep() {
  const uint32_t h = HostAudioBits();
  const std::pair<uint32_t, int32_t> kOff[] = {
      {kAcpHostIls, kKeyIlsAudio}, {kAcpHostSecondIdent, kKeySecondIdent}, {kAcpHostAdf1, kKeyAdf1Audio}, {kAcpHostAdf2, kKeyAdf2Audio}};
  for (const auto& [bit, key] : kOff) {
    if ((h & bit) != 0) FS_SendKeyEvent(key, 0);
  }
  if (SYS_Token(kTokenCom1Receive) == 0.0) SendCom1Receive();
  PublishLights(false);
}

// The seat's default: its own radio transmitting and the only one heard.
void ChooseSeatDefault() {
  if (gFirstOfficerSeat) {
    ACP_TransmitCom2(nullptr, 0);
    if (ACP_VolCom1 != 0) ACP_VolCom1Key(nullptr, 0);
    if (ACP_VolCom2 == 0) ACP_VolCom2Key(nullptr, 0);
  } else {
    ACP_TransmitCom1(nullptr, 0);
    if (ACP_VolCom2 != 0) ACP_VolCom2Key(nullptr, 0);
    if (ACP_VolCom1 == 0) ACP_VolCom1Key(nullptr, 0);
  }
}

void OnUpdate() {
  if (ACP_FirstUpdateDone == 0) {
    ACP_FirstUpdateDone = 1;
    ChooseSeatDefault();
  }
  if (ELEC_EssBusPowered != 0) {
    PanelStep();
  } else {
    UnpoweredStep();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t ACP_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("ACP install...");
      gFirstOfficerSeat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      ACP_FirstUpdateDone = 0;
      PublishSwitches();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

int32_t Transmit(int32_t com1, int32_t com2) {
  ACP_MicCom1 = com1;
  ACP_MicCom2 = com2;
  SND_Play(kSoundKey, 0);
  return 1;
}

// A key that toggles its switch, shows it on its switch variable (VAR_COUNT for none) and
// plays its sound.
int32_t ToggleKey(int32_t& word, int var, int32_t sound) {
  SYS_Toggle(word);
  if (var != VAR_COUNT) Publish(var, word);
  SND_Play(sound, 0);
  return 1;
}

}  // namespace

int32_t ACP_TransmitCom1(MousePoint*, uint32_t) { return Transmit(1, 0); }
int32_t ACP_TransmitCom2(MousePoint*, uint32_t) { return Transmit(0, 1); }
int32_t ACP_VolCom1Key(MousePoint*, uint32_t) { return ToggleKey(ACP_VolCom1, VAR_SW_VOL_COM1, kSoundVolume); }
int32_t ACP_VolCom2Key(MousePoint*, uint32_t) { return ToggleKey(ACP_VolCom2, VAR_SW_VOL_COM2, kSoundVolume); }
int32_t ACP_Nav1Key(MousePoint*, uint32_t) { return ToggleKey(ACP_Nav1, VAR_SW_NAV1, kSoundKey); }
int32_t ACP_Nav2Key(MousePoint*, uint32_t) { return ToggleKey(ACP_Nav2, VAR_SW_NAV2, kSoundKey); }
int32_t ACP_IlsKey(MousePoint*, uint32_t) { return ToggleKey(ACP_Ils, VAR_SW_ILS, kSoundKey); }
int32_t ACP_Adf1Key(MousePoint*, uint32_t) { return ToggleKey(ACP_Adf1, VAR_SW_ADF1, kSoundKey); }
int32_t ACP_Adf2Key(MousePoint*, uint32_t) { return ToggleKey(ACP_Adf2, VAR_SW_ADF2, kSoundKey); }
int32_t ACP_VoiceKey(MousePoint*, uint32_t) { return ToggleKey(ACP_Voice, VAR_COUNT, kSoundKey); }
int32_t ACP_MarkerKey(MousePoint*, uint32_t) { return ToggleKey(ACP_Marker, VAR_SW_MARKER, kSoundKey); }
