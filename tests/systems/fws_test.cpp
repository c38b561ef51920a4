// The flight warning module on the bench: the flight phase through a flight, doors, signs, the
// take-off configuration test, " LG NOT DOWN" with the master warning push, and its saved block.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/state.h"
#include "host/key_table.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/eng.h"
#include "systems/hydr.h"
#include "systems/light.h"
#include "systems/sap.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::CountListed;
using systest::SystemsBench;

namespace {

constexpr int32_t kSoundWarningAural = 2;
constexpr int32_t kSoundCabinChime = 120;
constexpr int32_t kSoundClacker = 118;
constexpr int kMasterCautionCommand = 55, kMasterWarningCommand = 56;
constexpr int kDoorLeftCommand = 249;
constexpr int kSeatBeltCommand = 263;
constexpr int kNoSmokingCommand = 264;
constexpr int kTakeoffTestCommand = 373;
constexpr int kAudioInhibitCommand = 399;
constexpr int kGlc2 = 100, kAcXtie2 = 103;
// Frames for the air data to measure a new height.
constexpr int kHeightFrames = 4;
// A flap handle at the third flap position.
constexpr int kGearSettleFrames = simhost::kGearTravelFrames + 3;

// The active record with `text` (the first one), or none.
AlertRecord* Active(std::u16string_view text) {
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) {
    AlertRecord* alert = FWS_ActiveAlerts[static_cast<size_t>(i)];
    if (alert->text == text) return alert;
  }
  return nullptr;
}

// Frames of one blink cycle of the master lights; a light that is on shows for 9 of them.
constexpr int kBlinkFrames = 16;
constexpr int kBlinkLitFrames = 9;

int StatusListed(std::u16string_view text) { return CountListed(FWS_StatusTexts, FWS_StatusTextCount, text); }
int MemoListed(std::u16string_view text) { return CountListed(FWS_Memos, FWS_MemoCount, text); }

// On the ground with battery, ground power and both AC and DC buses, standing on its gear, the
// warning sounds in place.
struct FwsBench : systest::GroundBench {
  using SystemsBench::frames;
  FwsBench()
      : GroundBench({kSoundSingleChime, kSoundDoubleChime, kSoundWarningAural, kSoundCabinChime, 47, 48, kSoundClacker}) {
    bench().aircraft().groundElevationFt(0).altitudeFt(0);
    gearDownAndLocked();
  }
  // A host key event as the pilot's keyboard sends it, and the frame that delivers it.
  FwsBench& pilotKey(int32_t key) {
    host().PressKeyEvent(key, 0);
    frames(1);
    return *this;
  }
  simhost::Aircraft& aircraft() { return bench().aircraft(); }
  // Over one blink cycle, the frames a master light ("FWS_MWL", "FWS_MCL") shows lit.
  int litFrames(const std::string& light) {
    int lit = 0;
    for (int i = 0; i < kBlinkFrames; ++i) {
      frames(1);
      if (var(light) == 1.0) ++lit;
    }
    return lit;
  }
  // Generators feeding the buses, so that AC power stays when the aircraft leaves the ground.
  FwsBench& onGenerators() {
    bench().generatorsOn();
    frames(2);
    return *this;
  }
  FwsBench& n1(double percent) {
    aircraft().engineN1(0, percent);
    return *this;
  }
  FwsBench& reversers(bool deployed) {
    aircraft().throttleLevers(deployed ? -4000 : 0, deployed ? -4000 : 0);
    return *this;
  }
  FwsBench& airborneAt(double heightFt) {
    aircraft().onGround(false).altitudeFt(heightFt);
    frames(kHeightFrames);
    return *this;
  }
};

}  // namespace

