/*
 * Defines the shared pointer to the installed debug graphics, null at start, and the interface's
 * destructor.
 */
#include "hxcurvesurf/debug_graphics.h"

namespace csf {

IDebugGraphics* IDebugGraphics::inst = nullptr;

IDebugGraphics::~IDebugGraphics() = default;

}  // namespace csf
