// The sixteen aircraft-system modules' callbacks (hydraulics, brakes, gear, GPWS, lights,
// electrics, pressurisation, engines, warnings, anti-ice, bleed, APU, fuel, fire, calls,
// annunciators), as a program linked with skarn_wrap_system_callbacks (the top CMakeLists.txt)
// sees them: the linker sends the MASTER's calls of `<name>` to `__wrap_<name>`, defined here,
// which hands each call to the program's SystemsCall with `__real_<name>`, the module's own.
//
// Include it in one file of the program, which defines SystemsCall: it calls the callback it is
// given and watches the call (times it, counts what it allocates).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

using SystemCallback = int32_t (*)(GaugeHeader*, uint32_t, uint32_t);
int32_t SystemsCall(SystemCallback callback, GaugeHeader* gauge, uint32_t message, uint32_t extra);

#define SYSTEM_CALLBACK(length, prefix)                                                                             \
  extern "C" int32_t __real__Z##length##prefix##_ModuleCallbackP11GaugeHeaderjj(GaugeHeader*, uint32_t, uint32_t); \
  extern "C" int32_t __wrap__Z##length##prefix##_ModuleCallbackP11GaugeHeaderjj(GaugeHeader* gauge,               \
                                                                                 uint32_t message, uint32_t extra) { \
    return SystemsCall(__real__Z##length##prefix##_ModuleCallbackP11GaugeHeaderjj, gauge, message, extra);         \
  }
SYSTEM_CALLBACK(19, HYDR)
SYSTEM_CALLBACK(20, BRAKE)
SYSTEM_CALLBACK(18, LGS)
SYSTEM_CALLBACK(19, GPWS)
SYSTEM_CALLBACK(20, LIGHT)
SYSTEM_CALLBACK(19, ELEC)
SYSTEM_CALLBACK(20, PRESS)
SYSTEM_CALLBACK(18, ENG)
SYSTEM_CALLBACK(18, FWS)
SYSTEM_CALLBACK(22, ANTIICE)
SYSTEM_CALLBACK(20, BLEED)
SYSTEM_CALLBACK(18, APU)
SYSTEM_CALLBACK(19, FUEL)
SYSTEM_CALLBACK(19, FIRE)
SYSTEM_CALLBACK(19, CALL)
SYSTEM_CALLBACK(18, SAP)
#undef SYSTEM_CALLBACK
