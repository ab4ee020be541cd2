// Animation objects: the previews the host draws for faces and curves while
// they are edited, each shown through a display object of a part. An object
// keeps the surface or curve it shows now, whether it is blanked, and the
// preview resolution; it lives until ANIM_OBJ_delete, and the fixture checks
// that a command leaves none alive. Undo does not take them back: they are
// display, not model.
#pragma once

#include <optional>
#include <vector>

#include "hxcore/types.h"

struct BSURF_DATA;
struct BCURVE_DATA;
struct SURF;

inline constexpr int ANIM_OBJ_KIND_CURVE = 1;
inline constexpr int ANIM_OBJ_KIND_SURFACE = 2;
inline constexpr int ANIM_OBJ_ERR_NOT_OBJECT = 1080100;
// A kind other than 1 or 2, geometry of the wrong kind or a bad record, an
// unknown owner or face, a resolution outside 1 to 6.
inline constexpr int ANIM_OBJ_ERR_BAD_INPUT = 1080101;

// Creates an animation object of `kind` owned by `owner` (an entity or an
// occurrence; its part shows it) previewing `target` (the face edited, or
// NULL_TAG) for `face` (or NULL_TAG), showing `surface` (kind 2; its
// B-surface is copied; null, or a record without a B-surface yet, shows
// nothing yet). Returns its tag, or NULL_TAG for bad input (event
// "anim.refused" {reason}; nothing drawn).
tag_t ANIM_OBJ_create(int kind, tag_t owner, tag_t target, tag_t face, const SURF* surface);
// Gives the object new geometry: `curve` for a curve object, `surface` for a
// surface object (the other null). 0, ANIM_OBJ_ERR_NOT_OBJECT or
// ANIM_OBJ_ERR_BAD_INPUT (geometry unchanged).
int ANIM_OBJ_update_geometry(tag_t object, const BCURVE_DATA* curve, const SURF* surface);
// Shows the facets of a face (a sheet body made from the surface) instead.
int ANIM_OBJ_update_tri_mesh(tag_t object, tag_t face);
int ANIM_OBJ_blank(tag_t object);
int ANIM_OBJ_unblank(tag_t object);
// Display settings of an object: colour, shaded display, face-analysis
// display, normal sense (1 along the surface normal, -1 against it) and
// display mode. 0, ANIM_OBJ_ERR_NOT_OBJECT, or ANIM_OBJ_ERR_BAD_INPUT for a
// colour below 0 or a sense other than 1 and -1 (settings unchanged).
int ANIM_OBJ_set_display(tag_t object, int color, logical shaded, logical face_analysis, int normal_sense,
                         int display_mode);
// The object's face-analysis display; false for no object.
logical ANIM_OBJ_ask_face_analysis(tag_t object);
// The pole display of a surface object: whether it draws the poles of the
// surface it shows (off when made). Setting it journals event "anim.poles"
// {object, 0 or 1}. 0, ANIM_OBJ_ERR_NOT_OBJECT, or ANIM_OBJ_ERR_BAD_INPUT for
// a curve object or a null out-value (nothing changed).
int ANIM_OBJ_ask_pole_display(tag_t object, logical* shown);
int ANIM_OBJ_set_pole_display(tag_t object, logical shown);
// The host's pole-display toggle button (off at start): switching it shows
// or hides the poles of every live surface object with it, as the button's
// own callback does; event "anim.pole-toggle" {0 or 1}. 0.
int ANIMBB_set_pole_display_toggle(logical on);
logical ANIMBB_ask_pole_display_toggle();
// The preview resolution of every animation object (1 coarse to 6 fine;
// 3 at start). 0 or ANIM_OBJ_ERR_BAD_INPUT.
int ANIM_OBJ_set_resolution(int resolution);
// The grid-line count of a preview resolution, 0 for one outside 1 to 6.
int ANIM_OBJ_grid_line_number(int resolution);
// The object's current surface as a new B-surface the caller frees (ev4350).
// 0, ANIM_OBJ_ERR_NOT_OBJECT, or ANIM_OBJ_ERR_BAD_INPUT when it shows no surface.
int ANIM_OBJ_cnvt_2_bs(tag_t object, BSURF_DATA** surface);
// 0 or ANIM_OBJ_ERR_NOT_OBJECT.
int ANIM_OBJ_delete(tag_t object);

