// The host's gauge-module interface, as this module uses it.
//
// A gauge module is a shared library that exports two records: `ImportTable`, whose second word
// the host fills with a pointer to its panel-service table before it starts the module, and
// `Linkage`, which names the module's start and stop routines and lists its gauges. Each gauge
// is a static header: its name, an element list (bitmaps and string elements the host draws), the
// seven element-list routines, mouse rectangles and a callback the host calls with its
// panel-service messages. The host writes the gauge's parameter string (from the aircraft's
// panel configuration) into the header when it installs the gauge.
//
// This header is the contract between the module (gauge/) and the stand-in host (host/); both
// are written from it alone.
//
// The real host is a 32-bit Windows program: there every pointer in these records is 32 bits
// wide, and the layout the host reads is checked at compile time on that target (the end of
// this file); the same records built for 64 bits keep the same order with wider pointers. Every
// routine named in them uses the platform's C calling convention, which on 32-bit Windows is
// __cdecl: the caller clears the arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx {
class Bitmap;
}

// ---------------------------------------------------------------------------------------------
// Panel-service messages
// ---------------------------------------------------------------------------------------------
//
// The host sends them to a gauge's callback in pre- and post- pairs around the gauge's own
// element-list routine: query, install and initialize when the gauge's window is first shown,
// then panel open; on every frame update, and generate and draw while the window is shown;
// panel close when the window is hidden and panel open when it is shown again; kill at the end.

inline constexpr uint32_t PANEL_SERVICE_PRE_QUERY = 0;
inline constexpr uint32_t PANEL_SERVICE_POST_QUERY = 1;
inline constexpr uint32_t PANEL_SERVICE_PRE_INSTALL = 2;
inline constexpr uint32_t PANEL_SERVICE_POST_INSTALL = 3;
inline constexpr uint32_t PANEL_SERVICE_PRE_INITIALIZE = 4;
inline constexpr uint32_t PANEL_SERVICE_POST_INITIALIZE = 5;
inline constexpr uint32_t PANEL_SERVICE_PRE_UPDATE = 6;
inline constexpr uint32_t PANEL_SERVICE_POST_UPDATE = 7;
inline constexpr uint32_t PANEL_SERVICE_PRE_GENERATE = 8;
inline constexpr uint32_t PANEL_SERVICE_POST_GENERATE = 9;
inline constexpr uint32_t PANEL_SERVICE_PRE_DRAW = 10;
inline constexpr uint32_t PANEL_SERVICE_POST_DRAW = 11;
inline constexpr uint32_t PANEL_SERVICE_PRE_KILL = 12;
inline constexpr uint32_t PANEL_SERVICE_POST_KILL = 13;
inline constexpr uint32_t PANEL_SERVICE_PANEL_OPEN = 16;
inline constexpr uint32_t PANEL_SERVICE_PANEL_CLOSE = 17;
// The module's own message, sent by the CDU through the MASTER callback after a saved state
// was loaded: every module publishes its switch and light variables again.
inline constexpr uint32_t PANEL_SERVICE_STATE_LOADED = 22071980;

// ---------------------------------------------------------------------------------------------
// Mouse flags passed to mouse callbacks
// ---------------------------------------------------------------------------------------------

inline constexpr uint32_t MOUSE_LEFTSINGLE = 0x20000000;
inline constexpr uint32_t MOUSE_RIGHTSINGLE = 0x80000000;
inline constexpr uint32_t MOUSE_WHEEL_UP = 0x00004000;
inline constexpr uint32_t MOUSE_WHEEL_DOWN = 0x00002000;
inline constexpr uint32_t MOUSE_LEFTRELEASE = 0x00020000;
inline constexpr uint32_t MOUSE_RIGHTRELEASE = 0x00080000;

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct GaugeHeader;
struct ElementHeader;

// A point inside a mouse rectangle, in the gauge's pixels.
struct MousePoint {
  int32_t x;
  int32_t y;
};

