// The drawing layer in one include: bitmaps and resources, graphics, pens, brushes, paths and
// regions, fonts and strings, and the call log.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/calllog.h"
#include "platform/gfx/font.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/types.h"