// One flight, step by step: each step's inputs, the frames it runs and the phase it leaves.
TEST(FlightWarning, PhaseFollowsTheFlightFromEngineStartToShutdown) {
  struct Step {
    const char* what;
    double n1Percent, speedKt, heightFt;
    bool onGround;
    int frames;
    uint32_t phase;
  };
  const Step kTakeoff[] = {
      {"engines stopped", 0.5, 0, 0, true, 1, 1},
      {"engine 1 at 1 %", 1.0, 0, 0, true, 1, 2},
      {"take-off power", 85, 40, 0, true, 1, 4},
      {"80 kt on the run", 85, 85, 0, true, 1, 8},
  };
  const Step kFlight[] = {
      {"lift-off", 85, 140, 200, false, kHeightFrames, 16},
      {"past 400 ft", 85, 160, 600, false, kHeightFrames, 32},
      {"past 1000 ft", 85, 250, 1500, false, kHeightFrames, 64},
      {"descending below 1000 ft", 60, 180, 800, false, kHeightFrames, 128},
      {"below 400 ft", 60, 140, 300, false, kHeightFrames, 256},
      {"over the runway", 60, 130, 0, false, kHeightFrames, 256},
      {"touchdown", 60, 130, 0, true, 1, 512},
      {"below 80 kt", 60, 60, 0, true, 1, 1024},
      {"engine shut down", 0.5, 10, 0, true, 1, 2048},
  };
  FwsBench bench;
  auto run = [&bench](const Step& s) {
    SCOPED_TRACE(s.what);
    bench.n1(s.n1Percent).aircraft().ias(s.speedKt).onGround(s.onGround).altitudeFt(s.heightFt);
    bench.frames(s.frames);
    EXPECT_EQ(FWS_FlightPhase, s.phase);
  };
  for (const Step& s : kTakeoff) run(s);
  bench.onGenerators();  // the ground power drops out in the air
  for (const Step& s : kFlight) run(s);
  // The shut-down selected the STATUS page once and counts down 5400 updates.
  EXPECT_EQ(MFDS_StatusSelected, 1);
  bench.frames(kFwsShutdownUpdates);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINE_SHUTDOWN);
  EXPECT_EQ(MFDS_StatusSelected, 1);
  bench.frames(1);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BEFORE_START);
}

// N1 through 1 % and 80 % in one update moves one phase; the take-off steps wait for the next.
TEST(FlightWarning, EngineStartAndTakeoffPowerInOneUpdateMoveOnlyToEnginesRunning) {
  FwsBench bench;
  bench.n1(85).aircraft().ias(85);
  bench.frames(1);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINES_RUNNING);
  bench.frames(1);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_TAKEOFF_ROLL_80KT);
}

// From take-off power the reversers come out at `speedKt`; the phase after that update.
uint32_t PhaseAfterRejectedTakeoff(double speedKt) {
  FwsBench bench;
  bench.n1(85).aircraft().ias(40);
  bench.frames(2);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_TAKEOFF_POWER);
  bench.reversers(true).aircraft().ias(speedKt);
  bench.frames(1);
  EXPECT_EQ(MFDS_StatusSelected, 0);  // only an engine shut-down selects the STATUS page
  return FWS_FlightPhase;
}

TEST(FlightWarning, RejectedTakeoffBelowEightyKnotsEndsOnTheGroundPhase) {
  EXPECT_EQ(PhaseAfterRejectedTakeoff(60), FWS_PHASE_BELOW_80KT_GROUND);
}

TEST(FlightWarning, RejectedTakeoffAboveEightyKnotsGoesStraightToShutdown) {
  EXPECT_EQ(PhaseAfterRejectedTakeoff(95), FWS_PHASE_ENGINE_SHUTDOWN);
}

