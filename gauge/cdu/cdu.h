// The control and display unit: module callback, page engine words and the CDU display gauges.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// Set to redraw the CDU screen on the next draw.
extern int32_t CDU_Redraw;

// The CDU module callback (33rd in the MASTER order).
int32_t CDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
// Puts the FMS and CDU state to its start values; called once at module start.
void CDU_ResetAtModuleInit();
// Empties the scratchpad.
void CDU_ClearScratchpad();

// Gauge callbacks of the four CDU display gauges.
int32_t CDU_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_M_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_VCP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// The drawing surface element of each CDU display gauge.
extern ElementHeader* CDU_DISP_Elements;
extern ElementHeader* CDU_DISP_2_Elements;
extern ElementHeader* CDU_DISP_M_Elements;
extern ElementHeader* CDU_DISP_VCP_Elements;
