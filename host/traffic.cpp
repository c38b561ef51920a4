/*
 * Keeps a world of aircraft moving on straight lines and answers a traffic interface about them
 * through tables of plain functions. A caller asks the interface for the object record by name,
 * turns variable and unit names into numbers, lists the objects around the user's aircraft and
 * then reads them one value at a time. Both records carry a pointer back to their world, so the
 * functions need no global state. Advance moves the same objects the reads answer from, and the
 * object list stays in id order because lookups search it by halves.
 */
#include "host/traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace simhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerNm = 1852.0;
constexpr double kNmPerDegree = 60.0;

// The numbers are positions in the name lists of VariableId and UnitId, so the order here and
// there must agree: "PLANE ALTITUDE" is third and gives 2.
enum Variable : int32_t { VAR_LATITUDE = 0, VAR_LONGITUDE, VAR_ALTITUDE, VAR_USER };
enum Unit : int32_t { UNIT_DEGREES = 0, UNIT_FEET, UNIT_BOOL };

int32_t IdOf(std::string_view name, std::initializer_list<std::string_view> names) {
  int32_t index = 0;
  for (std::string_view n : names) {
    if (n == name) return index;
    ++index;
  }
  return -1;
}

// Great-circle distance in nautical miles.
double DistanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double r = kPi / 180.0;
  const double a = std::sin((lat2 - lat1) * r / 2.0), b = std::sin((lon2 - lon1) * r / 2.0);
  const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
  // Rounding can carry h a little above 1 for points on opposite sides of the globe, where asin
  // would give NaN. One degree of latitude comes out as 60 miles.
  return 2.0 * std::asin(std::sqrt(std::min(1.0, h))) * 180.0 / kPi * kNmPerDegree;
}

}  // namespace

// The method tables' entries: each finds its world through the record it is called on.
struct TrafficWorld::Methods {
  // The cast holds only while base is the record's first member.
  static TrafficWorld& Of(TrafficObject* self) { return *reinterpret_cast<ObjectRecord*>(self)->world; }

  static TrafficObject* GetObject(TrafficInterface* self, const char* name) {
    if (self == nullptr || name == nullptr || std::string_view(name) != kTrafficInterfaceName) return nullptr;
    return &reinterpret_cast<InterfaceRecord*>(self)->world->objectRecord_.base;
  }
  static int32_t VariableId(TrafficObject*, const char* name) {
    if (name == nullptr) return -1;
    return IdOf(name, {"PLANE LATITUDE", "PLANE LONGITUDE", "PLANE ALTITUDE", "IS USER SIM"});
  }
  static int32_t UnitId(TrafficObject*, const char* name) {
    if (name == nullptr) return -1;
    return IdOf(name, {"DEGREES", "FEET", "BOOL"});
  }
  static int32_t ListNearby(TrafficObject* self, double radiusMetres, int32_t maxCount, uint32_t* ids) {
    TrafficWorld& world = Of(self);
    ++world.listCalls_;
    if (ids == nullptr || maxCount <= 0 || !std::isfinite(radiusMetres)) return 0;
    const Object* user = world.Find(kUserObjectId);
    int32_t count = 0;
    for (const Object& o : world.objects_) {
      // Objects come in id order, not by distance, so a small maxCount keeps the lowest ids in
      // range, not the nearest.
      if (count >= maxCount) break;
      if (o.id == kUserObjectId && !world.userListed_) continue;
      if (user != nullptr && DistanceNm(user->latDeg, user->lonDeg, o.latDeg, o.lonDeg) * kMetresPerNm > radiusMetres) continue;
      ids[count++] = o.id;
    }
    return count;
  }
  static int32_t ReadVariable(TrafficObject* self, uint32_t id, int32_t variable, int32_t unit, double* value, int32_t) {
    TrafficWorld& world = Of(self);
    ++world.reads_;
    const Object* o = world.Find(id);
    const int32_t wantedUnit = variable == VAR_ALTITUDE ? UNIT_FEET : variable == VAR_USER ? UNIT_BOOL : UNIT_DEGREES;
    // A refused read leaves the value untouched, and is counted both as a read and as a failure.
    if (o == nullptr || o->failReads || value == nullptr || variable < VAR_LATITUDE || variable > VAR_USER ||
        unit != wantedUnit) {
      ++world.failedReads_;
      return 0;
    }
    switch (variable) {
      case VAR_LATITUDE: *value = o->latDeg; break;
      case VAR_LONGITUDE: *value = o->lonDeg; break;
      case VAR_ALTITUDE: *value = o->altitudeFt; break;
      default: *value = o->id == kUserObjectId ? 1.0 : 0.0; break;
    }
    return 1;
  }
  static int32_t NamesAvailable(TrafficObject* self) { return Of(self).namesAvailable_ ? 1 : 0; }
  static int32_t ObjectName(TrafficObject* self, uint32_t id, char* name, int32_t size) {
    const Object* o = Of(self).Find(id);
    if (o == nullptr) return -1;
    if (name != nullptr && size > 0) {
      // One byte is kept for the terminator: "User" with size 3 is copied as "Us", while the full
      // length 4 is returned.
      const size_t n = std::min(o->name.size(), static_cast<size_t>(size - 1));
      std::memcpy(name, o->name.data(), n);
      name[n] = '\0';
    }
    return static_cast<int32_t>(o->name.size());
  }
};

