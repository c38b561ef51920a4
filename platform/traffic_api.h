// The host's traffic-information interface, as this module uses it.
//
// FS_QueryInterface("ITrafficInfo") gives an interface whose method table's third entry, called
// with the same name, gives the traffic-information object. Both are records whose first word
// points at a table of methods; every method takes the record itself first. Only the entries
// the module calls are named, at the positions the host puts them; the others are reserved.
//
// This header is the contract between the module (gauge/) and the stand-in host (host/); both
// are written from it alone.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* kTrafficInterfaceName = "ITrafficInfo";

struct TrafficObject;
struct TrafficObjectMethods {
  void* reserved0[8];
  // The id of a variable ("PLANE LATITUDE", ...) or of a unit ("FEET", ...); negative when the
  // host knows no such name.
  int32_t (*variableId)(TrafficObject* self, const char* name);  // ninth
  int32_t (*unitId)(TrafficObject* self, const char* name);      // tenth
  // Fills `ids` with up to `maxCount` ids of the objects within `radiusMetres` of the user's
  // aircraft, the user's own among them; returns how many.
  int32_t (*listNearby)(TrafficObject* self, double radiusMetres, int32_t maxCount, uint32_t* ids);  // eleventh
  void* reserved11;
  // One variable of one object in a unit; non-zero on success, `value` untouched on failure.
  int32_t (*readVariable)(TrafficObject* self, uint32_t objectId, int32_t variableId, int32_t unitId,
                          double* value, int32_t reserved);  // thirteenth
  void* reserved13[2];
  // Non-zero when objectName gives names.
  int32_t (*namesAvailable)(TrafficObject* self);  // sixteenth
  // Writes the object's name, zero-terminated and cut to `size` - 1 characters, into `name`;
  // returns the name's whole length, or -1 when there is no such object.
  int32_t (*objectName)(TrafficObject* self, uint32_t objectId, char* name, int32_t size);  // seventeenth
};

struct TrafficObject {
  const TrafficObjectMethods* methods;
};

struct TrafficInterface;
struct TrafficInterfaceMethods {
  void* reserved0[2];
  TrafficObject* (*object)(TrafficInterface* self, const char* name);  // third
};

struct TrafficInterface {
  const TrafficInterfaceMethods* methods;
};

#define TRAFFIC_API_SLOT(type, member, position) \
  static_assert(offsetof(type, member) == ((position) - 1) * sizeof(void*), #member)
TRAFFIC_API_SLOT(TrafficInterfaceMethods, object, 3);
TRAFFIC_API_SLOT(TrafficObjectMethods, variableId, 9);
TRAFFIC_API_SLOT(TrafficObjectMethods, unitId, 10);
TRAFFIC_API_SLOT(TrafficObjectMethods, listNearby, 11);
TRAFFIC_API_SLOT(TrafficObjectMethods, readVariable, 13);
TRAFFIC_API_SLOT(TrafficObjectMethods, namesAvailable, 16);
TRAFFIC_API_SLOT(TrafficObjectMethods, objectName, 17);
#undef TRAFFIC_API_SLOT
