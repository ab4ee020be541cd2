// Smart objects: points, directions, scalars, offsets and datum axes the host
// computes from their parents (a curve, a face, a datum, another smart
// object). Splines and curves on surfaces keep them as "same tag, new
// parameters", so the stand-in keeps them for real: one store of the part
// model, every change undoable, each object with its kind, parameters,
// parents and value. A smart object follows its parents: when a curve's
// geometry or a parent scalar changes, its children are evaluated again.
// A parent that is deleted leaves its children "gone" (parent status 1);
// evaluating them answers the update error set for gone parents.
//
// The creation calls of the point, direction and scalar services
// (smart_point.h, smart_direction.h, smart_scalar.h) go through
// hx::smart::create; the SO_ calls here work on any smart object.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "hxcore/types.h"

namespace Norvik::OM {
class Set;
}

// When a smart object is brought up to date by the model update.
enum SO_update_option_t : int {
    SO_update_never = 0,            // a plain copy of its value
    SO_update_within_modeling = 1,  // at its time stamp among the features
    SO_update_after_modeling = 2,
    SO_update_after_parent_body = 3,
};

// Error codes of the smart-object services, a block of their own: the
// feature method interface and the copy/paste services number theirs in
// 1090001-1090099, and SO_is_an_so_error answers for this block only.
inline constexpr int SO_ERR_NOT_SMART = 1090101;    // no smart object, or one without parameters
inline constexpr int SO_ERR_PARENT_GONE = 1090102;  // a parent no longer exists
inline constexpr int SO_ERR_OFF_RANGE = 1090103;    // a parameter off its curve's or face's range
inline constexpr int SO_ERR_BAD_PARENT = 1090104;   // a parent of another kind, or without geometry
inline constexpr int SO_ERR_BAD_INPUT = 1090105;    // a null argument, a zero vector, a kind not allowed

// Parent status: 0 while every parent exists.
inline constexpr int SO_PARENTS_ALIVE = 0;
inline constexpr int SO_PARENT_GONE = 1;

// Whether the object is a live smart object with parameters.
logical SO_is_so(tag_t object);
// Shows (1) or hides (0) a smart object. 0 or SO_ERR_NOT_SMART.
int SO_set_visibility_option(tag_t object, int visible);
// Computes the object again from its parents (parents that are smart objects
// first). 0, or the update error (kept: SO_ask_update_error_code_recursively);
// the value stays as it was on an error.
int SO_evaluate(tag_t object);
// The last update error of the object or of any smart object it depends on, 0 for none.
int SO_ask_update_error_code_recursively(tag_t object);
// Adds the object's parents, and theirs down to `depth` levels (1: the
// direct parents), to a tag set (hxcore/om_tag_set.h). 0, SO_ERR_NOT_SMART or SO_ERR_BAD_INPUT.
int SO_ask_parents(tag_t object, int depth, Norvik::OM::Set* parents);
// SO_PARENT_GONE once a parent (or a parent's parent) is deleted, else 0;
// -1 for no smart object.
int SO_ask_parent_status(tag_t object);
// The smart objects with this object among their parents, in creation
// order: an array of the host allocator (SM_free; null with a count of 0).
int SO_ask_children(tag_t object, int* count, tag_t** children);
// The tag of the object's parameters (a new one each time they are
// replaced), NULL_TAG when it has none.
tag_t SO_ask_parms(tag_t object);
// `object` takes the parameters (kind, parents, definition) of
// `new_object`, keeps its tag and is evaluated; `new_object` is left as it
// was. 0, SO_ERR_NOT_SMART, or the evaluation's error with nothing changed.
int SO_replace_parms(tag_t object, tag_t new_object);
// Drops the object's parameters: it keeps its value and no longer follows
// its parents (SO_is_so answers false). 0 or SO_ERR_NOT_SMART.
int SO_delete_parms(tag_t object);
// The builder layer's name for SO_delete_parms.
int JA_SMART_OBJECT_remove_parameters(tag_t object);
// The object's update option (SO_update_option_t), -1 for no smart object.
int SO_ask_update_option(tag_t object);
// After a replace or a create, the object takes `update_option` and is evaluated.
int SO_update_called_from_replace(tag_t object, int update_option);
int SO_update_called_from_create(tag_t object, int update_option);
// Whether an error code is one of the smart-object errors.
logical SO_is_an_so_error(int code);
// Shows the object temporarily in `view` (-1, -3: every view), until
// SO_temp_display_delete. 0 or SO_ERR_NOT_SMART. Each shown object must be
// taken down again (balance check "smart temporary display").
int SO_temp_display(tag_t object, int view, int color, int font);
int SO_temp_display_delete(tag_t object, int view);