TEST(FlightWarning, TouchAndGoReturnsToTheClimbAndARestartEndsTheShutdown) {
  FwsBench bench;
  bench.onGenerators();
  bench.n1(85).aircraft().ias(140);
  bench.frames(2);
  bench.airborneAt(1500).airborneAt(300).airborneAt(0);
  bench.aircraft().onGround(true);
  bench.frames(1);
  ASSERT_EQ(FWS_FlightPhase, FWS_PHASE_LANDING_ROLL);
  bench.airborneAt(300);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_UP_TO_400FT);

  bench.airborneAt(0);
  bench.aircraft().onGround(true).ias(60);
  bench.frames(1);
  bench.n1(0.5).frames(10);
  ASSERT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINE_SHUTDOWN);
  bench.n1(20).frames(1);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BEFORE_START);
}

// A door alert raised before engine start waits, unshown and silent, for the phase that admits
// it, and chimes then.
TEST(FlightWarning, MaskedAlertIsShownAndChimesAtTheAdmittingPhase) {
  FwsBench bench;
  bench.aircraft().parkingBrake(false);
  bench.click(kMasterCautionCommand).frames(1);  // the cautions standing at the gate
  ASSERT_EQ(bench.litFrames("FWS_MCL"), 0);
  bench.host().SetNamedVar("Main_Door_Left", 1.0);
  SystemsBench::forgetSounds();
  bench.frames(1);
  AlertRecord* door = Active(u" PAX DOOR");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->shown, 0);
  EXPECT_EQ(SystemsBench::plays(kSoundDoubleChime), 0);
  EXPECT_EQ(bench.litFrames("FWS_MCL"), 0);
  bench.n1(5).frames(1);
  ASSERT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINES_RUNNING);
  EXPECT_EQ(door->shown, 1);
  EXPECT_EQ(SystemsBench::plays(kSoundDoubleChime), 1);
  EXPECT_EQ(bench.litFrames("FWS_MCL"), kBlinkLitFrames);
}

TEST(FlightWarning, DoorsListTheirTextsAndAlertOnlyWithTheParkingBrakeOff) {
  FwsBench bench;
  bench.aircraft().parkingBrake(true);
  bench.host().SetNamedVar("Main_Door_Left", 1.0);  // as the door's XML gauge writes it
  bench.frames(1);
  EXPECT_EQ(StatusListed(u"PAX DOOR"), 1);
  EXPECT_EQ(Active(u" PAX DOOR"), nullptr);
  EXPECT_EQ(FWS_DoorsOpen, 1);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapDoorsOpen], 1);
  EXPECT_EQ(&FWS_DoorsOpen, &SAP_AnnunciatorWords[kSapDoorsOpen]);

  bench.aircraft().parkingBrake(false);
  bench.frames(1);
  EXPECT_NE(Active(u" PAX DOOR"), nullptr);
  EXPECT_EQ(StatusListed(u"PAX DOOR"), 1);

  bench.click(kDoorLeftCommand).frames(1);  // the door's switch closes it
  EXPECT_EQ(bench.var("Main_Door_Left"), 0.0);
  EXPECT_EQ(StatusListed(u"PAX DOOR"), 0);
  EXPECT_EQ(Active(u" PAX DOOR"), nullptr);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapDoorsOpen], 0);

  // The short body has no forward or aft cargo door; the centre one is reported.
  bench.host().SetNamedVar("Main_Cargo_Fwd", 1.0);
  bench.host().SetNamedVar("Main_Cargo_Aft", 1.0);
  bench.host().SetNamedVar("Main_Cargo_Center", 1.0);
  bench.frames(1);
  EXPECT_EQ(bench.var("Main_Cargo_Fwd"), 0.0);
  EXPECT_EQ(bench.var("Main_Cargo_Aft"), 0.0);
  EXPECT_EQ(StatusListed(u"FWD CARGO DOOR") + StatusListed(u"AFT CARGO DOOR"), 0);
  EXPECT_EQ(StatusListed(u"MID CARGO DOOR"), 1);
  EXPECT_NE(Active(u" MID CARGO DOOR"), nullptr);
}

