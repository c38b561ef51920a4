// VOR/ILS receivers and RMI.
//
// Owns the VOR_ words below, written only by this module (vor.cpp); it writes the receiver
// records 0 to 2 of VOR_Receivers (fms/guidance.h). Others reach it through routines: the EFIS
// panel switches the FMS autotuning through VOR_SetFmsAutotune, the CDU's FMS driver hands its
// autotune frequency over through VOR_SetAutotuneFrequency and VOR_SetAutotuneCourse, the audio
// control panel steps the Morse keyers through VOR_MorseStep. The saved state reads the block
// through VOR_LoadState.
//
// The displays' words of the receivers go by a second name; the name used in code is on the left:
//
//   VOR_Receivers[kVorIlsReceiver].GlideSlope  VOR_GsDeviation
//   VOR_Receivers[kVorIlsReceiver].Dme10       VOR_DmeDistance (tenths of a NM)
//   VOR_NdDeviation[r] (r 0, 1) and            VOR_LateralDeviation[r] (-255 or less: none)
//     VOR_Receivers[r].Deviation (r 2, 3)
//   VOR_PowerFlags[r]                          VOR_ReceiverFail[r] (2 + the ILS source: the
//                                              glideslope flag)
//   VOR_PowerFlags[2 + s]                      VOR_IlsFailFlags[s] (s the ILS source)
#pragma once

#include <array>
#include <cstdint>

#include "fms/guidance.h"
#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t VOR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void VOR_SaveState(PanelStateFile& file);
void VOR_LoadState(PanelStateFile& file);

// The receivers 0 VOR 1, 1 VOR 2, 2 ILS are the first three records of VOR_Receivers
// (fms/guidance.h), followed by the FMS's two lateral guidance records.
inline constexpr int kVorReceiverCount = 3;
inline constexpr int kVorTunableCount = 2;  // VOR 1 and VOR 2
inline constexpr int kVorIlsReceiver = 2;
inline constexpr float kVorNoGlideslope = kNavNoGlideSlope;
// The ILS station's position is kept in this pseudo-waypoint slot behind the database records
// (NAV_RecordCount + slot), which the ILS record's StationIndex and DmeIndex then name.
inline constexpr int32_t kVorIlsStationSlot = 14;
// Frequencies as the receivers hold them: BCD without the leading 1 (0x0800 is 108.00 MHz).
inline constexpr uint32_t kVorInitialFreq = 0x0800;
inline constexpr uint32_t kVorIlsInitialFreq = 0x0810;

// Per receiver: [0] and [1] 1 when VOR 1 or VOR 2 was found unpowered at its last identification
// step; [2] and [3] 1 while the avionics bus respectively AC bus 2 is off (written every update).
inline constexpr int kVorPowerFlagCount = 4;
inline constexpr int kVorPowerFlagBusFirst = 2;
extern std::array<int32_t, kVorPowerFlagCount> VOR_PowerFlags;

// The marker beacon VOR 1 and VOR 2 show, blinking (16 updates shown, 16 hidden): 1 outer,
// 2 middle, 3 inner, 0 none (the PFD shows that of its side's receiver; index 2 stays 0). The
// same value as the records' marker word.
extern std::array<float, kVorReceiverCount> VOR_MarkerState;

// The display texts of each receiver: the frequency "1dd.dd" and the course "%03d".
inline constexpr int kVorFreqTextBytes = 7;
inline constexpr int kVorCourseTextBytes = 4;
extern std::array<std::array<char, kVorFreqTextBytes>, kVorReceiverCount> VOR_FreqText;
extern std::array<std::array<char, kVorCourseTextBytes>, kVorReceiverCount> VOR_CourseText;

