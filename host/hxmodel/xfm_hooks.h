// Function pointers of the host's free-form modelling code that it does not
// fill itself: the application installs them once after start-up, and they
// stay installed until the process ends (a session reset keeps them).
#pragma once

#include "hxcore/types.h"

struct BSURF_DATA;
struct UIPOS_position_s;

using XFM_display_polyline_fn_t = int (*)(int count, const double* points);
using XFM_in_plane_with_snap_fn_t = int (*)(const UIPOS_position_s* position, const double anchor[3],
                                            const double plane[9], double model[3]);
using XFM_ask_view_fn_t = int (*)(const UIPOS_position_s* position, tag_t* view);
using XFM_project_onto_plane_fn_t = int (*)(const UIPOS_position_s* position, const double origin[3],
                                            const double normal[3], double model[3]);
using XFM_contrast_color_fn_t = int (*)();
using XFM_display_direction_fn_t = void (*)(BSURF_DATA* surface, double u, double v, const char* first_label,
                                            const char* second_label);

void XFM_BS_set_display_polyline_fn(XFM_display_polyline_fn_t fn);
void XFM_set_UIPOS_in_plane_with_snap_fn(XFM_in_plane_with_snap_fn_t fn);
void XFM_set_UIPOS_ask_view_fn(XFM_ask_view_fn_t fn);
void XSPL_set_UIPOS_project_onto_plane_fn(XFM_project_onto_plane_fn_t fn);
void XFM_set_BCUI_get_contrast_color_fn(XFM_contrast_color_fn_t fn);
void XFM_BS_set_display_direction_fn(XFM_display_direction_fn_t fn);

// The colour the free-form commands mark a centre or pivot in: what the
// installed contrast-colour function answers, else the selection steps'
// own contrast colour when the application installed none.
int xfm_get_bcui_contrast_color();

namespace hx::xfm {
// What is installed now (null members: nothing is); the host's free-form
// commands call through these.
struct Installed {
    XFM_display_polyline_fn_t display_polyline = nullptr;
    XFM_in_plane_with_snap_fn_t in_plane_with_snap = nullptr;
    XFM_ask_view_fn_t ask_view = nullptr;
    XFM_project_onto_plane_fn_t project_onto_plane = nullptr;
    XFM_contrast_color_fn_t contrast_color = nullptr;
    XFM_display_direction_fn_t display_direction = nullptr;
};
const Installed& installed();
}  // namespace hx::xfm
