#include "frame/jq_debug_graphics.h"

JqDebugGraphics::JqDebugGraphics() { csf::IDebugGraphics::inst = this; }

JqDebugGraphics::~JqDebugGraphics() {
    if (csf::IDebugGraphics::inst == this) csf::IDebugGraphics::inst = nullptr;
}