TEST(FlightWarning, SignsListTheirMemosWithTheCabinChimeAndAudioInhibitNeedsItsGuard) {
  FwsBench bench;
  SystemsBench::forgetSounds();
  bench.click(kSeatBeltCommand).frames(1);
  EXPECT_EQ(bench.var("XML_PAX_SEATBELT"), 1.0);
  EXPECT_EQ(MemoListed(u" SEAT BELT ON"), 1);
  EXPECT_EQ(SystemsBench::plays(kSoundCabinChime), 1);

  // No smoking: auto lists the memo while the gear is down and locked, on lists it always.
  constexpr int kNoClick = 0;
  struct Case {
    const char* what;
    int mouseIndex;
    bool gearDown;
    double position;
    int listed;
  };
  const Case kCases[] = {
      {"auto, gear down", systest::kRightClick, true, 1, 1},
      {"auto, gear up", kNoClick, false, 1, 0},
      {"on, gear up", systest::kRightClick, false, 2, 1},
      {"on stays on", systest::kRightClick, false, 2, 1},
      {"back to auto", systest::kLeftClick, false, 1, 0},
      {"off", systest::kLeftClick, true, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bench.aircraft().gearDown(c.gearDown);
    if (c.mouseIndex != kNoClick) bench.click(kNoSmokingCommand, c.mouseIndex);
    bench.frames(1);
    EXPECT_EQ(bench.var("XML_PAX_NOSMKNG"), c.position);
    EXPECT_EQ(MemoListed(u" NO SMKG ON"), c.listed);
  }

  bench.click(kAudioInhibitCommand, systest::kLeftClick).frames(1);
  EXPECT_EQ(FWS_AudioInhibit, 0);  // guard closed
  bench.click(kAudioInhibitCommand, systest::kRightClick).click(kAudioInhibitCommand, systest::kLeftClick).frames(1);
  EXPECT_EQ(bench.var("XML_FWS_Switch_INH_Audio_Lock"), 1.0);
  EXPECT_EQ(bench.var("XML_FWS_Switch_INH_Audio"), 1.0);
  EXPECT_EQ(bench.var("XML_FWS_Light_INH_Audio"), 1.0);
}

TEST(FlightWarning, TakeoffConfigTestListsNormOrHoldsTheFlapAlert) {
  FwsBench bench;
  bench.aircraft().parkingBrake(true);  // the test button ignores the parking brake
  bench.frames(2);
  AFCAS_FoCalloutRequest = 0;
  bench.click(kTakeoffTestCommand);
  EXPECT_EQ(MemoListed(u" T-O CONFIG NORM"), 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 46);
  bench.frames(kFwsTakeoffNormUpdates - 2);
  EXPECT_EQ(MemoListed(u" T-O CONFIG NORM"), 1);
  bench.frames(1);
  EXPECT_EQ(MemoListed(u" T-O CONFIG NORM"), 0);

  for (int step = 0; step < 3; ++step) bench.pilotKey(simhost::kKeyFlapsIncrement);
  bench.frames(kGearSettleFrames);
  ASSERT_EQ(HYDR_FlapIndex[0], 3);
  bench.click(kTakeoffTestCommand);
  EXPECT_NE(Active(u" T-O CONFIG FLAP"), nullptr);
  EXPECT_EQ(MemoListed(u" T-O CONFIG NORM"), 0);
  bench.frames(kFwsTakeoffHoldUpdates);
  EXPECT_NE(Active(u" T-O CONFIG FLAP"), nullptr);
  bench.frames(1);
  EXPECT_EQ(Active(u" T-O CONFIG FLAP"), nullptr);
}

// Below 1000 ft with the gear up and the flaps at `flapKey`: " LG NOT DOWN" with the master
// warning and its aural; the push puts the light out. Returns whether the aural goes on.
bool GearNotDownAuralAfterPush(int32_t flapKey) {
  FwsBench bench;
  bench.onGenerators();
  bench.airborneAt(1500).airborneAt(1500);
  bench.pilotKey(simhost::kKeyGearUp);
  bench.frames(kGearSettleFrames);
  bench.pilotKey(flapKey);
  bench.frames(kGearSettleFrames);
  bench.airborneAt(500);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BELOW_1000FT);
  EXPECT_NE(Active(u" LG NOT DOWN"), nullptr);
  EXPECT_EQ(FWS_GearNotDownActive, 1);
  EXPECT_EQ(&FWS_GearNotDownActive, &SAP_AnnunciatorWords[kSapGearNotDown]);
  EXPECT_EQ(bench.litFrames("FWS_MWL"), kBlinkLitFrames);
  EXPECT_EQ(SND_IsPlaying(kSoundWarningAural), 1);
  bench.click(kMasterWarningCommand).frames(1);
  EXPECT_EQ(bench.litFrames("FWS_MWL"), 0);
  const bool aural = SND_IsPlaying(kSoundWarningAural) != 0;
  bench.pilotKey(simhost::kKeyGearDown).frames(kGearSettleFrames);
  EXPECT_EQ(Active(u" LG NOT DOWN"), nullptr);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapGearNotDown], 0);
  EXPECT_EQ(SND_IsPlaying(kSoundWarningAural), 0);
  return aural;
}

