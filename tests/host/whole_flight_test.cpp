// A whole flight on the bench, flown as a crew would fly it from Heathrow to Stansted over the
// sample London data: cold and dark at the gate, ground power, the APU, the inertial alignment,
// the CDU prepared (company route, cruise level, weights, SID, STAR and ILS approach, take-off
// speeds), both engines started, the taxi and the take-off with the first officer's callouts,
// the climb and cruise with the autopilot in NAV and PROF, a save and load of the panel state in
// cruise, the top of descent and the PROF descent direct to ABBOT, vectors onto the ILS 22 with
// the localizer and glide slope captured by the autopilot, the final flown by hand, the landing
// and the shut-down (the host's slew shortens the cruise and the vectors). At each checkpoint the
// test reads what the crew reads: the CDU screen, the alert and memo lists, the callouts played,
// the key events the module sent and the flight phases. A second test flies the sample flight
// script as `make flight` does and checks the flight's outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "cdu/cdu.h"
#include "cdu/cdu_engine.h"
#include "core/sound.h"
#include "core/state.h"
#include "fms/fms.h"
#include "fms/flightplan.h"
#include "fms/guidance.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/flight_model.h"
#include "host/key_table.h"
#include "host/script.h"
#include "platform/gfx/gfx.h"
#include "systems/apu.h"
#include "systems/call.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "tests/cdu/fpln_pages_fixture.h"
#include "tests/systems/systems_bench.h"

using systest::AlertActive;
using systest::CountListed;
using systest::SystemsBench;

