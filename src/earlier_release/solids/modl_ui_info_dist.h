// Minimum Distance information: the smallest distance between two objects
// (points, curves, edges, faces, planes, bodies), from start points or not,
// optionally left in the part as a line.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void MODL_ui_info_distance();
