// A hollow gauge module: the fourteen gauges of the real module by name, each with one element
// and a callback that does nothing but tell an observer.
//
// The host's own work is measured and checked against it: a frame of the host on the hollow
// module is the host's bookkeeping alone (its element-list routines call the host's services as
// the real module's do), and a test that watches the observer sees every message and routine
// call the host makes, in order.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gauge_api.h"

namespace simhost::hollow {

// What the host did to a gauge: a message to its callback (`routine` empty), or a call of one
// of its element-list routines ("query", "install", "initialize", "update", "generate", "plot",
// "kill"; `message` 0).
using Observer = void (*)(std::string_view gauge, std::string_view routine, uint32_t message);

// Sets the observer (null: nobody watches).
void SetObserver(Observer observer);

// The module's two records, as a shared library would export them.
ImportTableRecord* ImportTable();
LinkageRecord* Linkage();

// The element of a gauge (every hollow gauge has exactly one: a 100 x 50 static image without
// a picture), so that a test can turn it into a string element.
ElementHeader* Element(std::string_view gauge);

}  // namespace simhost::hollow
