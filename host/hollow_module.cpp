// The hollow gauge module.
#include "host/hollow_module.h"

#include <array>

namespace simhost::hollow {

namespace {

constexpr int kGauges = 14;
constexpr const char* kNames[kGauges] = {"MASTER",       "THRUST_L",     "MFDU_R",    "MFDU_L",     "MFDU_L2",
                                         "TRP",          "DU_U_DISP",    "DU_L_DISP", "DU_LG_U_DISP", "DU_LG_L_DISP",
                                         "CDU_DISP",     "CDU_DISP_2",   "CDU_DISP_M", "CDU_DISP_VCP"};

Observer gObserver = nullptr;
// The panel table pointer stays null until the host's Start fills it in. The routines below call
// through it without a check, so they may run only after that.
ImportTableRecord gImportTable = {IMPORT_TABLE_TAG, nullptr};
std::array<ElementHeader, kGauges> gElements{};
// A gauge header holds the address of its list's head pointer, not of the element itself, so each
// one-element list needs this stored pointer behind it.
std::array<ElementHeader*, kGauges> gElementLists{};
std::array<GaugeHeader, kGauges> gHeaders{};
LinkageRecord gLinkage{};

// The routines call this before they ask the host's service, so the observer hears of a call
// first. Without an observer the call costs one test.
void Tell(const GaugeHeader* gauge, std::string_view routine, uint32_t message) {
  if (gObserver != nullptr) gObserver(gauge->name, routine, message);
}

// Each routine tells the observer and asks the host's matching service, as the real module's do.
void Query(GaugeHeader* gauge) {
  Tell(gauge, "query", 0);
  gImportTable.panels->elementListQuery(*gauge->elementList);
}
void Install(GaugeHeader* gauge, void* resourceModule) {
  Tell(gauge, "install", 0);
  gImportTable.panels->elementListInstall(*gauge->elementList, resourceModule);
}
void Initialize(GaugeHeader* gauge) {
  Tell(gauge, "initialize", 0);
  gImportTable.panels->elementListInitialize(*gauge->elementList);
}
void Update(GaugeHeader* gauge) {
  Tell(gauge, "update", 0);
  gImportTable.panels->elementListUpdate(*gauge->elementList);
}
void Generate(GaugeHeader* gauge, uint32_t phase) {
  // The phase goes on to the host's service, while the observer gets 0 as for the other routines.
  Tell(gauge, "generate", 0);
  gImportTable.panels->elementListGenerate(*gauge->elementList, phase);
}
void Plot(GaugeHeader* gauge) {
  Tell(gauge, "plot", 0);
  gImportTable.panels->elementListPlot(*gauge->elementList);
}
void Kill(GaugeHeader* gauge) {
  Tell(gauge, "kill", 0);
  gImportTable.panels->elementListKill(*gauge->elementList);
}

int32_t Callback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  Tell(gauge, {}, message);
  return 0;
}

void Start() {}
void Stop() {}

// Builds the records once; the arrays are static, so their addresses never change.
bool Built() {
  gLinkage.moduleId = 0x13;
  gLinkage.moduleInit = Start;
  gLinkage.moduleDeinit = Stop;
  gLinkage.hostVersion = 0x900;
  for (int i = 0; i < kGauges; ++i) {
    gElements[i] = ElementHeader{ELEMENT_TYPE_STATIC_IMAGE, 0, 0, 0, 100, 50, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
    gElementLists[i] = &gElements[i];
    gHeaders[i] = GaugeHeader{GAUGE_HEADER_VERSION, kNames[i], &gElementLists[i], Query, Install, Initialize, Update,
                              Generate, Plot, Kill, 100, 0, 0.0f, 0.0f, nullptr, Callback, {}};
    gLinkage.gauges[i] = &gHeaders[i];
  }
  // This null at index 14, after the last gauge, is what ends the table for the host's walks in
  // CheckModule and FindGauge.
  gLinkage.gauges[kGauges] = nullptr;
  return true;
}
// Defined after the arrays because objects of one source file are initialised in the order of
// their definition; the records are then filled before the host can ask for them.
const bool gBuilt = Built();

}  // namespace

void SetObserver(Observer observer) { gObserver = observer; }

ImportTableRecord* ImportTable() { return &gImportTable; }

LinkageRecord* Linkage() {
  (void)gBuilt;
  return &gLinkage;
}

// Names are compared exactly, case included, and an unknown one gives null. A change made through
// the pointer is seen by the host's next walk of the list.
ElementHeader* Element(std::string_view gauge) {
  for (int i = 0; i < kGauges; ++i) {
    if (gauge == kNames[i]) return &gElements[i];
  }
  return nullptr;
}

}  // namespace simhost::hollow
