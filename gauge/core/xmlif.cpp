// The command interface of the aircraft's XML gauges: not simulated yet.
#include "core/xmlif.h"

// Not simulated yet: no command table.
void XMLIF_Init() {}
// Not simulated yet: no command is dispatched.
void XMLIF_Poll() {}
// Not simulated yet.
void XMLIF_RegisterModelVars() {}
void XMLIF_Shutdown() {}