namespace {

// The gate at London Heathrow and the position the crew types on the ISDU.
constexpr simhost::Bench::Gate kHeathrowGate = {51.4775, -0.4614, 83.0, "N 51 28.6", "W 000 27.7"};

// Panel commands the crew clicks.
constexpr int kTru1 = 97, kTru2 = 98;
constexpr int kApuOnStart = 231;
constexpr int kApuBleed = 161;
constexpr int kStarter1 = 136, kStarter2 = 137, kStartArm = 140;
constexpr int kBeacon = 258, kTaxiLight = 255, kStrobe = 259, kLandingLeft = 253, kLandingRight = 254;
constexpr int kSeatBelts = 263;
constexpr int kGlc1 = 99, kGlc2 = 100, kApc = 106, kChg1 = 95, kChg2 = 96;
constexpr int kExternalPower = 107, kExternalConnect = 261, kApuOff = 232;
constexpr int kFuelPumps[] = {240, 241, 242, 243};
constexpr int kFacSwitches[] = {377, 378, 381, 382};  // autothrottles 1 and 2, pitch trims 1 and 2
constexpr int kProbeHeat[] = {233, 234, 235, 236, 237};
constexpr int kDisconnectBar = 53;
constexpr int32_t kProfileClimb = 0x40;  // the autoflight's vertical mode of a PROF climb
constexpr int kFd1 = 51, kFd2 = 408, kToga = 9, kAp1 = 10, kNav = 54, kProf = 20, kAltKnobDown = 22;
constexpr int kSpdKnobDown = 5;
constexpr int kAtsButton = 8, kHdgButton = 15, kAltButton = 23, kSpdButton = 6, kLandButton = 19, kEfisAppVor = 34;
constexpr int kIlsCourseUp = 296, kIlsFreqUp = 298;
constexpr int kGroundAir = 262;
constexpr int kTakeoffConfigTest = 373;
constexpr int kLeftRelease = 5;  // MOUSE_LEFTRELEASE

// The callouts the first officer plays (sound ids) and the sounds the warning system plays.
constexpr int32_t kApuReadyCallout = 113, kApuStartCallout = 114, kApuAvailableCallout = 115;
constexpr int32_t kEngine1StartCallouts[] = {67, 68, 69, 70};
constexpr int32_t kTakeoffThrustCallout = 73, kEightyKnotsCallout = 74, kV1Callout = 75, kRotateCallout = 76,
                  kV2Callout = 77, kGearUpCallout = 78, kFlapsUpCallout = 79;

// The length of every sound put in place: about a spoken callout's.
constexpr uint32_t kCalloutMilliseconds = 900;
constexpr double kRollKnotsPerFrame = 0.2;

std::string Trim(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// True when `wanted` stands in `legs` in its order, other legs between them.
bool InOrder(const std::vector<std::string>& legs, std::initializer_list<const char*> wanted) {
  auto at = legs.begin();
  for (const char* ident : wanted) {
    at = std::find(at, legs.end(), ident);
    if (at == legs.end()) return false;
    ++at;
  }
  return true;
}

// The blocks of two saved panel-state images that differ, as "block N (OWNER) at byte B", or
// the sizes when they differ.
std::string BlocksDiffering(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  std::string differing;
  size_t offset = 1;  // the restore flag
  for (const StateBlock& block : STATE_BlockTable) {
    for (size_t i = offset; i < offset + block.bytes && i < a.size(); ++i) {
      if (a[i] != b[i]) {
        differing += "block " + std::to_string(block.number) + " (" + block.owner + ") at byte " +
                     std::to_string(i - offset) + "\n";
        break;
      }
    }
    offset += block.bytes;
  }
  return differing;
}

class WholeFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this process's own: runs of the test side by side must not share it.
    root_ = std::filesystem::temp_directory_path() / ("skarn_whole_flight_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Meridane");
    const std::filesystem::path sample = std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane";
    for (const char* folder : {"NavData", "Flightplans"}) {
      std::filesystem::copy(sample / folder, root_ / "Meridane" / folder, std::filesystem::copy_options::recursive);
    }
    simhost::BenchOptions options;
    options.root = root_;
    systems_ = std::make_unique<SystemsBench>(
        std::initializer_list<int32_t>{0, 2, 51, 52, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 112, 113, 114,
                                       115, 116, 117},
        true, options, kCalloutMilliseconds);
    aircraft()
        .at(kHeathrowGate.latDeg, kHeathrowGate.lonDeg)
        .groundElevationFt(kHeathrowGate.elevationFt)
        .altitudeFt(kHeathrowGate.elevationFt)
        .kohlsmanHpa(1013.25)
        .staticTempC(15)
        .heading(270)
        .track(270)
        .parkingBrake(true);
    bench().withoutDisplays().runFrames(2);  // the test reads the CDU's text, no picture
  }
  void TearDown() override {
    systems_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  simhost::Bench& bench() { return systems_->bench(); }
  simhost::Aircraft& aircraft() { return bench().aircraft(); }
  void click(int command, int mouse = systest::kLeftClick) { bench().clickCommand(command, mouse); }
  void frames(int count) { bench().runFrames(count); }
  // Runs frames until `done` holds, at most `limit`; true when it held.
  bool runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) frames(1);
    return done();
  }
  void keys(std::initializer_list<const char*> names) {
    for (const char* name : names) bench().pressCduKey(name);
  }
  void enter(const std::string& text, const char* lsk) {
    bench().typeCdu(text);
    bench().pressCduKey(lsk);
  }
  std::string line(int row) { return Trim(bench().cduScreen()[static_cast<size_t>(row)]); }
  std::string screenText() {
    std::string text;
    for (const std::string& row : bench().cduScreen()) text += Trim(row) + "\n";
    return text;
  }
  // The F-PLN row (0-5) whose data line starts with `ident`, slewing through the plan from its
  // start; -1 when it is not in the plan.
  int rowOf(const std::string& ident) {
    keys({"FPLAN"});
    for (int page = 0; page < 12; ++page) {
      for (int row = 0; row < 6; ++row) {
        const std::string text = line(2 * row + 2);
        if (text.substr(0, text.find(' ')) == ident) return row;
      }
      keys({"SLEW FORWARD"});
    }
    return -1;
  }
  void openLatRev(const std::string& ident) {
    const int row = rowOf(ident);
    ASSERT_GE(row, 0) << ident << " is not in the plan\n" << screenText();
    bench().pressCduKey("L" + std::to_string(row + 1));
    ASSERT_EQ(CDU_CurrentPage, CDU_LAT_REV) << screenText();
  }
  // The host lights an engine its starter has turned: fuel in, and the engine spools to idle.
  void lightEngine(int engine) {
    aircraft().engineFuelValve(engine, true).engineFuelFlowPph(engine, 400);
    frames(10);
    aircraft().engineOilPressurePsi(engine, 40).engineN2(engine, 30).engineTgtC(engine, 350);
    frames(10);
    aircraft()
        .engineN1(engine, 22.4)
        .engineN2(engine, 61.0)
        .engineTgtC(engine, 420)
        .engineFuelFlowPph(engine, 1450)
        .engineOilPressurePsi(engine, 60)
        .engineOilTempC(engine, 70)
        .engineThrust(engine, 1200);
    frames(2);
  }
  // The take-off roll: the host's speeds grow 0.2 kt a frame (3.6 kt a second) to `knots`, the aircraft moving along
  // its heading.
  void rollTo(double knots) {
    for (double speed = rollSpeed_; speed < knots; speed += kRollKnotsPerFrame) {
      rollSpeed_ = speed + kRollKnotsPerFrame;
      aircraft().ias(rollSpeed_).groundSpeed(rollSpeed_).tas(rollSpeed_);
      moveAlongHeading(rollSpeed_);
      frames(1);
    }
  }
  // Airborne and climbing at `fpm` to `altitudeFt` above the field, a frame at a time, the speed
  // growing evenly to `endKnots` on the way.
  void climbTo(double heightFt, double fpm, double endKnots) {
    aircraft().onGround(false).verticalSpeedFpm(fpm).attitude(-10, 0);
    const double step = fpm / 60.0 / 18.0;
    const double accel = std::max(0.0, endKnots - rollSpeed_) * step / std::max(step, heightFt - height_);
    for (double height = height_; height < heightFt; height += step) {
      height_ = height;
      rollSpeed_ = std::min(endKnots, rollSpeed_ + accel);
      aircraft().altitudeFt(field_ + height_).ias(rollSpeed_).tas(rollSpeed_).groundSpeed(rollSpeed_);
      moveAlongHeading(rollSpeed_);
      frames(1);
    }
  }
  void moveAlongHeading(double knots) {
    lon_ += knots / 3600.0 / 18.0 / 60.0 / std::cos(lat_ * 3.14159265358979 / 180.0);
    aircraft().at(lat_, lon_);
  }
  std::string lists() const {
    std::string text;
    for (int32_t i = 0; i < FWS_MemoCount; ++i) text += "memo" + gfx::ToUtf8(FWS_Memos[static_cast<size_t>(i)]) + "\n";
    for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
      text += "alert" + gfx::ToUtf8(FWS_ActiveAlerts[static_cast<size_t>(i)]->text) + "\n";
    }
    return text;
  }
  // The primary plan's shown legs as idents, "--" for a discontinuity.
  static std::vector<std::string> planIdents() {
    std::vector<std::string> legs;
    const FlightPlan& plan = FPLN_Primary;
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      if (plan.Legs[i].Shown == 0) continue;
      legs.push_back(plan.Legs[i].Marker != 0 ? "--" : fplnpages::Utf8Ident(NAV_Records[plan.Legs[i].Nav].Ident));
    }
    return legs;
  }
  static std::string fma() {
    std::string text;
    for (int field = FMA_ENGAGEMENT; field <= FMA_THRUST_ARMED; ++field) {
      text += "[" + gfx::ToUtf8(AFCAS_FmaText(field)) + "]";
    }
    return text;
  }
  // The flight model takes the aircraft from where the take-off left it; from here on `fly`
  // steps it before every frame.
  void startFlightModel() {
    model_ = std::make_unique<simhost::FlightModel>(bench().host(),
                                                    [this] { return simhost::SurfaceCommandsFromHost(bench().host()); });
    simhost::FlightState start;
    start.latDeg = lat_;
    start.lonDeg = lon_;
    start.altitudeFt = field_ + height_;
    start.tasKt = rollSpeed_;
    start.headingDeg = 90;
    start.pitchDeg = -10;
    start.verticalSpeedFpm = 1800;
    start.throttle = 16000;
    start.n1Percent = 90;
    model_->reset(start);
  }
  // Flies frames until `done` holds, at most `limit`; true when it held.
  bool fly(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      model_->step();
      frames(1);
    }
    return done();
  }
  std::string readRootFile(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static int plays(int32_t id) { return SystemsBench::plays(id); }
  static bool memo(const char16_t* text) { return CountListed(FWS_Memos, FWS_MemoCount, text) > 0; }

  std::filesystem::path root_;
  std::unique_ptr<SystemsBench> systems_;
  std::unique_ptr<simhost::FlightModel> model_;
  double rollSpeed_ = 0.0;
  double height_ = 0.0;
  double field_ = 83.0;
  double lat_ = 51.4648, lon_ = -0.4823;
};

