// The stand-in host's scripted traffic, through the traffic-information interface as the module
// calls it: straight lines at 18 frames a second, the user's own object, the list's radius and
// limit, failed reads and names.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/fs.h"
#include "host/bench.h"
#include "platform/traffic_api.h"

using simhost::TrafficWorld;

namespace {

// Wraps the traffic object's method table. Each read looks up the variable and unit ids by name
// again, so a test can pass any pair of names, even ones that do not fit together.
struct Api {
  TrafficObject* object;
  int32_t var(const char* name) const { return object->methods->variableId(object, name); }
  int32_t unit(const char* name) const { return object->methods->unitId(object, name); }
  bool read(uint32_t id, const char* variable, const char* unitName, double& value) const {
    return object->methods->readVariable(object, id, var(variable), unit(unitName), &value, 0) != 0;
  }
};

// The object the module reaches through FS_QueryInterface("ITrafficInfo"), method three.
Api Reach() {
  auto* traffic = static_cast<TrafficInterface*>(FS_QueryInterface(kTrafficInterfaceName));
  EXPECT_NE(traffic, nullptr);
  // This helper returns a value, so gtest's fatal ASSERT macros cannot be used here. The EXPECT
  // records the failure, and the null object lets a caller stop with its own ASSERT before calling
  // through it.
  if (traffic == nullptr) return {nullptr};
  return {traffic->methods->object(traffic, kTrafficInterfaceName)};
}

TEST(HostTraffic, ObjectsFlyStraightLinesAndTheUsersObjectFollowsTheAircraft) {
  auto bench = simhost::Bench::ColdAndDark();
  Api api = Reach();
  ASSERT_NE(api.object, nullptr);
  TrafficWorld::Object o;
  o.name = "Intruder";
  o.latDeg = 45.0;
  o.lonDeg = -123.0;
  o.altitudeFt = 9000.0;
  o.northKt = 360.0;  // 0.1 degree of latitude a minute
  o.verticalFpm = -1000.0;
  const uint32_t id = bench->host().Traffic().Add(o);
  // The user's object shares the intruder's final latitude, 45.1, but not its altitude, so 5000
  // against 8000 ft tells the two apart.
  bench->aircraft().at(45.1, -123.2).altitudeFt(5000.0);
  // 1080 frames at 18 a second make 60 seconds: 360 kt covers 6 NM, taking 45.0 to 45.1 degrees,
  // and -1000 ft/min takes 9000 to 8000 ft.
  bench->runFrames(18 * 60);  // one minute

  // The user flag starts at -1, a value neither check below accepts, so a read that succeeds
  // without writing it is caught.
  double lat = 0.0, alt = 0.0, user = -1.0;
  ASSERT_TRUE(api.read(id, "PLANE LATITUDE", "DEGREES", lat));
  ASSERT_TRUE(api.read(id, "PLANE ALTITUDE", "FEET", alt));
  EXPECT_NEAR(lat, 45.1, 1e-9);
  EXPECT_NEAR(alt, 8000.0, 1e-6);
  ASSERT_TRUE(api.read(id, "IS USER SIM", "BOOL", user));
  EXPECT_EQ(user, 0.0);
  ASSERT_TRUE(api.read(TrafficWorld::kUserObjectId, "IS USER SIM", "BOOL", user));
  EXPECT_EQ(user, 1.0);
  ASSERT_TRUE(api.read(TrafficWorld::kUserObjectId, "PLANE LATITUDE", "DEGREES", lat));
  ASSERT_TRUE(api.read(TrafficWorld::kUserObjectId, "PLANE ALTITUDE", "FEET", alt));
  EXPECT_NEAR(lat, 45.1, 1e-6);
  EXPECT_NEAR(alt, 5000.0, 0.01);
}

TEST(HostTraffic, TheListKeepsToItsRadiusAndLimitAndCountsWhatWasAsked) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->aircraft().at(45.0, -123.0);
  TrafficWorld& world = bench->host().Traffic();
  // The objects stand 0.1 degree, or 6 NM, apart; the last, T4, is 24 NM north of the user.
  for (int i = 0; i < 5; ++i) world.Add({0, "T" + std::to_string(i), 45.0 + 0.1 * i, -123.0, 5000.0});
  world.Add({0, "Far", 46.0, -123.0, 5000.0});  // 60 NM
  bench->runFrames(1);
  Api api = Reach();
  std::array<uint32_t, 8> ids{};
  const uint64_t calls = world.ListCalls();
  // The radius is in metres: 74080 / 1852 = 40 NM, which takes in T4 at 24 NM and leaves out Far
  // at 60.
  EXPECT_EQ(api.object->methods->listNearby(api.object, 74080.0, 8, ids.data()), 6);  // the user and T0..T4
  // With six objects in range, the return value is the number listed under the limit, not the
  // number found.
  EXPECT_EQ(api.object->methods->listNearby(api.object, 74080.0, 3, ids.data()), 3);
  EXPECT_EQ(world.ListCalls(), calls + 2);

  world.Find(ids[1])->failReads = true;
  double value = 0.0;
  const uint64_t failed = world.FailedReads();
  EXPECT_FALSE(api.read(ids[1], "PLANE ALTITUDE", "FEET", value));
  EXPECT_FALSE(api.read(ids[2], "PLANE ALTITUDE", "DEGREES", value));  // a unit that does not fit
  EXPECT_FALSE(api.read(999, "PLANE ALTITUDE", "FEET", value));
  // One failure each for the flagged object, the unsuitable unit and the unknown id.
  EXPECT_EQ(world.FailedReads(), failed + 3);
  EXPECT_LT(api.var("NO SUCH VARIABLE"), 0);
}

TEST(HostTraffic, NamesAreCutToTheCallersRoomAndCanBeWithheld) {
  auto bench = simhost::Bench::ColdAndDark();
  TrafficWorld& world = bench->host().Traffic();
  const uint32_t id = world.Add({0, "A name much longer than the record keeps", 45.0, -123.0, 0.0});
  Api api = Reach();
  std::array<char, 8> name{};
  // The result is the full name's length, 40, not the number of characters copied.
  EXPECT_EQ(api.object->methods->objectName(api.object, id, name.data(), 8), 40);
  // Eight bytes of room hold seven characters and the terminator, so the cut falls just after the
  // space.
  EXPECT_EQ(std::string(name.data()), "A name ");
  EXPECT_NE(api.object->methods->namesAvailable(api.object), 0);
  world.SetNamesAvailable(false);
  EXPECT_EQ(api.object->methods->namesAvailable(api.object), 0);
  EXPECT_EQ(api.object->methods->objectName(api.object, 999, name.data(), 8), -1);
}

}  // namespace
