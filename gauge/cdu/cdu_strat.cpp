// The STRATEGIC page of the CDU: not built yet. A new cost index makes ECON the strategy.
#include "cdu/cdu_strat.h"

#include "fms/fms.h"

// Not simulated yet: the ECON speeds of the cost index are not worked out.
void CDU_StrategicChooseFirst() { FMS_SetStrategicMode(0); }