// The part's animation objects in creation order, as an array from the host
// allocator (null with a count of 0) that the caller frees with SM_free.
int ANIMBB_ask_anim_objs(tag_t part, int* count, tag_t** objects);
// The object's kind (ANIM_OBJ_KIND_*) and the display object it is drawn
// through. 0, or ANIM_OBJ_ERR_NOT_OBJECT.
int ANIM_OBJ_ask_kind(tag_t object, int* kind);
int ANIM_OBJ_ask_display_object(tag_t object, tag_t* display_object);

// Adjusts a surface's or curve's data between frames (the codes say which:
// 4 the work part, 3 the displayed part). Recorded: the stand-in's parts
// share one frame. 0.
int ANIM_OBJ_adjust_geomery(BSURF_DATA* surface, int from_code, int to_code);
int ANIM_OBJ_adjust_curve_geometry(BCURVE_DATA* curve, int from_code, int to_code);

// Tells the host that the animation of a face's edit ended (event
// "anim.end" {face}). 0.
int ANIMBB_notify_end_animation(tag_t face);

// What the host hands the over-crown callback: the animation object first.
struct ANIM_DATA_s {
    tag_t anim_obj;
};
typedef void (*ANIMBB_overcrown_cb_t)(tag_t face, ANIM_DATA_s* data);
// Registers the callback the host calls while a face is over-crowned (null
// clears it). While it is registered, every instant animation of a face
// (ANIMBB_instant_animation, hxmodel/bs_pole_drag.h) calls it with an
// animation object of the face that shows the animated surface and lives
// for the call.
void ANIMBB_set_overcrown_cb_fn(ANIMBB_overcrown_cb_t callback);
// The geometry the object shows now, as the host's shaping computations
// read it (a host-owned copy, valid until the object changes); null for no
// object or one that shows nothing.
void* ANIM_OBJ_ask_geometry(tag_t object);

namespace hx::anim {

// A copy of what an object shows.
struct Surface {
    int n_poles_u = 0, n_poles_v = 0, order_u = 0, order_v = 0;
    bool closed_u = false, closed_v = false;
    std::vector<double> knots_u, knots_v, poles;  // homogeneous poles, 4 per pole
};
struct Curve {
    int n_poles = 0, order = 0;
    bool closed = false;
    std::vector<double> knots, poles;
};

struct Object {
    tag_t tag = NULL_TAG;
    tag_t part = NULL_TAG;
    int kind = 0;
    tag_t owner = NULL_TAG;
    tag_t target = NULL_TAG;
    tag_t face = NULL_TAG;
    tag_t display_object = NULL_TAG;
    bool blanked = false;
    tag_t mesh_face = NULL_TAG;  // shows this face's facets when set
    int color = -1;              // -1: never set
    bool shaded = false;
    bool face_analysis = false;
    bool pole_display = false;
    int normal_sense = 1;
    int display_mode = 0;
    std::optional<Surface> surface;
    std::optional<Curve> curve;
};

// A new animation object of `part` drawn through `display_object`.
tag_t add_object(tag_t part, int kind, tag_t display_object);
// The live objects in creation order; one of them, or null.
std::vector<Object> objects();
const Object* find(tag_t object);
int resolution();
// The registered over-crown callback, as the host would call it; false when
// none is registered.
bool notify_overcrown(tag_t face, ANIM_DATA_s* data);
// What an instant animation of a face does for the over-crown callback: a
// transient animation object of the face showing `surface` goes to it.
void animate_overcrown(tag_t face, const SURF* surface);

}  // namespace hx::anim
