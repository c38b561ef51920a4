// The stand-in host's traffic: scripted aircraft the module's traffic computer sees through the
// host's traffic-information interface (platform/traffic_api.h), answered from
// FS_QueryInterface("ITrafficInfo").
//
// Each object flies a straight line at a steady vertical rate: every frame it moves by its
// north and east speeds (knots) and climbs by its vertical speed (ft/min) over one frame's time
// (1/18 s unless the host runs at another rate). The user's own aircraft is one of the objects
// (id kUserObjectId, "IS USER SIM" 1), at the host's position and altitude (tokens 71 to 73)
// as each frame leaves them. Variables: "PLANE LATITUDE" and "PLANE LONGITUDE" in "DEGREES",
// "PLANE ALTITUDE" in "FEET", "IS USER SIM" in "BOOL".
//
// For the tests: how often the module listed and read; an object whose reads fail; names given
// on demand (two objects may share one), or no names at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/traffic_api.h"

namespace simhost {

class TrafficWorld {
 public:
  static constexpr uint32_t kUserObjectId = 1;

  struct Object {
    uint32_t id = 0;
    std::string name;
    double latDeg = 0.0, lonDeg = 0.0;
    double altitudeFt = 0.0;
    double northKt = 0.0, eastKt = 0.0;  // ground speed components
    double verticalFpm = 0.0;
    bool failReads = false;  // every read of this object fails
  };

  TrafficWorld();
  TrafficWorld(const TrafficWorld&) = delete;
  TrafficWorld& operator=(const TrafficWorld&) = delete;

  // Adds an object and returns its id (ids from 2 on, never reused).
  uint32_t Add(Object object);
  void Remove(uint32_t id);
  void Clear();
  // The object of that id, or null.
  Object* Find(uint32_t id);
  size_t Count() const { return objects_.size(); }
  // Whether the interface gives object names (it does unless told).
  void SetNamesAvailable(bool available) { namesAvailable_ = available; }
  // Whether the list holds the user's own object (it does unless told).
  void SetUserListed(bool listed) { userListed_ = listed; }

  // One frame: the user's object at the host's place, every other object moved on its line.
  void Advance(double latDeg, double lonDeg, double altitudeFt, double seconds);

  // The interface the host hands the module.
  TrafficInterface* Interface() { return &interfaceRecord_.base; }

  // What the module asked: list calls, variable reads, and the reads that failed.
  uint64_t ListCalls() const { return listCalls_; }
  uint64_t Reads() const { return reads_; }
  uint64_t FailedReads() const { return failedReads_; }

  // The interface's method tables (traffic.cpp).
  struct Methods;

 private:
  // The records whose first word points at the method tables; each keeps its world.
  struct InterfaceRecord {
    TrafficInterface base;
    TrafficWorld* world;
  };
  struct ObjectRecord {
    TrafficObject base;
    TrafficWorld* world;
  };

  std::vector<Object> objects_;
  uint32_t nextId_ = kUserObjectId + 1;
  bool namesAvailable_ = true;
  bool userListed_ = true;
  uint64_t listCalls_ = 0;
  uint64_t reads_ = 0;
  uint64_t failedReads_ = 0;
  InterfaceRecord interfaceRecord_;
  ObjectRecord objectRecord_;
};

}  // namespace simhost