using MouseCallback = int32_t (*)(MousePoint* point, uint32_t mouseFlags);
using GaugeCallback = int32_t (*)(GaugeHeader* gauge, uint32_t message, uint32_t extra);
// A string element's callback: fills the element's text; the host ignores the result. An icon
// element's callback gives the icon's value: picture `resourceId` + value is shown.
using StringCallback = double (*)(ElementHeader* element);

// The host's token-variable record, refreshed in place by the host's lookup service.
#pragma pack(push, 4)
struct HostVarRecord {
  int32_t tokenId;
  void* valuePointer;     // filled by the host
  int32_t valueType;      // filled by the host
  double value;           // the value, read as a double
  double previousValue;   // the value before the last refresh
};
#pragma pack(pop)

// HostVarRecord.valueType: valuePointer points at the double `value` holds, or at a
// zero-terminated 8-bit text (a station's ident), when `value` is 0.
inline constexpr int32_t HOST_VAR_TYPE_NUMBER = 0;
inline constexpr int32_t HOST_VAR_TYPE_TEXT = 1;

enum ElementType : uint32_t {
  ELEMENT_TYPE_STATIC_IMAGE = 0,
  ELEMENT_TYPE_STRING = 1,
  ELEMENT_TYPE_SURFACE = 2,  // a drawing surface the gauge paints itself
  ELEMENT_TYPE_ICON = 3,     // one of a row of pictures, chosen by the value its callback gives
};

// Element flags.
inline constexpr uint32_t IMAGE_ON_SCREEN_REDRAW = 0x1;  // the host copies the element again

inline constexpr size_t kElementTextMax = 64;

// One element of a gauge's element list. The host owns `surface` (the element's device
// context): it is created when the gauge is installed and lives until it is killed.
struct ElementHeader {
  ElementType type;
  uint32_t resourceId;        // bitmap resource of a static image
  int32_t x, y;               // position on the gauge, pixels
  int32_t width, height;      // size, pixels
  uint32_t flags;             // IMAGE_ON_SCREEN_REDRAW ...
  // String elements.
  const char* fontName;
  int32_t fontWeight;
  int32_t textLength;         // characters shown
  StringCallback stringCallback;
  char text[kElementTextMax]; // filled by the string callback
  // Surface elements.
  gfx::Bitmap* surface;       // the element's device context while installed
  ElementHeader* next;        // the next element of the list, or null
  // String elements: the text's colour (0xAARRGGBB); 0 draws in the host's own colour.
  uint32_t textColour = 0;
};

enum MouseRectType : uint32_t {
  MOUSE_RECT_EOL = 0,     // ends the list
  MOUSE_RECT_PARENT = 1,  // the whole gauge
  MOUSE_RECT_CHILD = 2,   // one area with a callback
};

// A mouse rectangle of a gauge: the list ends with a MOUSE_RECT_EOL record.
struct MouseRect {
  MouseRectType type;
  int32_t x, y, width, height;  // pixels
  const char* toolTip;
  uint32_t eventMask;           // the mouse flags this area reacts to
  MouseCallback callback;
};

using ElementListQuery = void (*)(GaugeHeader* gauge);
using ElementListInstall = void (*)(GaugeHeader* gauge, void* resourceModule);
using ElementListInitialize = void (*)(GaugeHeader* gauge);
using ElementListUpdate = void (*)(GaugeHeader* gauge);
using ElementListGenerate = void (*)(GaugeHeader* gauge, uint32_t phase);
using ElementListPlot = void (*)(GaugeHeader* gauge);
using ElementListKill = void (*)(GaugeHeader* gauge);

inline constexpr uint32_t GAUGE_HEADER_VERSION = 0x320;
inline constexpr size_t kGaugeParametersMax = 128;