TEST_F(WholeFlight, HeathrowToStanstedPassesEveryCheckpoint) {
  // --- Cold and dark at the gate.
  {
    SCOPED_TRACE("cold and dark");
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BEFORE_START);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_UNPOWERED);
    EXPECT_EQ(ELEC_AcPowerOnline, 0);
    // Only the parking brake, set at the gate, is listed.
    ASSERT_EQ(FWS_MemoCount, 1);
    EXPECT_EQ(std::u16string_view(FWS_Memos[0]), u" PARK BRAKE SET");
  }

  // --- Battery and ground power: the FMS starts and the CDU opens on the aircraft's status.
  bench().batteryOn().groundPower().acCrossTiesOn();
  click(kTru1);
  click(kTru2);
  systems_->gearDownAndLocked();
  bench().showCduWindows();
  frames(5);
  {
    SCOPED_TRACE("powered at the gate\n" + screenText());
    EXPECT_NE(ELEC_AcPowerOnline, 0);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
    EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_AC_STATUS);
  }

  // --- The APU: READY TO START, START, AVAILABLE, each called out.
  click(kApuOnStart);
  ASSERT_TRUE(runUntil([] { return APU_State == APU_STATE_READY; }, 200));
  // The crew waits for the first officer's call before pressing START.
  ASSERT_TRUE(runUntil([] { return CALL_FoState == 0 && AFCAS_FoCalloutRequest == 0; }, 200));
  click(kApuOnStart);
  click(kApuOnStart, kLeftRelease);
  ASSERT_TRUE(runUntil([] { return APU_State == APU_STATE_AVAILABLE; }, 1500));
  frames(5);
  {
    SCOPED_TRACE("APU available");
    EXPECT_TRUE(memo(u" APU AVAILABLE"));
    EXPECT_EQ(plays(kApuReadyCallout), 1);
    EXPECT_EQ(plays(kApuStartCallout), 1);
    EXPECT_EQ(plays(kApuAvailableCallout), 1);
    EXPECT_EQ(ELEC_ApuGenAvailable, 1);
  }

  // --- The inertial references aligned on the gate position typed on the ISDU.
  bench().alignAtGate(kHeathrowGate);
  {
    SCOPED_TRACE("aligned");
    EXPECT_EQ(IRS_SideWords[0][IRS_MODE], IRS_MODE_NAV);
    EXPECT_EQ(IRS_SideWords[1][IRS_MODE], IRS_MODE_NAV);
  }

  // --- INIT: the company route, the cruise level, the weights.
  keys({"INIT"});
  enter("LLSS1", "L1");
  enter("30", "L4");
  enter("100", "L5");
  {
    SCOPED_TRACE("INIT\n" + screenText());
    EXPECT_EQ(line(2), "LLSS1/~~~~     EGLL/EGSS");
    EXPECT_EQ(line(4), "-------             EGGW");
    EXPECT_EQ(line(8), " 30");
    EXPECT_EQ(FPLN_Primary.CruiseAltitude, 10000);
  }
  keys({"NEXT PAGE"});
  enter("6.0", "R1");
  enter("30.0", "R2");
  // The host carries what the crew loaded: 30 t without fuel and 6 t of fuel.
  aircraft().massKg(36000).grossWeightKg(36000);
  keys({"FPLAN"});
  {
    SCOPED_TRACE("F-PLN before the procedures\n" + screenText());
    EXPECT_EQ(line(2), "EGLL     0    ---/    83");
    EXPECT_EQ(line(6), "(T/C)    5    308/ FL100");
    EXPECT_EQ(line(12), "EGSS     12   308/   348");
  }
  // The SID: LAT REV at the origin, runway 09R, BPK7G with its transition to CLN.
  keys({"L1", "L1", "R3", "L2", "L6"});
  EXPECT_EQ(line(0), " SID TRANS TO EGSS");
  keys({"L6", "FPLAN"});
  // The STAR and the ILS approach: LAT REV at the destination, ABBOT1A and ILS22.
  openLatRev("EGSS");
  keys({"R1"});
  ASSERT_EQ(line(0), "    STAR  TO  EGSS");
  keys({"L1", "R1", "L6"});
  {
    SCOPED_TRACE("APPR TRANS\n" + screenText());
    EXPECT_EQ(line(2), "ABBOT1A <SEL><SEL> ILS22");
    EXPECT_EQ(line(4), "NONE         <SEL> ABBOT");
  }
  keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  {
    // The SID from 09R, the route and the CLN transition, the STAR with its hold at ABBOT, the
    // ILS approach to runway 22.
    const std::vector<std::string> legs = planIdents();
    std::string text;
    for (const std::string& leg : legs) text += leg + " ";
    SCOPED_TRACE(text);
    ASSERT_FALSE(legs.empty());
    EXPECT_EQ(legs.front(), "RWY09R");
    EXPECT_EQ(legs.back(), "RWY22");
    EXPECT_TRUE(InOrder(legs, {"RWY09R", "INTCPT", "BNN", "BPK", "LAM", "CLN", "ABBOT", "SSD1", "RWY22"}));
    // The SID's runway part and its transition join at BPK: no discontinuity before its end.
    const auto end = std::find(legs.begin(), legs.end(), "CLN");
    EXPECT_EQ(std::find(legs.begin(), end, "--"), end);
    // The runway fix is the missed-approach point: the climb-out to 2000 ft is not in the plan.
    EXPECT_EQ(std::find(legs.begin(), legs.end(), "2000"), legs.end());
  }

  // The SID ends at BPK, past the company route's first fix BNN: the crew clears that BNN (the
  // second one; the first is the SID's course to a BNN radial).
  {
    keys({"FPLAN"});
    int seen = 0, row = -1;
    for (int page = 0; page < 12 && row < 0; ++page) {
      for (int r = 0; r < 6 && row < 0; ++r) {
        if (line(2 * r + 2).rfind("BNN ", 0) == 0 && ++seen == 2) row = r;
      }
      if (row < 0) keys({"SLEW FORWARD"});
    }
    ASSERT_GE(row, 0) << screenText();
    keys({"CLR"});
    bench().pressCduKey("L" + std::to_string(row + 1));
    const std::vector<std::string> legs = planIdents();
    EXPECT_EQ(std::count(legs.begin(), legs.end(), "BNN"), 1);
    EXPECT_TRUE(InOrder(legs, {"RWY09R", "INTCPT", "BNN", "BPK", "LAM", "CLN"}));
  }

  // --- The take-off speeds.
  keys({"TO/APPR"});
  enter("125", "L1");
  enter("130", "L2");
  enter("135", "L3");
  {
    SCOPED_TRACE("TAKEOFF\n" + screenText());
    EXPECT_EQ(CDU_V1Speed, 125);
    EXPECT_EQ(CDU_VRSpeed, 130);
    EXPECT_EQ(CDU_V2Speed, 135);
  }

  // --- Both engines started on the ground air cart; the host lights each engine once its
  // starter has turned it past the generator's speed, and the first officer calls each step.
  click(kBeacon);
  for (int pump : kFuelPumps) click(pump);
  click(kGroundAir);
  click(kStartArm);
  for (int engine = 0; engine < 2; ++engine) {
    SCOPED_TRACE("engine start " + std::to_string(engine + 1));
    SystemsBench::forgetSounds();
    click(engine == 0 ? kStarter1 : kStarter2);
    click(engine == 0 ? kStarter1 : kStarter2, kLeftRelease);
    ASSERT_EQ(ENG_StarterEngaged[static_cast<size_t>(engine)], 1);
    ASSERT_TRUE(runUntil([engine] { return ENG_StarterEngaged[static_cast<size_t>(engine)] == 0; }, 2000));
    lightEngine(engine);
    ASSERT_TRUE(runUntil([] { return CALL_FoState == 0 && AFCAS_FoCalloutRequest == 0; }, 1500)) << CALL_FoState;
    for (int32_t callout : engine == 0 ? std::vector<int32_t>{67, 68, 69, 70} : std::vector<int32_t>{71, 68, 69, 72}) {
      EXPECT_EQ(plays(callout), 1) << callout;
    }
  }
  click(kStartArm);
  click(kGroundAir);
  // The generators take the aircraft over: ground power and the APU off.
  for (int command : {kGlc1, kGlc2, kApc, kChg1, kChg2}) click(command);
  click(kExternalPower);
  click(kExternalConnect);
  click(kApuOff);
  frames(20);
  {
    SCOPED_TRACE("engines running\n" + lists());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINES_RUNNING);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
    EXPECT_EQ(ELEC_Gen1Available, 1);
    EXPECT_EQ(ELEC_Gen2Available, 1);
    EXPECT_NE(ELEC_AcPowerOnline, 0);
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
    EXPECT_TRUE(memo(u" PARK BRAKE SET"));
    EXPECT_FALSE(memo(u" EXT POWER CONNECTED"));
    EXPECT_FALSE(memo(u" APU AVAILABLE"));
  }

  // --- Taxi: lights, seat belts, the brake released, flaps to the take-off setting, the take-off
  // configuration test.
  click(kTaxiLight);
  click(kSeatBelts);
  aircraft().parkingBrake(false);
  bench().host().PressKeyEvent(simhost::kKeyFlapsIncrement, 0);
  frames(60);
  for (int i = 0; i < 180; ++i) {  // ten seconds at 15 kt to the holding point
    aircraft().groundSpeed(15).ias(15);
    frames(1);
  }
  aircraft().groundSpeed(0).ias(0);
  {
    // Taxiing with the probes still cold: the caution asks for their heat.
    SCOPED_TRACE("probe heat off\n" + lists());
    EXPECT_TRUE(AlertActive(u" PITOT HEAT NOT ON"));
  }
  for (int command : kProbeHeat) click(command);
  // The probes' heat is read every 16th update: the caution goes at the next reading.
  EXPECT_TRUE(runUntil([] { return !AlertActive(u" PITOT HEAT NOT ON"); }, 17));
  click(kTakeoffConfigTest);
  frames(2);
  {
    SCOPED_TRACE("taxi\n" + lists());
    EXPECT_TRUE(memo(u" T-O CONFIG NORM"));
    EXPECT_TRUE(memo(u" SEAT BELT ON"));
    EXPECT_FALSE(memo(u" PARK BRAKE SET"));
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
  }

  // --- Take-off from 09R: lined up, strobes and landing lights, flight directors, TOGA; the host
  // rolls the aircraft along the runway as the thrust builds.
  aircraft().at(51.4648, -0.4823).heading(90).track(90);
  for (int command : {kStrobe, kLandingLeft, kLandingRight, kFd1, kFd2}) click(command);
  for (int command : kFacSwitches) click(command);
  ASSERT_EQ(AFCAS_AltSel, 10000);
  SystemsBench::forgetSounds();
  const uint64_t gearUpKeys = bench().host().KeyEventCount(simhost::kKeyGearUp);
  click(kToga);
  for (int e = 0; e < 2; ++e) aircraft().engineN1(e, 92.0).engineThrust(e, 19000).engineFuelFlowPph(e, 5200);
  aircraft().throttleLevers(16383, 16383);
  frames(5);
  {
    SCOPED_TRACE("take-off thrust\n" + lists());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_TAKEOFF_POWER);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_INITIAL_CLIMB);
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
    EXPECT_EQ(plays(kTakeoffThrustCallout), 1);
  }
  rollTo(85);
  {
    SCOPED_TRACE("80 kt");
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_TAKEOFF_ROLL_80KT);
    EXPECT_TRUE(runUntil([] { return plays(kEightyKnotsCallout) == 1; }, 100));
  }
  rollTo(140);
  EXPECT_TRUE(runUntil([] { return CALL_FoState == 15; }, 400));
  {
    SCOPED_TRACE("V1, rotate, V2");
    EXPECT_EQ(plays(kV1Callout), 1);
    EXPECT_EQ(plays(kRotateCallout), 1);
    EXPECT_EQ(plays(kV2Callout), 1);
  }
  // Lift-off and the climb out at 3000 ft/min, accelerating to 180 kt: positive climb, the gear
  // raised, then the flaps.
  climbTo(1600, 3000, 180);
  {
    SCOPED_TRACE("after take-off\n" + lists());
    EXPECT_EQ(plays(kGearUpCallout), 1);
    // The first officer's key moves the handle up; the gear logic follows it with its own.
    EXPECT_GT(bench().host().KeyEventCount(simhost::kKeyGearUp), gearUpKeys);
    frames(simhost::kGearTravelFrames + 2);
    EXPECT_EQ(aircraft().gearHandlePosition(), 0.0);
    EXPECT_EQ(aircraft().gearLegPosition(1), 0.0);
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CLIMB);
    // Above 750 ft and at the safety speed the first officer calls and moves the flaps up.
    EXPECT_EQ(plays(kFlapsUpCallout), 1);
    EXPECT_EQ(HYDR_FlapLever, 0);
  }

  // --- The climb: autopilot 1 in NAV and PROF, the flight model flying.
  click(kAp1);
  click(kNav);
  click(kProf);
  frames(2);
  {
    SCOPED_TRACE("autopilot engaged\n" + fma());
    EXPECT_EQ(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1");
    EXPECT_EQ(AFCAS_FmaText(FMA_LATERAL_ACTIVE), u" NAV");
    EXPECT_EQ(AFCAS_VerticalArmedMonitor, AFCAS_VERT_MONITOR_PROF);
    EXPECT_EQ(AFCAS_FmaText(FMA_THRUST_ARMED), u" CLB");
  }
  startFlightModel();
  // Above the thrust-reduction altitude the armed PROF engages: the profile climb.
  fly([] { return false; }, 18);
  {
    SCOPED_TRACE("PROF climb\n" + fma());
    EXPECT_EQ(AFCAS_VerticalMode, kProfileClimb);
    EXPECT_EQ(AFCAS_VerticalArmedMonitor, AFCAS_VERT_MONITOR_NONE);
  }
  // The autopilot flies the climb to the selected FL100, captures it and holds it: the FMS cruises.
  ASSERT_TRUE(fly([] { return AFCAS_FmaText(FMA_VERTICAL_ACTIVE) == u" ALT~"; }, 18 * 300)) << fma();
  ASSERT_TRUE(fly([] { return FMS_FlightPhase == FMS_PHASE_CRUISE; }, 18 * 120)) << fma();
  fly([] { return false; }, 18 * 30);
  {
    // Level, in the altitude hold.
    SCOPED_TRACE("cruise\n" + fma() + lists());
    EXPECT_NEAR(model_->state().altitudeFt, 10000, 60);
    EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ACTIVE), u" ALT");
    EXPECT_NEAR(model_->state().verticalSpeedFpm, 0, 300);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CRUISE);
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
    EXPECT_EQ(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1");
    EXPECT_EQ(AFCAS_FmaText(FMA_LATERAL_ACTIVE), u" NAV");
    EXPECT_EQ(AFCAS_FmaText(FMA_AUTOTHROTTLE), u"AT");
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
  }

  // --- A save and a load of the panel state in cruise: every block reads back what it held,
  // the pilot sees the same pages and lists, and the flight goes on.
  keys({"FPLAN"});
  const std::vector<std::string> screenBefore = bench().cduScreen();
  const std::string listsBefore = lists();
  ASSERT_EQ(STATE_Save(u"CRUISE.dat"), 1);
  const std::string saved = readRootFile("Meridane/Varkel/CRUISE.dat");
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(STATE_Load(u"CRUISE.dat", true), 1);
  ASSERT_EQ(STATE_Save(u"RELOADED.dat"), 1);
  EXPECT_EQ(BlocksDiffering(saved, readRootFile("Meridane/Varkel/RELOADED.dat")), "");
  frames(1);
  {
    SCOPED_TRACE("save and load in cruise");
    EXPECT_EQ(bench().cduScreen(), screenBefore);
    EXPECT_EQ(lists(), listsBefore);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CRUISE);
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
    EXPECT_EQ(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1");
  }
  fly([] { return false; }, 18 * 20);
  EXPECT_NEAR(model_->state().altitudeFt, 10000, 60);
  EXPECT_NEAR(model_->state().verticalSpeedFpm, 0, 300);
  // --- The top of descent: the host's slew takes the aircraft along the route to 4.6 NM before the
  // predicted top of descent on the leg to ABBOT; flying on, the FMS passes it and descends.
  {
    const NavRecord& topOfDescent = NAV_Records[FPLN_Primary.Legs[258].Nav];
    const double tdLat = topOfDescent.Lat / 1e6, tdLon = topOfDescent.Lon / 1e6;
    constexpr double kInbound = 296.6 * 3.14159265358979 / 180.0;  // CLN to ABBOT
    simhost::FlightState slewed = model_->state();
    slewed.latDeg = tdLat - 4.6 / 60.0 * std::cos(kInbound);
    slewed.lonDeg = tdLon - 4.6 / 60.0 * std::sin(kInbound) / std::cos(tdLat * 3.14159265358979 / 180.0);
    slewed.headingDeg = 296.6;
    model_->reset(slewed);
    fly([] { return false; }, 18 * 5);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_CRUISE);
    ASSERT_TRUE(fly([] { return FMS_FlightPhase == FMS_PHASE_DESCENT; }, 18 * 60)) << FMS_FlightPhase;
    SCOPED_TRACE("top of descent\n" + fma());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
    EXPECT_EQ(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1");
  }
  // --- The descent: cleared direct to ABBOT and down to 3000 ft, the crew sends the FMS direct to
  // ABBOT, lowers the FCU altitude and pushes PROF: the profile descent.
  keys({"DIR TO"});
  {
    int row = -1;
    for (int page = 0; page < 8 && row < 0; ++page) {
      for (int r = 1; r < 6 && row < 0; ++r) {
        if (line(2 * r + 2).rfind("ABBOT", 0) == 0) row = r;
      }
      if (row < 0) keys({"SLEW FORWARD"});
    }
    ASSERT_GE(row, 0) << screenText();
    bench().pressCduKey("L" + std::to_string(row + 1));
  }
  ASSERT_EQ(fplnpages::Utf8Ident(NAV_Records[FPLN_Primary.Legs[FPLN_Primary.ActiveLeg].Nav].Ident), "ABBOT");
  for (int i = 0; i < 7; ++i) click(kAltKnobDown, systest::kRightClick);
  ASSERT_EQ(AFCAS_AltSel, 3000);
  click(kProf);
  {
    // PROF engages the descent on the profile; the autopilot flies it down toward ABBOT's 8000 ft.
    ASSERT_TRUE(fly([] { return AFCAS_FmaText(FMA_VERTICAL_ACTIVE) == u"  DES"; }, 18 * 30)) << fma();
    SCOPED_TRACE("PROF descent\n" + fma());
    EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ARMED), u"  ALT");
    EXPECT_EQ(AFCAS_FmaText(FMA_LATERAL_ACTIVE), u" NAV");
    ASSERT_TRUE(fly([this] { return model_->state().altitudeFt < 9600; }, 18 * 120)) << fma();
    EXPECT_LT(model_->state().verticalSpeedFpm, -1000);
    EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ACTIVE), u"  DES");
    EXPECT_EQ(fplnpages::Utf8Ident(NAV_Records[FPLN_Primary.Legs[FPLN_Primary.ActiveLeg].Nav].Ident), "ABBOT");
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_DESCENT);
  }
  // --- Vectors onto the ILS 22: the host's slew puts the aircraft 12 NM out, 2 NM south-east of
  // the localizer on a 30-degree intercept at 3000 ft and 170 kt; the crew holds heading,
  // altitude and speed, tunes the ILS (110.50, course 222), selects APP and arms LAND.
  constexpr double kRunwayLat = 51.8950, kRunwayLon = 0.2522, kStansted = 348;
  constexpr double kRadians = 3.14159265358979 / 180.0;
  {
    auto along = [](double lat, double lon, double courseDeg, double nm) {
      return std::pair<double, double>{lat + nm / 60.0 * std::cos(courseDeg * kRadians),
                                       lon + nm / 60.0 * std::sin(courseDeg * kRadians) / std::cos(lat * kRadians)};
    };
    const auto out = along(kRunwayLat, kRunwayLon, 42.0, 12.0);
    const auto start = along(out.first, out.second, 132.0, 2.0);
    simhost::FlightState slewed = simhost::LevelCruise();
    slewed.latDeg = start.first;
    slewed.lonDeg = start.second;
    slewed.altitudeFt = 3000;
    slewed.tasKt = 170.0 * 170.0 / simhost::IndicatedFromTrue(170.0, 3000.0);
    slewed.headingDeg = 252;
    slewed.pitchDeg = -6.0;
    slewed.throttle = 6800;
    slewed.n1Percent = 53;
    aircraft().groundElevationFt(kStansted);
    model_->reset(slewed);
    fly([] { return false; }, 4);
  }
  click(kHdgButton);
  click(kAltButton);
  click(kSpdButton);
  for (int i = 0; i < 2; ++i) click(kIlsFreqUp, systest::kRightClick);  // 110.10
  for (int i = 0; i < 4; ++i) click(kIlsFreqUp);                        // 110.15, 110.30, 110.35, 110.50
  while (VOR_Receivers[kVorIlsReceiver].Course / 10 != 22) click(kIlsCourseUp, systest::kRightClick);
  while (VOR_Receivers[kVorIlsReceiver].Course != 222) click(kIlsCourseUp);
  click(kEfisAppVor);
  click(kLandButton);
  fly([] { return false; }, 18);
  {
    SCOPED_TRACE("LAND armed\n" + fma());
    EXPECT_EQ(VOR_Receivers[kVorIlsReceiver].ActiveFreq, 0x1050u);
    EXPECT_NE(VOR_Receivers[kVorIlsReceiver].ToFrom, 0);
    EXPECT_EQ(AFCAS_FmaText(FMA_LATERAL_ARMED), u" LOC");
  }
  // The localizer captured from the intercept heading, then the glide slope from below.
  ASSERT_TRUE(fly([] { return AFCAS_FmaText(FMA_LATERAL_ACTIVE) == u" LOC"; }, 18 * 120)) << fma();
  {
    SCOPED_TRACE("localizer captured\n" + fma());
    EXPECT_EQ(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1");
    EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ACTIVE), u" ALT");
    EXPECT_NEAR(model_->state().altitudeFt, 3000, 150);
  }
  ASSERT_TRUE(fly([] { return AFCAS_FmaText(FMA_VERTICAL_ACTIVE) == u"  G/S"; }, 18 * 120)) << fma();
  // Established on the ILS, the first flaps: the FMS goes to its approach phase.
  bench().host().PressKeyEvent(simhost::kKeyFlapsIncrement, 0);
  ASSERT_TRUE(fly([] { return FMS_FlightPhase == FMS_PHASE_APPROACH; }, 18 * 5)) << FMS_FlightPhase;
  auto milesOut = [this] {
    const double north = (model_->state().latDeg - kRunwayLat) * 60.0;
    const double east = (model_->state().lonDeg - kRunwayLon) * 60.0 * std::cos(kRunwayLat * kRadians);
    return std::hypot(north, east);
  };
  ASSERT_TRUE(fly([&] { return milesOut() < 7.0; }, 18 * 180)) << milesOut();
  {
    // On the localizer and the glide slope, the autopilot flying.
    SCOPED_TRACE("ILS 22 at 7 NM\n" + fma() + lists());
    const NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
    EXPECT_EQ(AFCAS_FmaText(FMA_LATERAL_ACTIVE), u" LOC");
    EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ACTIVE), u"  G/S");
    EXPECT_LT(std::fabs(ils.Deviation), 20.0f);
    EXPECT_LT(std::fabs(ils.GlideSlope), 30.0f);
    EXPECT_NEAR(model_->state().altitudeFt, kStansted + 7.0 * 318.0, 300);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_APPROACH);
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ABOVE_1000FT);
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
  }
  // --- The final: the approach speed, 135 kt, selected on the knob; the autopilot off with the
  // disconnect bar; the host's script flies the aircraft down the 3 degree path to runway 22
  // (348 ft), the gear down at 3 NM.
  for (int i = 0; i < 100 && AFCAS_IasTarget > 135; ++i) click(kSpdKnobDown);
  ASSERT_EQ(AFCAS_IasTarget, 135);
  const double finalMiles = milesOut();
  click(kDisconnectBar);
  click(kDisconnectBar, kLeftRelease);
  click(kAtsButton, systest::kRightClick);
  frames(2);
  model_.reset();
  EXPECT_NE(AFCAS_FmaText(FMA_ENGAGEMENT), u"AP1") << fma();
  EXPECT_EQ(AFCAS_FmaText(FMA_SPEED_ACTIVE), u" MAN") << fma();  // the autothrottle off too
  aircraft().heading(222).track(222).ias(160);
  bench().host().PressKeyEvent(simhost::kKeyFlapsIncrement, 0);
  frames(40);
  // The landing flaps at 6 nm. The first officer, his actions on, puts the gear down on the
  // approach by the gear key, so that by 2.7 nm it is down and no gear warning has been raised.
  const uint64_t gearDownKeys = bench().host().KeyEventCount(simhost::kKeyGearDown);
  bool below1000Seen = false;
  bool gearWarningSeen = false;
  bool gearDownByFirstOfficer = false;
  for (double miles = finalMiles; miles > 0.3; miles -= 0.3) {
    const double height = miles * 318.0;
    aircraft()
        .at(kRunwayLat + miles / 60.0 * std::cos(42 * kRadians),
            kRunwayLon + miles / 60.0 * std::sin(42 * kRadians) / std::cos(kRunwayLat * kRadians))
        .altitudeFt(kStansted + height)
        .ias(135)
        .tas(140)
        .groundSpeed(140)
        .verticalSpeedFpm(-750);
    frames(18);
    below1000Seen |= FWS_FlightPhase == FWS_PHASE_BELOW_1000FT;
    gearWarningSeen |= AlertActive(u" LG NOT DOWN");
    if (std::fabs(miles - 6.0) < 0.15) bench().host().PressKeyEvent(simhost::kKeyFlapsIncrement, 0);
    if (std::fabs(miles - 4.5) < 0.15) {
      SCOPED_TRACE("landing flaps above 1000 ft, the gear up\n" + lists());
      EXPECT_FALSE(AlertActive(u" LG NOT DOWN"));
    }
    if (std::fabs(miles - 2.7) < 0.15) {
      gearDownByFirstOfficer = bench().host().KeyEventCount(simhost::kKeyGearDown) > gearDownKeys &&
                               LGS_GearDownLocked == 1;
    }
  }
  {
    SCOPED_TRACE("short final\n" + lists());
    EXPECT_TRUE(below1000Seen);
    EXPECT_TRUE(gearDownByFirstOfficer);
    EXPECT_FALSE(gearWarningSeen);
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BELOW_400FT);
    EXPECT_EQ(LGS_GearDownLocked, 1);
    EXPECT_EQ(FWS_ActiveAlertCount, 0);
  }

  // --- Touchdown, the roll-out to taxi speed.
  aircraft().onGround(true).altitudeFt(kStansted).verticalSpeedFpm(0).attitude(0, 0).throttleLevers(0, 0);
  for (int e = 0; e < 2; ++e) aircraft().engineN1(e, 22.4).engineThrust(e, 1200).engineFuelFlowPph(e, 1450);
  frames(5);
  {
    SCOPED_TRACE("touchdown\n" + lists());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_LANDING_ROLL);
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_LANDED);
    EXPECT_FALSE(AlertActive(u" LG NOT DOWN"));
  }
  for (double speed = 135; speed > 10; speed -= 0.5) {
    aircraft().ias(speed).groundSpeed(speed).tas(speed);
    frames(1);
  }
  {
    SCOPED_TRACE("rolled out\n" + lists());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_BELOW_80KT_GROUND);
  }

  // --- At the stand: parking brake, ground power, the engines shut down.
  aircraft().ias(0).groundSpeed(0).tas(0).parkingBrake(true);
  bench().groundPower();
  for (int e = 0; e < 2; ++e) {
    aircraft().engineFuelValve(e, false).engineN1(e, 0).engineN2(e, 0).engineFuelFlowPph(e, 0).engineThrust(e, 0);
    aircraft().engineOilPressurePsi(e, 0);
  }
  frames(20);
  {
    SCOPED_TRACE("shut down\n" + lists());
    EXPECT_EQ(FWS_FlightPhase, FWS_PHASE_ENGINE_SHUTDOWN);
    EXPECT_NE(ELEC_AcPowerOnline, 0);
    EXPECT_TRUE(memo(u" PARK BRAKE SET"));
    // The FMS is ready for the next flight.
    EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
  }
}

}  // namespace