TEST(FlightWarning, GearNotDownWithTheFlapsOutKeepsItsAuralAfterThePush) {
  EXPECT_TRUE(GearNotDownAuralAfterPush(simhost::kKeyFlapsDown));
  EXPECT_GT(HYDR_FlapAngle, 23);
}

TEST(FlightWarning, GearNotDownWithTheThrustBackIsSilencedByThePush) {
  EXPECT_FALSE(GearNotDownAuralAfterPush(simhost::kKeyFlapsUp));
}

// A caution listed in flight survives a save and a load of the panel state: listed again without
// a chime, then cleared and raised as usual.
TEST(FlightWarning, CautionSavedInFlightIsListedAgainAfterTheLoad) {
  FwsBench bench;
  bench.onGenerators();
  bench.airborneAt(1500).airborneAt(1500);
  ASSERT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
  bench.click(kGlc2).click(kAcXtie2).frames(1);
  ASSERT_EQ(ELEC_AcBus2Powered, 0);
  AlertRecord* mdu = Active(u" R MDU INOP");
  ASSERT_NE(mdu, nullptr);
  ASSERT_EQ(STATE_Save(u"CRUISE.dat"), 1);

  // As after a restart: the list empty, the alert's word down.
  FWS_ClearAlert(mdu);
  ASSERT_EQ(FWS_MduInopActive, 0);
  SystemsBench::forgetSounds();
  ASSERT_EQ(STATE_Load(u"CRUISE.dat", true), 1);
  EXPECT_EQ(Active(u" R MDU INOP"), mdu);
  EXPECT_EQ(FWS_MduInopActive, 1);
  EXPECT_EQ(mdu->shown, 1);
  EXPECT_EQ(SystemsBench::plays(kSoundSingleChime), 0);

  bench.click(kGlc2).frames(1);
  ASSERT_EQ(ELEC_AcBus2Powered, 1);
  EXPECT_EQ(Active(u" R MDU INOP"), nullptr);
  bench.click(kGlc2).frames(1);
  EXPECT_EQ(Active(u" R MDU INOP"), mdu);
  EXPECT_EQ(mdu->shown, 1);
  EXPECT_GE(SystemsBench::plays(kSoundSingleChime), 1);
}

