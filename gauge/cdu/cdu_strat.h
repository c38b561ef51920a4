// The STRATEGIC page of the CDU: the speed strategy (ECON, MIN FUEL, MIN TIME) of the climb,
// cruise and descent.
//
// Not built yet: declared here is the choice the INIT A page's cost index runs.
#pragma once

// Makes the first strategy (ECON) the active one, as a new cost index does. Not simulated yet:
// only FMS_StrategicMode becomes 0 (ECON).
void CDU_StrategicChooseFirst();