namespace {

// The sample flight as `make flight` flies it: data/host/panel/flight.script on the sample host
// folder (the build's, with its sounds, fonts and navigation data), the flight model flying from
// the first frame. The test watches every frame as the crew would and checks the flight's
// outcome: the warning system's phases from the gate to the shut-down in their order, the FMS's
// phases, every first officer's flow in its place (none of the after-landing flow before the
// landing), the take-off flown on the model's wheels and wings, the alerts raised on the way
// cleared again, and nothing left on the alert list at the end.
class FlightScript : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("skarn_flight_script_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::copy(SKARN_HOST_ROOT, root_, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/panel/flight.script",
                               root_ / "flight.script");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::filesystem::path root_;
};

// The flows of the first officer (his states) this flight calls for. (His climb-thrust reminder
// is not among them: PROF takes the climb rating by itself at the thrust-reduction altitude.)
struct Flow {
  int32_t state;
  const char* name;
};
constexpr Flow kFlows[] = {
    {44, "taxi flow"},
    {46, "take-off configuration normal"},
    {15, "positive climb: gear up"},
    {16, "flaps up"},
    {45, "transition altitude: STD"},
    {40, "below FL100: landing lights"},
    {35, "gear down on the approach"},
    {36, "lift dumpers armed"},
    {47, "after landing"},
};

