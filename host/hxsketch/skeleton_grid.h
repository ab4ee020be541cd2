// The skeleton grid's parameters per grid context: whether it shows and its
// spacing. A grid never written shows nothing with spacing 10.
#pragma once

#include "hxcore/types.h"

struct SKELETON_GRID_parameters_s {
    logical visible;  // first field: the grid shows
    double spacing;
    int major_every;  // a major line every this many lines
};

// Each answers 0, or 1 for no grid or a null record.
int SKELETON_GRID_ask_grid_parameters(tag_t grid, SKELETON_GRID_parameters_s* parameters);
int SKELETON_GRID_set_grid_parameters(tag_t grid, const SKELETON_GRID_parameters_s* parameters);

namespace hx::sketch {
// The parameters a grid holds now (the default for a grid never written).
SKELETON_GRID_parameters_s grid_parameters(tag_t grid);
}  // namespace hx::sketch
