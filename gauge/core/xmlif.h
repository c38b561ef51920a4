// The command interface of the aircraft's XML gauges.
//
// An XML gauge reports a click by writing a command number into "XMLIF_mouse_cmd" and a
// mouse-event index into "pCXMLIF_mouse_flag"; the next exchange step looks the number up in
// XMLIF_CommandTable and calls the owning module's handler with the host's mouse flags.
//
// Owns the XMLIF_* words, written only by this module, except XMLIF_PendingCommand: the panel
// link writes a command received from the linked seat into it, XMLIF_Poll runs and clears it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// Command numbers 1 to 511 are valid; 0 means no command.
inline constexpr int32_t kCommandSlots = 512;
inline constexpr int32_t kMouseEventIndexes = 7;

extern std::array<MouseCallback, kCommandSlots> XMLIF_CommandTable;
extern std::array<int32_t, kMouseEventIndexes> XMLIF_MouseFlagTable;

// A command received from the linked seat, run and cleared by the next XMLIF_Poll.
struct PendingCommand {
  int32_t number;
  int32_t mouseIndex;
};
extern PendingCommand XMLIF_PendingCommand;

// Ids of the model-animation variables, one field per variable.
struct ModelVarIds {
  int32_t NoseWheelSteer, Ailerons, Elevator, Rudder, Flaps, ElevTrim, LiftDumper, SpeedBrakes;
  int32_t LandingLightPos_Right, LandingLightPos_Left, LandingLight_Right, LandingLight_Left, TaxiLightPos;
  int32_t ParkedCovers, WheelChoks;
  int32_t ReverseL, ReverseR;
};
extern ModelVarIds XMLIF_ModelVarIds;

// Builds the command table and registers the two command variables.
void XMLIF_Init();
// Fills XMLIF_CommandTable and XMLIF_MouseFlagTable.
void XMLIF_BuildCommandTable();
// Runs command `number` with the flags of `mouseIndex`; queues it for the linked seat when
// `forward` is set and the number is not kept to this seat. Returns 0 for an invalid number.
int32_t XMLIF_Dispatch(int32_t number, int32_t mouseIndex, bool forward);
// One exchange step: the command waiting in the command variables, then the one received
// from the linked seat.
void XMLIF_Poll();
// Registers the model-animation variables.
void XMLIF_RegisterModelVars();
// Nothing to release.
void XMLIF_Shutdown();

// True for the numbers each seat keeps to itself (never sent to the linked seat), the CDU's
// line-select keys that act for this seat alone on the page shown among them.
bool XMLIF_IsKeptToSeat(int32_t number);
// The short name of the module that owns a command number, or null for a free number.
const char* XMLIF_CommandOwner(int32_t number);