// What the crew sees of the sample flight, frame by frame: the phases, the first officer's
// states, the alerts raised, the lift-off and touchdown, and what he did too early.
struct FlightWatch {
  explicit FlightWatch(simhost::Bench& bench) : bench(bench) {}
  bool onGround() const { return bench.host().Token(60) != 0.0; }
  double ias() const { return bench.host().Token(61); }

  void operator()(int64_t frame) {
    if (frame == 1) onGroundAtFrame1 = onGround();
    const auto fws = static_cast<int32_t>(FWS_FlightPhase);
    if (fwsPhases.empty() || fwsPhases.back() != fws) fwsPhases.push_back(fws);
    if (fmsPhases.empty() || fmsPhases.back() != FMS_FlightPhase) fmsPhases.push_back(FMS_FlightPhase);
    if (foStates.empty() || foStates.back() != CALL_FoState) foStates.push_back(CALL_FoState);
    gearDownSeen |= LGS_GearDownLocked != 0;
    for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
      const std::string text = gfx::ToUtf8(FWS_ActiveAlerts[static_cast<size_t>(i)]->text);
      if (gearDownSeen && text == " LG NOT DOWN" && lgNotDownAfterGearDown.empty()) {
        lgNotDownAfterGearDown = "at frame " + std::to_string(frame);
      }
      if (std::find(alertsSeen.begin(), alertsSeen.end(), text) == alertsSeen.end()) {
        alertsSeen.push_back(text);
        alertFrames.push_back(frame);
      }
    }
    if (!airborne && !onGround() && liftOffFrame == 0) {
      airborne = true;
      liftOffFrame = frame;
      liftOffKt = ias();
      airborneBeforeVr = liftOffKt < 130.0;
    }
    if (airborne && onGround()) {
      airborne = false;
      touchdownFrame = frame;
    }
    const bool takingOff = FWS_FlightPhase == FWS_PHASE_TAKEOFF_POWER || FWS_FlightPhase == FWS_PHASE_TAKEOFF_ROLL_80KT;
    if (liftOffFrame == 0 && early.empty()) {
      if (CALL_FoState == 47) early = "the after-landing flow";
      if (takingOff && HYDR_ControlLock != 0) early = "the control lock engaged";
      if (takingOff && HYDR_FlapLever == 0) early = "the flaps up";
      if (takingOff && LGS_GearDownLocked == 0) early = "the gear not down";
      if (!early.empty()) early += " at frame " + std::to_string(frame);
    }
    if (airborne) {
      highestFt = std::max(highestFt, bench.host().Token(73) * 3.28095);
      gearUpInTheAir |= bench.aircraft().gearLegPosition(1) == 0.0;
    }
  }

  std::string AlertsSeen() const {
    std::string seen;
    for (size_t i = 0; i < alertsSeen.size(); ++i) seen += alertsSeen[i] + " at frame " + std::to_string(alertFrames[i]) + "\n";
    return seen;
  }

  simhost::Bench& bench;
  std::vector<int32_t> fwsPhases, fmsPhases, foStates;
  std::vector<std::string> alertsSeen;
  std::vector<int64_t> alertFrames;  // where each was first raised
  bool gearDownSeen = false;
  std::string lgNotDownAfterGearDown;  // the gear warning once the parked aircraft stood on its gear
  std::string early;  // what the first officer did on the ground before the take-off that belongs later
  bool airborneBeforeVr = false, onGroundAtFrame1 = false, gearUpInTheAir = false;
  double liftOffKt = 0.0, highestFt = 0.0;
  int64_t liftOffFrame = 0, touchdownFrame = 0;
  bool airborne = false;
};