TEST(FlightWarning, SavedBlockRoundTripsAndRefusesOutOfRangeWords) {
  FwsBench bench;
  FWS_FlightPhase = FWS_PHASE_ABOVE_1000FT;
  FWS_ShutdownTimer = 1234;
  FWS_SeatBeltSign = 1;
  FWS_NoSmokingSign = 2;
  FWS_AudioInhibit = 1;
  FWS_AudioInhibitGuard = 1;
  bench.host().SetNamedVar("Main_Door_Left", 1.0);
  bench.host().SetNamedVar("Main_Cargo_Center", 1.0);
  PanelStateFile saved;
  FWS_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 68u);
  EXPECT_EQ(WordAt(saved.bytes, 44), 1);  // passenger door
  EXPECT_EQ(WordAt(saved.bytes, 56), 1);  // centre cargo door

  FWS_FlightPhase = FWS_PHASE_BEFORE_START;
  FWS_ShutdownTimer = 0;
  FWS_SeatBeltSign = 0;
  FWS_NoSmokingSign = 0;
  FWS_AudioInhibit = 0;
  FWS_AudioInhibitGuard = 0;
  FWS_DoorBits = 0;
  PanelStateFile load{saved.bytes, 0, true, false};
  FWS_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
  EXPECT_EQ(FWS_ShutdownTimer, 1234);
  EXPECT_EQ(FWS_SeatBeltSign, 1);
  EXPECT_EQ(FWS_NoSmokingSign, 2);
  EXPECT_EQ(FWS_AudioInhibit, 1);
  EXPECT_EQ(FWS_AudioInhibitGuard, 1);
  EXPECT_EQ(FWS_DoorBits, FWS_DOOR_PAX | FWS_DOOR_CARGO_CENTER);
  // The door variables are published again from the bits.
  bench.host().SetNamedVar("Main_Door_Left", 0.0);
  FWS_ModuleCallback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench.var("Main_Door_Left"), 1.0);
  EXPECT_EQ(bench.var("XML_PAX_NOSMKNG"), 2.0);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"two phase bits", 0, 0x30},      {"phase past shut-down", 0, 0x1000}, {"timer past its count", 4, 5401},
      {"alert page -1", 16, -1},        {"MDU unpowered 2", 24, 2},           {"MDU alert word 2", 32, 2},
      {"no smoking 3", 40, 3},          {"door 2", 48, 2},                    {"inhibit guard -1", 64, -1},
  };
  PanelStateFile reference;
  FWS_SaveState(reference);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    FWS_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    PanelStateFile after;
    FWS_SaveState(after);
    EXPECT_EQ(after.bytes, reference.bytes);
  }
}

// Above the maximum operating speed the clacker sounds; the lights' annunciator test holds it
// once the speed is back, and the kill message never starts it again.
TEST(FlightWarning, ClackerSoundsInOverspeedAndStaysSilentAfterTheKill) {
  FwsBench bench;
  bench.aircraft().ias(kVmaxNoLimit + 30);
  bench.frames(2);
  ASSERT_GT(ADS_AirData[0].Vmax, 100);
  EXPECT_EQ(SND_IsPlaying(kSoundClacker), 1);

  // The annunciator light test holds the clacker until it ends, whatever the speed.
  constexpr int kAnnunciatorTestButton = 441;
  bench.click(kAnnunciatorTestButton);
  bench.aircraft().ias(200);
  bench.frames(2);
  ASSERT_GE(LIGHT_AnnunciatorTest, 2);
  EXPECT_EQ(SND_IsPlaying(kSoundClacker), 1);
  bench.frames(kLightAnnunciatorTestStart);
  ASSERT_EQ(LIGHT_AnnunciatorTest, 0);
  EXPECT_EQ(SND_IsPlaying(kSoundClacker), 0);

  bench.aircraft().ias(kVmaxNoLimit + 30);
  bench.frames(2);
  ASSERT_EQ(SND_IsPlaying(kSoundClacker), 1);
  SND_Stop(kSoundClacker, 1);  // as the kill's teardown leaves it
  FWS_ModuleCallback(nullptr, PANEL_SERVICE_PRE_KILL, 0);
  EXPECT_EQ(SND_IsPlaying(kSoundClacker), 0);
}
