// Display objects: the host-drawn pieces that on-screen handles are made of
// (a root object and its parts: points, lines, arrows, polylines), each with
// an owner id (which kind of handle it belongs to), a kind and sub-kind, and
// attributes, among them the geometry it draws, which the library reads back
// to know where a handle is. Creating, changing and deleting them are undoable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "hxcore/types.h"

inline constexpr int DISP_OBJ_max_points = 8;

// What a display object draws: its kind's points in model space.
enum DISP_OBJ_geometry_kind_t : int {
    DISP_OBJ_GEOM_NONE = 0,
    DISP_OBJ_GEOM_POINT = 1,     // one point
    DISP_OBJ_GEOM_LINE = 2,      // start and end
    DISP_OBJ_GEOM_ARROW = 3,     // base and tip
    DISP_OBJ_GEOM_POLYLINE = 4,  // two or more points
    DISP_OBJ_GEOM_CIRCLE = 5,    // centre, a point on the circle, a point on the axis
};

struct DISP_OBJ_geometry_s {
    int kind;  // DISP_OBJ_geometry_kind_t
    int point_count;
    double points[DISP_OBJ_max_points][3];
};

// Which fields of an attribute record count: the host's attribute-word bits.
// The size field also carries an arrow head's style.
inline constexpr int DISP_OBJ_ATTR_SIZE = 0x10;
inline constexpr int DISP_OBJ_ATTR_COLOR = 0x20;
inline constexpr int DISP_OBJ_ATTR_BLANK = 0x200;
inline constexpr int DISP_OBJ_ATTR_FLAG = 0x400;
inline constexpr int DISP_OBJ_ATTR_PARENT = 0x2000;
inline constexpr int DISP_OBJ_ATTR_VIEW = 0x8000;
inline constexpr int DISP_OBJ_ATTR_GEOMETRY = 0x40000;
inline constexpr int DISP_OBJ_ATTR_APPL_DATA = 0x80000;
inline constexpr int DISP_OBJ_ATTR_ALL = 0xCA630;
static_assert((DISP_OBJ_ATTR_SIZE | DISP_OBJ_ATTR_COLOR | DISP_OBJ_ATTR_BLANK | DISP_OBJ_ATTR_FLAG | DISP_OBJ_ATTR_PARENT |
               DISP_OBJ_ATTR_VIEW | DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_APPL_DATA) == DISP_OBJ_ATTR_ALL);

struct DISP_OBJ_object_attr_s {
    int mask;         // DISP_OBJ_ATTR_* bits of the fields below that count
    int color;
    logical blank;
    int flag;
    tag_t parent;     // NULL_TAG for a root object
    DISP_OBJ_geometry_s geometry;
    tag_t view;       // the only view it shows in; NULL_TAG every view
    void* appl_data;
    double size;
};

// Error codes: not a display object; a bad attribute record or geometry.
inline constexpr int DISP_OBJ_ERR_NOT_OBJECT = 733001;
inline constexpr int DISP_OBJ_ERR_BAD_ATTRIBUTES = 733002;

// A kind that marks an object as a handle the user can grab (kinds 2 and up
// are handles, kind 1 a root or plain drawing).
inline constexpr int DISP_OBJ_KIND_ROOT = 1;

// A fresh owner id for a kind of handle not known in advance.
int DISP_OBJ_allocate_owner();
// Creates a display object in `part`; attributes may be null. Returns its
// tag, or NULL_TAG for a bad record (unknown parent, bad geometry).
tag_t DISP_OBJ_create_object(int owner, tag_t part, int kind, int subkind, const DISP_OBJ_object_attr_s* attributes);
// Deletes the object and, with `children`, the objects whose parent it is.
int DISP_OBJ_delete_objects(tag_t object, logical children, logical update);
// Applies the fields of the record's mask. 0 or an error code.
int DISP_OBJ_set_object_attr(tag_t object, const DISP_OBJ_object_attr_s* attributes);
// Fills every field (mask DISP_OBJ_ATTR_ALL).
int DISP_OBJ_ask_object_attr(tag_t object, DISP_OBJ_object_attr_s* attributes);
int DISP_OBJ_update_object_geometry(tag_t object, const DISP_OBJ_geometry_s* geometry);
// Redraws objects from what their owner now holds (an animation object's
// surface after a display setting changed), journaled as event
// "display.updated" per object; `immediate` redraws at once rather than with
// the next display update. 0, or DISP_OBJ_ERR_NOT_OBJECT (nothing redrawn).
int DISP_OBJ_update_object_geometry(const tag_t* objects, int count, logical immediate);
logical DISP_OBJ_is_display_object(tag_t object);
logical DISP_OBJ_is_handle(tag_t object);
// The owner id, or -1 for a tag that is not a display object.
int DISP_OBJ_ask_owner(tag_t object);
void* DISP_OBJ_ask_appl_data(tag_t object);
int DISP_OBJ_ask_type(tag_t object, int* kind);
int DISP_OBJ_ask_type_and_subtype(tag_t object, int* kind, int* subkind);
// The objects whose parent is `object`; the array comes from the host allocator.
int DISP_OBJ_ask_child_objects(tag_t object, int* count, tag_t** children);
// Redraws what changed; the stand-in journals it.
void DISP_OBJ_make_display_current();
// The colour the host draws handles in (recorded; 0 unless programmed).
int DISP_OBJ_ask_handle_color();
// The host's last step before a handle's parent object is deleted: it lets
// go of the object's pending highlight and drag state (recorded).
int gt316(tag_t object);
// Colour indices of the system (coordinate-system symbols) and of the X, Y,
// Z axes.
inline constexpr int DISPLAY_SYSTEM_COLOR = 1;
inline constexpr int CSYS_AXIS_COLORS[3] = {186, 36, 211};
int DISPLAY_ask_system_color();
// The colour of pre-selected objects (what temporary labels of picked
// strings are drawn in).
inline constexpr int DISPLAY_PRE_SEL_COLOR = 186;
int DISPLAY_ask_pre_sel_color();
void CSYS_ask_axis_colors(int colors[3]);

namespace hx::display {
// Display objects in creation order (for gestures and tests).
std::vector<tag_t> objects();
// Moves many display objects at once, as the host's own edit objects redraw
// the handles of the poles a drag step moved: each object that exists takes
// its new geometry (a bad geometry leaves the object as it is), and the
// journal gets one event "display.moved" {objects moved} for them all (none
// for an empty list), not a host call per handle. Answers how many moved.
int move_objects(const std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>>& moves);
// The same moves without the journal's event, and the event alone: for a
// redraw of many objects that moves only those whose geometry changed and
// journals the whole redraw, as move_objects would have journaled it.
int move_objects_unjournaled(const std::vector<std::pair<tag_t, DISP_OBJ_geometry_s>>& moves);
void journal_moved(int count);
// Grows with every change of the display objects that exist (deleted,
// changed, undone, redone, reset), not with the moves above nor with new
// objects made (tags are never reused): while it stays the same, each object
// that existed then still exists and shows what it showed, or its last move.
std::uint64_t changes_of_existing_objects();
// The geometry the object draws, or null when there is no such object; not a
// host call (nothing journaled).
const DISP_OBJ_geometry_s* shown_geometry(tag_t object);
// Squared screen distance from (x, y) in the work view to what the object
// draws; a negative value when it draws nothing.
double screen_distance2(tag_t object, double x, double y);
}  // namespace hx::display