bool ContainsInOrder(const std::vector<int32_t>& seen, std::initializer_list<int32_t> wanted) {
  auto at = seen.begin();
  for (int32_t w : wanted) {
    at = std::find(at, seen.end(), w);
    if (at == seen.end()) return false;
  }
  return true;
}

std::string List(const std::vector<int32_t>& values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + " ";
  return text;
}

bool Reached(const std::vector<int32_t>& states, int32_t state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Flies the first `frames` frames of the sample script on a bench whose displays are not drawn
// (the test reads none of them), a watch looking on after every frame, then hands both to `afterFlight`.
void FlySampleScript(const std::filesystem::path& root, int64_t frames,
                     const std::function<void(simhost::Bench&, FlightWatch&)>& afterFlight) {
  std::vector<simhost::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(simhost::ReadScript(root / "flight.script", actions, error)) << error;
  simhost::BenchOptions options;
  options.root = root;
  options.panelFile = root / "panel" / "panel.cfg";
  simhost::Bench bench(options);
  bench.withoutDisplays().start();
  FlightWatch watch(bench);
  simhost::RunScripted(bench.host(), actions, frames, nullptr, false, {}, [&watch](int64_t frame) { watch(frame); });
  afterFlight(bench, watch);
}

// The whole flight: long, so the release build flies it.
TEST_F(FlightScript, TheSampleFlightFliesFromTheGateToTheShutDown) {
  FlySampleScript(root_, 5450, [](simhost::Bench&, FlightWatch& w) {
    // Standing on its wheels from the first frame; the take-off flown by the model, rotated at VR.
    EXPECT_TRUE(w.onGroundAtFrame1);
    ASSERT_GT(w.liftOffFrame, 0);
    EXPECT_FALSE(w.airborneBeforeVr) << w.liftOffKt;
    EXPECT_LT(w.liftOffKt, 175.0);
    EXPECT_GT(w.touchdownFrame, w.liftOffFrame);
    EXPECT_NEAR(w.highestFt, 10000.0, 500.0);  // the climb's slews leave it climbing fast below FL100
    EXPECT_TRUE(w.gearUpInTheAir);
    // The warning system's phases from the gate to the shut-down, in order.
    EXPECT_TRUE(ContainsInOrder(w.fwsPhases, {FWS_PHASE_BEFORE_START, FWS_PHASE_ENGINES_RUNNING, FWS_PHASE_TAKEOFF_POWER,
                                              FWS_PHASE_TAKEOFF_ROLL_80KT, FWS_PHASE_UP_TO_400FT, FWS_PHASE_UP_TO_1000FT,
                                              FWS_PHASE_ABOVE_1000FT, FWS_PHASE_BELOW_1000FT, FWS_PHASE_BELOW_400FT,
                                              FWS_PHASE_LANDING_ROLL, FWS_PHASE_BELOW_80KT_GROUND,
                                              FWS_PHASE_ENGINE_SHUTDOWN}))
        << List(w.fwsPhases);
    // The FMS from the preflight to the landing and ready for the next flight. (The script leaves
    // the cruise by LVL/CHG before the top of descent, so the FMS does not pass through its descent.)
    EXPECT_TRUE(ContainsInOrder(w.fmsPhases, {FMS_PHASE_PREFLIGHT, FMS_PHASE_TAKEOFF, FMS_PHASE_INITIAL_CLIMB,
                                              FMS_PHASE_CLIMB, FMS_PHASE_CRUISE, FMS_PHASE_LANDED, FMS_PHASE_PREFLIGHT}))
        << List(w.fmsPhases);
    // Every flow of the first officer, and none of the air's or the landing's before the lift-off.
    for (const Flow& flow : kFlows) {
      EXPECT_TRUE(Reached(w.foStates, flow.state))
          << "the first officer's " << flow.name << " is missing; his states: " << List(w.foStates);
    }
    EXPECT_EQ(w.early, "");
    // The alerts of the way were cleared: at the stand the list is empty, no warning left.
    SCOPED_TRACE("alerts seen on the way:\n" + w.AlertsSeen());
    EXPECT_EQ(w.lgNotDownAfterGearDown, "");
    std::string left;
    for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) left += gfx::ToUtf8(FWS_ActiveAlerts[static_cast<size_t>(i)]->text) + "\n";
    EXPECT_EQ(left, "");
    EXPECT_EQ(FWS_LevelCounts[kAlertLevelWarning - 1], 0);
    // The lift dumpers stowed again after the landing.
    std::string memos;
    for (int32_t i = 0; i < FWS_MemoCount; ++i) memos += gfx::ToUtf8(FWS_Memos[static_cast<size_t>(i)]) + "\n";
    EXPECT_EQ(memos.find("LIFT DUMPER OUT"), std::string::npos) << memos;
  });
}