// The static header of one gauge.
struct GaugeHeader {
  uint32_t headerVersion;            // GAUGE_HEADER_VERSION
  const char* name;
  ElementHeader** elementList;       // points at the first element (or null)
  ElementListQuery queryRoutine;
  ElementListInstall installRoutine;
  ElementListInitialize initializeRoutine;
  ElementListUpdate updateRoutine;
  ElementListGenerate generateRoutine;
  ElementListPlot plotRoutine;
  ElementListKill killRoutine;
  uint32_t sizeXMillimetres;         // 100
  uint32_t sizeYMillimetres;         // 0
  float xAdjust, yAdjust;            // no adjustment
  MouseRect* mouseRects;             // or null
  GaugeCallback callback;            // or null
  char parameters[kGaugeParametersMax];  // written by the host at install
};

// ---------------------------------------------------------------------------------------------
// The host's panel-service table
// ---------------------------------------------------------------------------------------------
//
// Each service sits at a fixed slot: its byte position in the host's table of 32-bit words,
// divided by four. Only the slots the module uses are named; the others are reserved.

using KeyEventHandler = void (*)(int32_t eventId, uint32_t value, void* userData);

struct PanelServiceTable {
  void* reserved0[11];
  int32_t (*isPanelWindowVisible)(int32_t windowId);                       // byte 44
  void* reserved12[12];
  void (*elementListQuery)(ElementHeader* element);                        // byte 96
  void (*elementListInstall)(ElementHeader* element, void* resourceModule);  // byte 100
  void (*elementListInitialize)(ElementHeader* element);                   // byte 104
  void (*elementListUpdate)(ElementHeader* element);                       // byte 108
  void (*elementListGenerate)(ElementHeader* element, uint32_t phase);     // byte 112
  void (*elementListPlot)(ElementHeader* element);                         // byte 116
  void* reserved30;
  void (*elementListKill)(ElementHeader* element);                         // byte 124
  void* reserved32[3];
  void (*togglePanelWindow)(int32_t windowId);                             // byte 140
  void (*sendKeyEvent)(int32_t eventId, uint32_t value);                   // byte 144
  void* reserved37[3];
  void (*lookupVar)(HostVarRecord* record);                                // byte 160
  void* reserved41[4];
  void (*closePanelWindow)(int32_t windowId);                              // byte 180
  void (*openPanelWindow)(int32_t windowId);                               // byte 184
  void* reserved47[5];
  int32_t (*registerNamedVar)(const char* name);                           // byte 208
  double (*getNamedVar)(int32_t id);                                       // byte 212
  void* reserved54;
  void (*setNamedVar)(int32_t id, double value);                           // byte 220
  void* reserved56[21];
  void* (*queryInterface)(const char* name);                               // byte 308
  void* reserved78;
  int32_t (*triggerKeyEvent)(int32_t eventId, uint32_t value);             // byte 316
  void (*registerKeyEventHandler)(KeyEventHandler handler, void* userData);    // byte 320
  void (*unregisterKeyEventHandler)(KeyEventHandler handler, void* userData);  // byte 324
};

