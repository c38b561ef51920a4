// The page initialisation of the CDU: the 39 page records filled on every FMS reset, each
// from its defaults and then by its own page's template routine.
//
// CDU_InitPages, which the page engine's FMS reset (CDU_InitPageTable) runs, is declared with
// the engine (cdu_engine.h); this module calls every page's template and owns no words.
#pragma once

#include "cdu/cdu_engine.h"