// The same flight from the gate to the climb-out above 1000 ft with the flaps up: short enough for the sanitized
// build, so that the flight's code runs under the sanitizers too.
class FlightScriptTakeOff : public FlightScript {};

TEST_F(FlightScriptTakeOff, TheSampleFlightTakesOffAndClimbsAway) {
  FlySampleScript(root_, 2800, [](simhost::Bench&, FlightWatch& w) {
    EXPECT_TRUE(w.onGroundAtFrame1);
    ASSERT_GT(w.liftOffFrame, 0);
    EXPECT_FALSE(w.airborneBeforeVr) << w.liftOffKt;
    EXPECT_LT(w.liftOffKt, 175.0);
    EXPECT_EQ(w.touchdownFrame, 0);
    EXPECT_TRUE(w.gearUpInTheAir);
    EXPECT_TRUE(ContainsInOrder(w.fwsPhases, {FWS_PHASE_BEFORE_START, FWS_PHASE_ENGINES_RUNNING, FWS_PHASE_TAKEOFF_POWER,
                                              FWS_PHASE_TAKEOFF_ROLL_80KT, FWS_PHASE_UP_TO_400FT, FWS_PHASE_UP_TO_1000FT,
                                              FWS_PHASE_ABOVE_1000FT}))
        << List(w.fwsPhases);
    EXPECT_TRUE(ContainsInOrder(w.fmsPhases, {FMS_PHASE_PREFLIGHT, FMS_PHASE_TAKEOFF, FMS_PHASE_INITIAL_CLIMB}))
        << List(w.fmsPhases);
    for (int32_t state : {44, 46, 15, 16}) EXPECT_TRUE(Reached(w.foStates, state)) << state << ": " << List(w.foStates);
    EXPECT_EQ(w.early, "");
    SCOPED_TRACE("alerts seen on the way:\n" + w.AlertsSeen());
    EXPECT_EQ(w.lgNotDownAfterGearDown, "");
    EXPECT_EQ(FWS_LevelCounts[kAlertLevelWarning - 1], 0);
  });
}

}  // namespace
