/*
 * The navigation display's weather-radar overlay: the radar's picture under the map and the
 * radar's annunciations ("WX", CAL or UNSTAB, the tilt with its arrow, the mode).
 */
#include "display/nd.h"
#include "display/wxr.h"

namespace {

// The radar's knobs ask for the annunciations to be drawn again.
[[maybe_unused]] const bool gListenerHandedOver = (WXR_SetControlListener(ND_RequestWeatherRedraw), true);

}  // namespace
