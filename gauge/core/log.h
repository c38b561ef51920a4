// The module's log file "Meridane\Varkel\VEK_Skarn.log".
//
// Owns LOG_Verbose: 1 at start, switched only by the CDU maintenance page; the trace lines read
// it.
#pragma once

#include <cstdint>

// 1 while pilot-action and state trace lines ("--> user input:", "--> system state:") are
// written; switched from the CDU maintenance pages.
extern int32_t LOG_Verbose;

// Opens the log for writing (an existing file is replaced) and writes ">>>". Returns false and
// leaves logging off when the file cannot be opened.
bool LOG_Open();

// Writes one line: the time prefix, the text, a line end; flushed at once. Returns 0 while the
// log is closed, else 1.
int LOG_Write(const char* text);

// Writes one formatted line of any length. "%S" takes a char16_t* wide string.
void LOG_Printf(const char* format, ...);

// Writes "<<<" and two empty lines and closes the log.
void LOG_Close();

// True while the log is open.
bool LOG_IsOpen();