namespace hx::smart {

enum class Kind {
    point,                    // value: its own coordinates
    point_on_curve,           // parents: curve, scalar (normalised parameter)
    point_on_surface,         // parents: face, u scalar, v scalar (unit parameters)
    point_extract,            // parents: point (a copy that follows it)
    point_center,             // parents: a curve (circle, conic, edge): the centre of its points
    point_three_scalars,      // parents: x, y and z scalars
    point_on_arc_angle,       // parents: arc, scalar (angle in degrees from the arc's start)
    point_on_dplane,          // parents: datum plane (its origin)
    direction,                // value: its own origin and vector
    direction_on_curve,       // parents: curve, scalar: the unit tangent there
    direction_datum_axis,     // parents: datum axis
    direction_base_plane,     // parents: datum plane: its normal
    scalar,                   // value: its own number
    offset,                   // parents: scalar, direction: the direction scaled
    offset_curvature,         // parents: curve, scalar
    offset_curvature_derivative,
    axis,                     // a datum axis: its own point and direction
};

// What a smart object is made from. `point`, `vector` and `value` are the
// object's own numbers for the kinds that have them.
struct Definition {
    Kind kind = Kind::point;
    std::vector<tag_t> parents;
    std::array<double, 3> point{};
    std::array<double, 3> vector{};
    double value = 0;
    int dimensionality = 0;  // scalars
    bool flipped = false;    // directions and offsets
};

struct Record {
    tag_t part = NULL_TAG;
    int update_option = SO_update_within_modeling;
    bool has_parms = true;
    tag_t parms = NULL_TAG;
    Definition definition;
    // The value: a point's position or a direction's origin; a direction's,
    // an offset's or an axis's vector; a scalar's number.
    std::array<double, 3> point{};
    std::array<double, 3> vector{};
    double value = 0;
    int error = 0;
    bool visible = false;
    unsigned long serial = 0;  // creation order
};

bool is_point_kind(Kind kind);
bool is_direction_kind(Kind kind);
bool is_offset_kind(Kind kind);
const char* kind_name(Kind kind);

// A new smart object of `part` (NULL_TAG: the work part): points are point
// entities and axes datum-axis entities of the part, the others objects of
// the store alone. NULL_TAG with *error set (nothing made) for a dead
// parent, a parent of the wrong kind or a parameter off its range.
tag_t create(tag_t part, int update_option, Definition definition, int* error);
const Record* find(tag_t object);
// Whether a host object exists: a smart object, a model entity.
bool alive(tag_t object);
// Changes the object's own numbers (its point, vector or value), then
// evaluates it and its children. 0, SO_ERR_NOT_SMART or the evaluation's error.
int set_own(tag_t object, const std::array<double, 3>* point, const std::array<double, 3>* vector, const double* value);
// Flips a direction or offset (undoable) and evaluates it and its children.
int flip(tag_t object);
// Evaluates every smart object depending on `parent`, nearest first.
void parent_changed(tag_t parent);
// Evaluation without journaling: 0 or the update error.
int evaluate(tag_t object);
// The error an evaluation answers when a parent is gone (SO_ERR_PARENT_GONE
// by default; a session reset restores it).
void set_gone_parent_error(int code);

// A point of a host curve's polyline geometry at normalised parameter t
// (by arc length); false for a curve without geometry or t off [0, 1].
bool curve_point(tag_t curve, double t, double point[3], double tangent[3] = nullptr);

}  // namespace hx::smart
