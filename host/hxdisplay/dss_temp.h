// Temporary display: cone heads and other markers drawn over the model under
// a display label, until they are deleted by label. Nothing of it is part of
// the model or of undo. The stand-in keeps what is shown, per label, so tests
// and sessions see the arrows a command leaves on screen.
#pragma once

#include <vector>

#include "hxcore/types.h"

// Where temporary display goes: the views an option names.
struct DSS_TEMP_view_spec_s {
    int option;   // the option it was made from (-3 all views, -1 work view, 0 the current)
    tag_t view;   // the one view, or NULL_TAG for all views
};

// Fills the view specification of an option; 0, or 1 for a null record.
int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec);
// A cone head at `point` along `direction`, of a host size code, under the
// predefined `label`. 0, or 1 for a null point, direction or spec.
int DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_s* spec, int label, const double point[3],
                                     const double direction[3], int size_code);
// Deletes everything shown under `label` in the views of the specification.
int DSS_TEMP_delete_by_label(const DSS_TEMP_view_spec_s* spec, int label);

namespace hx::temp_display {

struct Cone {
    int label;
    double point[3];
    double direction[3];
    int size_code;
};

// The cones shown now, oldest first.
const std::vector<Cone>& cones();
std::vector<Cone> cones_of_label(int label);

}  // namespace hx::temp_display