namespace {

const TrafficInterfaceMethods kInterfaceMethods = [] {
  TrafficInterfaceMethods m{};
  m.object = TrafficWorld::Methods::GetObject;
  return m;
}();

const TrafficObjectMethods kObjectMethods = [] {
  TrafficObjectMethods m{};
  m.variableId = TrafficWorld::Methods::VariableId;
  m.unitId = TrafficWorld::Methods::UnitId;
  m.listNearby = TrafficWorld::Methods::ListNearby;
  m.readVariable = TrafficWorld::Methods::ReadVariable;
  m.namesAvailable = TrafficWorld::Methods::NamesAvailable;
  m.objectName = TrafficWorld::Methods::ObjectName;
  return m;
}();

}  // namespace

// The records hold this object's address, so the world must stay where it was built. The user's
// object goes in first, with the lowest id, which starts the order Find relies on.
TrafficWorld::TrafficWorld()
    : interfaceRecord_{{&kInterfaceMethods}, this}, objectRecord_{{&kObjectMethods}, this} {
  Object user;
  user.id = kUserObjectId;
  user.name = "User";
  objects_.push_back(user);
}

// An id in the given object is overwritten. Adding can move the vector's storage, so a pointer
// from Find must not be kept across it.
uint32_t TrafficWorld::Add(Object object) {
  object.id = nextId_++;
  objects_.push_back(std::move(object));
  return objects_.back().id;
}

void TrafficWorld::Remove(uint32_t id) {
  if (id == kUserObjectId) return;
  std::erase_if(objects_, [id](const Object& o) { return o.id == id; });
}

// nextId_ runs on, so an id from before is not given out again.
void TrafficWorld::Clear() {
  std::erase_if(objects_, [](const Object& o) { return o.id != kUserObjectId; });
}

// The objects stay in the order of their ids: added with rising ids, removed in place.
TrafficWorld::Object* TrafficWorld::Find(uint32_t id) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), id, [](const Object& o, uint32_t v) { return o.id < v; });
  return it != objects_.end() && it->id == id ? &*it : nullptr;
}

void TrafficWorld::Advance(double latDeg, double lonDeg, double altitudeFt, double seconds) {
  const double hours = seconds / 3600.0;
  for (Object& o : objects_) {
    if (o.id == kUserObjectId) {
      o.latDeg = latDeg;
      o.lonDeg = lonDeg;
      o.altitudeFt = altitudeFt;
      continue;
    }
    // The floor avoids dividing by zero at a pole. Degrees of longitude shrink with latitude: at
    // 60 degrees, 60 knots east for 60 seconds is 1/60 degree of arc but 1/30 degree of longitude.
    const double cosLat = std::max(1e-6, std::cos(o.latDeg * kPi / 180.0));
    o.latDeg += o.northKt * hours / kNmPerDegree;
    o.lonDeg += o.eastKt * hours / kNmPerDegree / cosLat;
    o.altitudeFt += o.verticalFpm * seconds / 60.0;
  }
}

}  // namespace simhost