#define GAUGE_API_SLOT(member, byte) \
  static_assert(offsetof(PanelServiceTable, member) == (byte) / 4 * sizeof(void*), #member)
GAUGE_API_SLOT(isPanelWindowVisible, 44);
GAUGE_API_SLOT(elementListQuery, 96);
GAUGE_API_SLOT(elementListKill, 124);
GAUGE_API_SLOT(togglePanelWindow, 140);
GAUGE_API_SLOT(sendKeyEvent, 144);
GAUGE_API_SLOT(lookupVar, 160);
GAUGE_API_SLOT(closePanelWindow, 180);
GAUGE_API_SLOT(openPanelWindow, 184);
GAUGE_API_SLOT(registerNamedVar, 208);
GAUGE_API_SLOT(getNamedVar, 212);
GAUGE_API_SLOT(setNamedVar, 220);
GAUGE_API_SLOT(queryInterface, 308);
GAUGE_API_SLOT(triggerKeyEvent, 316);
GAUGE_API_SLOT(registerKeyEventHandler, 320);
GAUGE_API_SLOT(unregisterKeyEventHandler, 324);
#undef GAUGE_API_SLOT

// ---------------------------------------------------------------------------------------------
// The two exported records
// ---------------------------------------------------------------------------------------------

inline constexpr uint32_t IMPORT_TABLE_TAG = 0x0000000F;

struct ImportTableRecord {
  uint32_t tag;                 // IMPORT_TABLE_TAG
  PanelServiceTable* panels;    // filled by the host before the start routine
};

inline constexpr uint32_t kLinkageGaugesMax = 14;

struct LinkageRecord {
  uint32_t moduleId;
  void (*moduleInit)();
  void (*moduleDeinit)();
  uint32_t flags;
  uint32_t priority;
  uint32_t hostVersion;
  GaugeHeader* gauges[kLinkageGaugesMax + 1];  // null-terminated
};

// What makes ImportTable and Linkage visible to the host: a symbol of the shared library
// (ELF), an export of the DLL (Windows).
#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

// The exported symbol names the host looks up.
inline constexpr const char* kImportTableSymbol = "ImportTable";
inline constexpr const char* kLinkageSymbol = "Linkage";

// ---------------------------------------------------------------------------------------------
// The layout on the real host's 32-bit target
// ---------------------------------------------------------------------------------------------
//
// Byte offsets and sizes as the 32-bit host reads them (i686 Windows, the windows preset; they
// hold on any 32-bit target). The 64-bit builds keep the order with 8-byte pointers.
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(void*) == 4 && sizeof(MouseCallback) == 4 && sizeof(GaugeCallback) == 4);
static_assert(sizeof(ImportTableRecord) == 8 && offsetof(ImportTableRecord, panels) == 4);
static_assert(offsetof(LinkageRecord, moduleId) == 0 && offsetof(LinkageRecord, moduleInit) == 4 &&
              offsetof(LinkageRecord, moduleDeinit) == 8 && offsetof(LinkageRecord, flags) == 12 &&
              offsetof(LinkageRecord, priority) == 16 && offsetof(LinkageRecord, hostVersion) == 20 &&
              offsetof(LinkageRecord, gauges) == 24 && sizeof(LinkageRecord) == 24 + 4 * (kLinkageGaugesMax + 1));
static_assert(sizeof(HostVarRecord) == 28 && offsetof(HostVarRecord, valuePointer) == 4 &&
              offsetof(HostVarRecord, valueType) == 8 && offsetof(HostVarRecord, value) == 12 &&
              offsetof(HostVarRecord, previousValue) == 20);
static_assert(offsetof(PanelServiceTable, isPanelWindowVisible) == 44 && offsetof(PanelServiceTable, elementListQuery) == 96 &&
              offsetof(PanelServiceTable, lookupVar) == 160 && offsetof(PanelServiceTable, registerNamedVar) == 208 &&
              offsetof(PanelServiceTable, queryInterface) == 308 &&
              offsetof(PanelServiceTable, unregisterKeyEventHandler) == 324 && sizeof(PanelServiceTable) == 328);
static_assert(offsetof(GaugeHeader, name) == 4 && offsetof(GaugeHeader, elementList) == 8 &&
              offsetof(GaugeHeader, queryRoutine) == 12 && offsetof(GaugeHeader, killRoutine) == 36 &&
              offsetof(GaugeHeader, sizeXMillimetres) == 40 && offsetof(GaugeHeader, xAdjust) == 48 &&
              offsetof(GaugeHeader, mouseRects) == 56 && offsetof(GaugeHeader, callback) == 60 &&
              offsetof(GaugeHeader, parameters) == 64 && sizeof(GaugeHeader) == 64 + kGaugeParametersMax);
static_assert(sizeof(MouseRect) == 32 && offsetof(MouseRect, toolTip) == 20 && offsetof(MouseRect, callback) == 28);
static_assert(offsetof(ElementHeader, fontName) == 28 && offsetof(ElementHeader, stringCallback) == 40 &&
              offsetof(ElementHeader, text) == 44 && offsetof(ElementHeader, surface) == 44 + kElementTextMax &&
              offsetof(ElementHeader, textColour) == 52 + kElementTextMax &&
              sizeof(ElementHeader) == 56 + kElementTextMax);
#endif
