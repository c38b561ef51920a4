// The command interface of the aircraft's XML gauges.
#pragma once

// Builds the command table and registers the two command variables.
void XMLIF_Init();
// Dispatches the command waiting in the command variables.
void XMLIF_Poll();
// Registers the model-animation variables.
void XMLIF_RegisterModelVars();
// Nothing to release.
void XMLIF_Shutdown();
