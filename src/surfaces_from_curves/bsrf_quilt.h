// The Quilt command: a driver (a mesh of curves, a B-surface face, or the
// target faces themselves) projected onto target faces and fitted with a
// B-surface within the tolerances the user gives.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// The menu entry: options, selections, creation, and again, until the user leaves.
BREVEL_API void BSRF_create_quilt_surface_menu();
}
