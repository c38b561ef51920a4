// Load-and-trim controls: the worked weights and centres of gravity of both bodies, the
// properties' cutting, refusing and events, the limits' colours, random loads inside every
// limit, and saved loads that keep their weights when the saved tight flag follows them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "config/model/loadcontrol.h"

using namespace quenloft;

namespace {

// A control with a counter on its change event.
struct Bench {
  // The members are initialised in the order they are declared, so random exists before control
  // receives it. The handler is set last, so it counts only events raised after construction. It
  // captures this, so a copied or moved Bench would go on counting into the object it came from.
  explicit Bench(const LoadBody& body) : control(body, random) {
    control.onChange = [this] { ++events; };
  }
  RandomSource random;
  LoadControl control;
  int events = 0;
};

}  // namespace

TEST(LoadControl, WorkedWeightsAndBalanceOfBothBodies) {
  struct Case {
    const LoadBody* body;
    bool defaultLoad;
    int zone5Pax;            // long body only, -1 to keep
    const char* zeroFuelLb;
    const char* zeroFuelKg;
    const char* mac;
    bool macWarning;
  };
  // The rows build on one another: the last is the default long-body load with zone 5 raised from
  // 5 to 10 passengers. Five more people at 185.1864 lb add 925.9 lb, which takes 79054 to 79980,
  // and the balance moves from 25.0% to 26.7%.
  const Case kCases[] = {
      {&kVeskBody, false, -1, "52474", "23802", "36.6%", true},
      {&kZarnBody, false, -1, "54659", "24793", "36.4%", true},
      {&kVeskBody, true, -1, "68707", "31165", "19.2%", false},
      {&kZarnBody, true, -1, "79054", "35859", "25.0%", false},
      {&kZarnBody, true, 10, "79980", "36279", "26.7%", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.body->name) + (c.defaultLoad ? " default" : " empty"));
    Bench bench(*c.body);
    LoadControl& load = bench.control;
    if (c.defaultLoad) load.defaultLoad();
    if (c.zone5Pax >= 0) load.setPax(5, c.zone5Pax);
    load.setUnitLbs(true);
    EXPECT_EQ(load.view().zeroFuel, c.zeroFuelLb);
    EXPECT_EQ(load.view().mac, c.mac);
    // The balance warning is independent of the weight warnings: the empty bodies are light enough
    // for both weight limits checked below, yet their 36.6% and 36.4% lie outside the balance
    // band.
    EXPECT_EQ(load.view().macWarning, c.macWarning);
    EXPECT_FALSE(load.view().zeroFuelWarning);
    EXPECT_FALSE(load.view().totalLoadWarning);
    // No fuel has been given yet, so the take-off weight is the zero-fuel weight alone.
    EXPECT_EQ(load.TakeOffWeight(), load.ZeroFuel());
    float zeroFuelLb = load.ZeroFuel();
    load.setUnitLbs(false);
    EXPECT_EQ(load.view().zeroFuel, c.zeroFuelKg);
    EXPECT_EQ(load.ZeroFuel(), zeroFuelLb);   // the unit changes only what is shown
  }
}

TEST(LoadControl, DefaultLoadClearsTheTightFlagAndSetsTheTablePositions) {
  Bench shortBody(kVeskBody);
  // The flag is set first so that its clearing by defaultLoad can be seen.
  shortBody.control.setCargoCheckTight(true);
  shortBody.control.defaultLoad();
  EXPECT_FALSE(shortBody.control.CargoCheckTight());
  // A hold position runs from 0 to 1000, in thousandths of the hold's full weight, so 512 is a
  // little over half full.
  EXPECT_EQ(shortBody.control.HoldPosition(0), 512);
  EXPECT_EQ(shortBody.control.HoldPosition(1), 360);

  Bench longBody(kZarnBody);
  longBody.control.defaultLoad();
  const int kPositions[] = {465, 279, 671, 373};
  for (int hold = 0; hold < 4; ++hold) EXPECT_EQ(longBody.control.HoldPosition(hold), kPositions[hold]);
  EXPECT_EQ(longBody.control.PaxTotal(), 90);
}

