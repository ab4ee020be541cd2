// Views of the display: each view is orthographic, with an orientation
// (rows X, Y, Z of the view; Z points towards the viewer), a centre, a scale
// and a zoom. View coordinates are R·(p − centre) in model units; screen
// positions are the first two view coordinates times scale × zoom. The
// default work view looks down Z with centre 0, scale 1 and zoom 1, so
// screen (x, y) is model (x, y, 0). Tests set other views.
#pragma once

#include "hxcore/types.h"

namespace hx::view {

struct ViewSetup {
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double center[3] = {0, 0, 0};
    double scale = 1.0;
    double zoom = 1.0;
    int type = 0;  // what VIEW_ask_type answers (a sketch's view: 10, a model view)
};

// Tag of the work view the host starts with.
inline constexpr tag_t kDefaultWorkView = 0x7F000001u;

// Replaces the work view's setup (the matrix is made orthonormal; a scale or
// zoom that is not positive is refused with false).
bool set_work_view(const ViewSetup& setup);
// Adds another view; returns its tag, or NULL_TAG when refused.
tag_t add_view(const ViewSetup& setup);
// Gives an existing view another type; false for an unknown tag.
bool set_view_type(tag_t view, int type);
// Makes an existing view the work view; false for an unknown tag.
bool make_work_view(tag_t view);
// The setup of a view, or null for an unknown tag.
const ViewSetup* find_view(tag_t view);
// Removes a view other than the work view; false for the work view or an
// unknown view.
bool remove_view(tag_t view);
// The work view now.
tag_t work_view();

}  // namespace hx::view

// Error code of the view routines for a view that does not exist.
inline constexpr int DSS_VIEW_ERR_NO_VIEW = 730001;

tag_t DSS_VIEW_ask_work_view();
// Scale of a view (1 for an unknown view, as the host falls back to).
double DSS_VIEW_ask_scale(tag_t view);
double DSS_VIEW_ask_scale_with_zoom(tag_t view);
// The view's orientation, rows X, Y, Z. 0 or DSS_VIEW_ERR_NO_VIEW.
int DSS_VIEW_ask_3x3(tag_t view, double matrix[9]);

// Model point to view coordinates and back. 0 or DSS_VIEW_ERR_NO_VIEW.
int MAP_model_to_view(tag_t view, const double model[3], double view_point[3]);
int MAP_view_to_abs(tag_t view, const double view_point[3], double model[3]);
// The older name of MAP_model_to_view, as the classic drags call it.
int map02(tag_t view, const double model[3], double view_point[3]);
// The older name of MAP_view_to_abs: a point of the view's coordinates in
// model space, as the classic drags take a cursor point back.
int map06(tag_t view, const double view_point[3], double model[3]);

// Whether a model point lies in the view's frustum: the stand-in's views
// show everything unless a test programs false.
logical DSS_OCTR_is_point_in_view_frustum(tag_t view, const double point[3]);

namespace hx::view {
// Replaces the setup of an existing view (checked as set_work_view does);
// false for an unknown tag or a refused setup.
bool set_view(tag_t view, const ViewSetup& setup);
}  // namespace hx::view