// The tuning cycle: VOR_TuneStep 0 to 37 of VOR_TuneReceiver (0 or 1); the receiver is tuned at
// step 0, identified at step 36 and handed to the FMS at 37.
inline constexpr int32_t kVorTuneStepLast = 37;
inline constexpr int32_t kVorIdentifyStep = 36;
extern int32_t VOR_TuneStep;
extern int32_t VOR_TuneReceiver;
// The VOR receiver (0 or 1) whose bearing and DME this update computed; it alternates.
extern int32_t VOR_BearingReceiver;
// Counts updates 0 to 63 for the marker blinking.
extern int32_t VOR_BlinkCounter;
// The needle wander: VOR_NoisePhase 0 to 71 steps through VOR_SineTable (sin(k x 2 pi / 72)),
// which the ADF needles read too.
inline constexpr int kVorSineSteps = 72;
extern int32_t VOR_NoisePhase;
extern std::array<float, kVorSineSteps> VOR_SineTable;
// Per VOR receiver the course deviation with the needle wander, -255 when none (the ND's).
extern std::array<float, kVorTunableCount> VOR_NdDeviation;
// The ILS course deviation, a copy of the ILS record's (the PFD's).
extern float VOR_LocDeviation;
// The FMS's autotune values per VOR receiver: frequency x 100 as decimal (11390 is 113.90 MHz).
extern std::array<int32_t, kVorTunableCount> VOR_AutotuneFrequencies;
extern std::array<int32_t, kVorTunableCount> VOR_AutotuneCourses;
// The position of the station the host's first receiver hears, as FSUIPC gives it (0x0874
// metres north, 0x0878 2^32 a turn of longitude).
extern int32_t VOR_LocLatRaw;
extern int32_t VOR_LocLonRaw;

// A Morse keyer: keys the ident it points at, one element per call once the last sound ended.
struct MorseKeyer {
  const char16_t* Text;   // zero-terminated ident
  int32_t Element;        // element within the current letter
  int32_t Letter;         // index of the current letter
  int32_t Playing;        // sound id now playing
  int32_t DotSound, DashSound, GapSound, PauseSound;
};
extern MorseKeyer VOR_MorseKeyer1;
extern MorseKeyer VOR_MorseKeyer2;
// The international Morse code of "0" to "9" and "A" to "Z": the elements from the most
// significant bit down (1 dash, 0 dot), their count in the low byte (A is 0x4002).
inline constexpr int kVorMorseCodes = 36;
extern const std::array<uint16_t, kVorMorseCodes> VOR_MorseTable;

// The FMS's autotuning (CDU_AutotuneVor), called for each VOR receiver at the end of its tuning
// step; the module start hands it over, so that the receivers need not include the CDU.
void VOR_InstallAutotune(void (*autotune)(int32_t receiver));

// Lets the FMS tune VOR receiver `receiver` (0 or 1) when `on` is non-zero, else leaves it to
// its knobs; any other receiver is ignored.
void VOR_SetFmsAutotune(int32_t receiver, int32_t on);

// The FMS's autotune course and frequency for VOR receiver 0 or 1 (frequency x 100, decimal);
// any other receiver is ignored.
void VOR_SetAutotuneCourse(int32_t receiver, int32_t frequency);
void VOR_SetAutotuneFrequency(int32_t receiver, int32_t frequency);

// Frequency x 100 (10800 to 11795) to the receivers' BCD (11390 gives 0x1390); 0 outside.
uint32_t VOR_FrequencyToBcd(int32_t value);
// The BCD frequency as seven wide units "1dd.dd" and a terminator; returns `out`.
char16_t* VOR_FormatBcdFrequency(char16_t* out, uint32_t bcd);

// The station a VOR receiver tuned to `bcd` identifies by `ident`: the first record of that
// ident that is a VOR/DME, VOR or DME of that frequency. Sets `station` (VOR/DME, VOR) and `dme`
// (VOR/DME, DME) to it, -1 otherwise, and returns it or -1.
int32_t VOR_FindStation(const char16_t* ident, uint32_t bcd, int32_t& station, int32_t& dme);

// One step of a Morse keyer; 0 when it has no text, else 1.
int32_t VOR_MorseStep(MorseKeyer& keyer);

// Publishes the frequency and course windows of the three receivers.
void VOR_RefreshDisplays();

// XML commands 288 to 299: the course and frequency knobs of VOR 1, VOR 2 and the ILS.
int32_t VOR_Vor1CourseUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor1CourseDown(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor1FreqUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor1FreqDown(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor2CourseUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor2CourseDown(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor2FreqUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_Vor2FreqDown(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_IlsCourseUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_IlsCourseDown(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_IlsFreqUp(MousePoint* point, uint32_t mouseFlags);
int32_t VOR_IlsFreqDown(MousePoint* point, uint32_t mouseFlags);