TEST(LoadControl, PaxIsCutToTheSeatsAndShowsTheZonesSeats) {
  Bench bench(kZarnBody);
  LoadControl& load = bench.control;
  // Too many passengers are not an error: 40 is cut to the 12 seats of zone 0 and the call still
  // returns true.
  EXPECT_TRUE(load.setPax(0, 40));
  EXPECT_EQ(load.Pax(0), 12);
  for (int seat = 0; seat < 12; ++seat) EXPECT_TRUE(load.view().seatTaken[seat]) << seat;
  // Seat numbers run on through the body, so index 12 is the first seat behind zone 0 and must
  // stay free.
  EXPECT_FALSE(load.view().seatTaken[12]);
  EXPECT_EQ(bench.events, 1);

  // The same count again: no event, but the zone is refreshed.
  EXPECT_TRUE(load.setPax(0, 12));
  EXPECT_EQ(bench.events, 1);

  EXPECT_TRUE(load.setPax(3, 2));
  // The seats of zone 3 start at index 57 and fill from the lowest index, so two passengers take
  // 57 and 58.
  EXPECT_TRUE(load.view().seatTaken[57] && load.view().seatTaken[58]);
  EXPECT_FALSE(load.view().seatTaken[59]);
  EXPECT_EQ(load.PaxTotal(), 14);
  EXPECT_EQ(load.view().paxTotal, "14");

  EXPECT_TRUE(load.setPax(0, 0));
  for (int seat = 0; seat < 12; ++seat) EXPECT_FALSE(load.view().seatTaken[seat]) << seat;

  // Refused: nothing changes, no event.
  int events = bench.events;
  // A zone outside 0 to 5 or a negative count is refused with false, unlike a count that is too
  // high, which is cut.
  EXPECT_FALSE(load.setPax(6, 1));
  EXPECT_FALSE(load.setPax(-1, 1));
  EXPECT_FALSE(load.setPax(3, -1));
  EXPECT_EQ(load.Pax(3), 2);
  EXPECT_EQ(bench.events, events);

  // A real count rounds halves to even: 1851.864 / 185.1864 = 10, 2.5 -> 2, 3.5 -> 4.
  EXPECT_TRUE(load.setPaxReal(1, 1851.864f / kPersonWeightLb));
  EXPECT_EQ(load.Pax(1), 10);
  EXPECT_TRUE(load.setPaxReal(1, 2.5f));
  EXPECT_EQ(load.Pax(1), 2);
  EXPECT_TRUE(load.setPaxReal(1, 3.5f));
  EXPECT_EQ(load.Pax(1), 4);
}

TEST(LoadControl, CargoSetsThePositionAndReadsBackItsWeight) {
  Bench longBody(kZarnBody);
  LoadControl& load = longBody.control;
  // 10000 lb is more than the hold takes, so the position stops at 1000 and the weight reads back
  // as the full 4409.2 lb.
  EXPECT_TRUE(load.setCargo(0, 10000.0f));
  EXPECT_EQ(load.HoldPosition(0), 1000);
  EXPECT_FLOAT_EQ(load.Cargo(0), 4409.2f);
  int events = longBody.events;
  // The flag swaps the full weight of the hold, from 4409.2 lb to 2733.704 lb here. The position
  // stays, so the same full bar now stands for less cargo.
  load.setCargoCheckTight(true);
  EXPECT_EQ(longBody.events, events + 1);
  EXPECT_EQ(load.HoldPosition(0), 1000);
  EXPECT_FLOAT_EQ(load.Cargo(0), 2733.704f);
  load.setCargoCheckTight(true);   // already set: nothing
  EXPECT_EQ(longBody.events, events + 1);

  Bench shortBody(kVeskBody);
  // The weight is stored as a whole position, so it reads back slightly changed. The full weight
  // here is about 3829.4 lb: 1000 lb gives 261.1, rounded to 261, and 261 thousandths give
  // 999.4709 lb.
  EXPECT_TRUE(shortBody.control.setCargo(1, 1000.0f));
  EXPECT_EQ(shortBody.control.HoldPosition(1), 261);
  EXPECT_FLOAT_EQ(shortBody.control.Cargo(1), 999.4709f);
  shortBody.control.setUnitLbs(true);
  EXPECT_EQ(shortBody.control.view().holdWeight[1], "999.5");
  EXPECT_TRUE(shortBody.control.moveHold(0, 500));
  EXPECT_FLOAT_EQ(shortBody.control.view().holdFillPercent[0], 50.0f);

  EXPECT_FALSE(shortBody.control.setCargo(2, 100.0f));
  EXPECT_FALSE(shortBody.control.setCargo(0, -1.0f));
  // A position above 1000 is refused, while setCargo cuts a weight that is too high. The refused
  // call leaves the 500 set before.
  EXPECT_FALSE(shortBody.control.moveHold(0, 1001));
  EXPECT_EQ(shortBody.control.HoldPosition(0), 500);
}

