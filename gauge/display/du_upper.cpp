/*
 * The upper display unit's module callback: the unit the primary flight display draws on.
 *
 * At install it makes the unit's off-screen image, a 426 x 328 copy of bitmap resource 25424 (the
 * module's own picture of the display's dark glass, registered here when missing), has the EFIS
 * panel fill its DH texts and asks for a full first picture. On each draw message the MASTER
 * gauge forwards (none during its start-up delay) it flips DU_HalfRateToggle: after the flip 0 is
 * the PFD's frame, 1 the lower unit's, which the lower unit's callback, forwarded right after
 * this one, reads in the same pass. The first PFD frame sets the PFD up. Kill frees it all.
 *
 * The callback lives with the PFD rather than with the display gauges (display/du.cpp), so that
 * the modules that only call the display units' setters do not reach the PFD's inputs.
 */
#include "display/pfd.h"

#include "core/log.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"

namespace {

// The module's own picture of resource 25424: the display's dark glass.
void RegisterImageResource() {
  if (gfx::FindResource(kDuImageResource) != nullptr) return;
  gfx::Bitmap glass(kDuImageWidthPx, kDuImageHeightPx);
  glass.Clear(kDuPaletteStart.colours[DU_COLOUR_BACKGROUND]);
  gfx::RegisterResource(kDuImageResource, std::move(glass));
}

// The upper unit's install: its image, the DH texts and a full first picture.
void InstallUpperUnit(GaugeHeader* gauge) {
  LOG_Write("DU_U install...");
  PFD_ReadPanelSide(gauge);
  PFD_SetupPending = 1;
  RegisterImageResource();
  const gfx::Bitmap* resource = gfx::FindResource(kDuImageResource);
  DU_UpperImage = resource != nullptr ? std::make_unique<gfx::Bitmap>(resource->Clone()) : nullptr;
  EFIS_InitDhStrings();
  AFCAS_MarkFmaChanged();
  PfdDrawCache.fill(kPfdCacheReset);
}

// One draw message (the MASTER gauge forwards none during its start-up delay): every second one
// is the PFD's frame.
void DrawUpperUnit(GaugeHeader* gauge) {
  DU_HalfRateToggle ^= 1;
  if (DU_HalfRateToggle == 1) return;
  if (PFD_SetupPending != 0) {
    PFD_Setup(gauge, DU_UpperImage.get(), float(kDuImageWidthPx), float(kDuImageHeightPx));
    PFD_SetupPending = 0;
  }
  PFD_Draw(gauge);
}


}  // namespace

int32_t DU_U_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      InstallUpperUnit(gauge);
      break;
    case PANEL_SERVICE_PRE_DRAW:
      DrawUpperUnit(gauge);
      break;
    case PANEL_SERVICE_PRE_KILL:
      PFD_FreeAll();
      DU_UpperImage.reset();
      LOG_Write("DU U PANEL_SERVICE_PRE_KILL...");
      break;
    default:
      break;
  }
  return 0;
}

