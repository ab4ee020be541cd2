// Whether an edge reference's edge is suppressed in the model.
#pragma once

#include "hxcore/types.h"

// Recorded: false unless a test programs it.
logical EREF_ask_suppressed_edge(tag_t eref);