TEST(LoadControl, LimitsAreNormalWhenEqualAndWarnWhenPassed) {
  Bench bench(kZarnBody);
  LoadControl& load = bench.control;
  load.defaultLoad();
  load.setFuelLoad(load.MaxFuelLoad());
  EXPECT_FALSE(load.view().fuelLoadWarning);
  EXPECT_FALSE(load.view().totalLoadWarning);
  // One pound more passes both limits together, so MaxFuelLoad is the room the current load leaves
  // under the total limit as well as a limit of its own.
  load.setFuelLoad(load.MaxFuelLoad() + 1.0f);
  EXPECT_TRUE(load.view().fuelLoadWarning);
  EXPECT_TRUE(load.view().totalLoadWarning);

  // A negative fuel load is taken as it is.
  load.setUnitLbs(true);
  load.setFuelLoad(-500.0f);
  EXPECT_EQ(load.view().fuelLoad, "-500");
  EXPECT_FALSE(load.view().fuelLoadWarning);
  // The negative fuel goes into the sum as it stands: 79054 - 500 = 78554.
  EXPECT_EQ(load.view().totalLoad, "78554");

  // Landing weight = zero-fuel weight + landing fuel; trip fuel shown as given.
  load.setLandingFuel(4000.0f);
  load.setTripFuel(3000.4f);
  EXPECT_EQ(load.view().landing, "83054");
  EXPECT_EQ(load.view().tripFuel, "3000");

  // Limits shown in both units: 97994.48 lb is 44450 kg.
  EXPECT_EQ(load.view().maxTakeoff, "97994");
  load.setUnitLbs(false);
  EXPECT_EQ(load.view().maxTakeoff, "44450");
  EXPECT_EQ(load.view().maxZerofuel, "36740");
}

TEST(LoadControl, ZeroFuelAboveItsLimitIsColouredAndFuelCapacityShownNotBelowZero) {
  Bench bench(kZarnBody);
  LoadControl& load = bench.control;
  // A zone with fewer than 25 seats is cut to its seats, as zone 0 is to 12.
  for (int zone = 0; zone < 6; ++zone) load.setPax(zone, 25);
  for (int hold = 0; hold < 4; ++hold) load.moveHold(hold, 1000);
  EXPECT_GT(load.ZeroFuel(), kZarnBody.maxZeroFuelLb);
  EXPECT_TRUE(load.view().zeroFuelWarning);
  EXPECT_GT(load.MaxFuelLoad(), 0.0f);
}

TEST(LoadControl, RandomLoadsStayInsideEveryLimit) {
  struct Bounds {
    const LoadBody* body;
    // The fewest passengers a random load may put in each zone. The short body has four zones, so
    // its last two entries stay 0 and are not read.
    int lowest[6];
  };
  const Bounds kBounds[] = {{&kVeskBody, {4, 6, 7, 5}}, {&kZarnBody, {3, 6, 7, 7, 4, 3}}};
  for (const Bounds& b : kBounds) {
    SCOPED_TRACE(b.body->name);
    Bench bench(*b.body);
    LoadControl& load = bench.control;
    bool sawTight = false, sawLoose = false;
    // One control serves all the rounds, so each random load also has to replace what the one
    // before it left, the tight flag included. The 300 rounds give both states of the flag ample
    // chance to turn up.
    for (int n = 0; n < 300; ++n) {
      load.randomLoad();
      EXPECT_LE(load.ZeroFuel(), b.body->maxZeroFuelLb);
      EXPECT_GT(load.Mac(), b.body->macLowPercent);
      EXPECT_LT(load.Mac(), b.body->macHighPercent);
      for (int zone = 0; zone < b.body->zones; ++zone) {
        EXPECT_GE(load.Pax(zone), b.lowest[zone]);
        EXPECT_LE(load.Pax(zone), b.body->seats[zone]);
      }
      for (int hold = 0; hold < b.body->holds; ++hold) {
        // Each random load may change the flag, so the full weight is chosen anew in every round.
        float full = load.CargoCheckTight() ? b.body->fullScaleTightLb[hold] : b.body->fullScaleLooseLb[hold];
        EXPECT_LE(load.Cargo(hold), full);
        EXPECT_GE(load.HoldPosition(hold), 0);
        EXPECT_LE(load.HoldPosition(hold), 1000);
      }
      (load.CargoCheckTight() ? sawTight : sawLoose) = true;
    }
    EXPECT_TRUE(sawTight && sawLoose);
  }
}

TEST(LoadControl, RandomLoadsRepeatAfterEveryProgramStart) {
  auto run = [] {
    RandomSource random;   // one generator per program start
    Veskload shortBody(random);
    Zarnload longBody(random);
    std::vector<float> figures;
    // Both bodies draw from the same generator, so the figures depend on the order of the calls as
    // well as on the start. Equal sequences give bit-equal floats, which is why the two runs are
    // compared exactly.
    for (int n = 0; n < 5; ++n) {
      shortBody.randomLoad();
      longBody.randomLoad();
      figures.push_back(shortBody.ZeroFuel());
      figures.push_back(longBody.Mac());
    }
    return figures;
  };
  EXPECT_EQ(run(), run());
}

// Loads written with the tight flag set are read before the saved flag is applied; applying
// it must give back the weights that were read, for every position of every hold.
TEST(LoadControl, SavedTightFlagKeepsTheLoadsThatWereRead) {
  for (const LoadBody* body : {&kVeskBody, &kZarnBody}) {
    for (int hold = 0; hold < body->holds; ++hold) {
      // Steps of 37 give 28 positions, from 0 to 999.
      for (int position = 0; position <= 1000; position += 37) {
        SCOPED_TRACE(std::string(body->name) + " hold " + std::to_string(hold) + " position " +
                     std::to_string(position));
        // The saved weight is in whole pounds. For hold 0 of the long body, position 37 is 101.147
        // lb and is saved as 101.
        float saved = std::nearbyint(position * body->fullScaleTightLb[hold] / 1000.0f);
        Bench bench(*body);
        // A new control starts with the loose scale, where those 101 lb are position 23. Applying
        // the saved flag must turn that into 37, not keep 23 and shrink the weight.
        bench.control.setCargo(hold, saved);
        bench.control.applySavedCargoTight(true);
        EXPECT_TRUE(bench.control.CargoCheckTight());
        EXPECT_EQ(bench.control.HoldPosition(hold), position);
        EXPECT_EQ(std::nearbyint(bench.control.Cargo(hold)), saved);
      }
    }
  }
  // A user's click on the flag keeps the positions and rescales the weights.
  Bench bench(kVeskBody);
  bench.control.setCargo(0, 3664.0f);
  bench.control.setCargoCheckTight(true);
  EXPECT_LT(bench.control.Cargo(0), 3000.0f);
}
