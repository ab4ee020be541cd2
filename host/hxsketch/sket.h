// Sketch services: the active sketch, sketches with their members, plane,
// view and constraints, sketch features, and the dimensions of a sketch
// with their expressions. The stand-in keeps the sketches a test or session
// declares (hx::sketch::declare, the `sketch` line) or a command creates,
// which one is active, the sketch of each member and the constraints made
// on members; changes of members, constraints and the active sketch are
// undoable. Queries about sketch features answer what a test programs, or
// false, 0 and null.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "hxfeature/frec.h"

// The entity subtype of a sketch linked from another part.
inline constexpr int SKET_LINKED_SKETCH_SUBTYPE = 2;

// Error codes of the sketch calls.
inline constexpr int SKET_ERR_NOT_A_SKETCH = 1310001;   // no sketch of this tag
inline constexpr int SKET_ERR_BAD_INPUT = 1310002;      // a null argument, a bad count or name
inline constexpr int SKET_ERR_OTHER_SKETCH = 1310003;   // the object belongs to another sketch
inline constexpr int SKET_ERR_NAME_IN_USE = 1310004;    // a sketch already bears the name

// The view type of a model view; a sketch's view is of this type unless it
// lies in a drawing.
inline constexpr int SKET_MODEL_VIEW_TYPE = 10;

// Kinds of the constraints the builder layer makes on sketch geometry
// (hxsketch/ja_sketch.h); other kinds come from the sketcher itself.
inline constexpr int SKET_CON_COINCIDENT = 1;
inline constexpr int SKET_CON_POINT_ON_CURVE = 5;
inline constexpr int SKET_CON_MIDPOINT = 6;

// Where a new sketch is attached: its placement plane, its horizontal
// reference and the horizontal direction.
struct SKET_attach_data_s {
    tag_t placement;
    tag_t horizontal_reference;
    double horizontal[3];
};

// The active sketch, NULL_TAG while none is.
tag_t SKET_ask_active_sketch();
// Whether the active sketch is deactivated when a command ends (1) or kept (0).
void SKET_set_deactivate_sketch(int deactivate);
logical SKET_is_v13_sketch(FEATURE_RECORD_p_t frec);
// Whether the feature is a sketch of the older kind the design-feature lists
// leave out: the stand-in's sketches are all of the current kind (recorded,
// false unless programmed).
logical SKET_is_old_sketch(FEATURE_RECORD_p_t frec);
logical SKET_is_a_sketch_frec(FEATURE_RECORD_p_t frec);
// Whether the sketch whose body (FREC_ask_body_eid_p) is `sketch` may be
// edited: any sketch that exists, unless a test programs otherwise.
logical SKET_is_sketch_editable(tag_t sketch);
logical SKET_ask_are_datums_internal(FEATURE_RECORD_p_t frec);
logical SKET_ask_datums_valid_for_internal(FEATURE_RECORD_p_t frec, void* reserved1, void* reserved2);
logical SKET_is_sop(tag_t object);
// The sketch an object is a member of, NULL_TAG for none.
tag_t SKET_ask_sketch_of_member(tag_t object);
// The sketch a curve (or point) of a sketch belongs to, NULL_TAG for none.
tag_t SKET_ask_parent_sketch(tag_t object);
// The view the sketch is seen in (its type SKET_MODEL_VIEW_TYPE unless set
// otherwise); NULL_TAG for no sketch.
tag_t SKET_ask_view_tag(tag_t sketch);
// The constraint system of the sketch, NULL_TAG for no sketch.
tag_t SKET_ask_cs_of_sketch(tag_t sketch);
// Whether `object` may become geometry of `sketch`: 0, SKET_ERR_NOT_A_SKETCH,
// or SKET_ERR_OTHER_SKETCH for a member of another sketch.
int SKET_check_object(tag_t sketch, tag_t object);
// Adds a curve to the sketch's members. 0, SKET_ERR_NOT_A_SKETCH or
// SKET_ERR_OTHER_SKETCH.
int SKET_add_new_curve(tag_t sketch, tag_t curve);
// The point projected along the sketch's normal onto its plane. 0,
// SKET_ERR_NOT_A_SKETCH or SKET_ERR_BAD_INPUT.
int SKET_project_point_onto_sketch_plane(tag_t sketch, const double point[3], double projected[3]);
// The number of constraints on the geometry; with `constraints` non-null
// also their tags, an allocated array (SM_free; null for none).
int SKET_ask_con_of_geom(tag_t geometry, tag_t** constraints);
// Removes the constraints of these kinds on the curve and answers -2 (done);
// `confirm` asks no question in the stand-in. SKET_ERR_BAD_INPUT for a bad
// count or kinds array, nothing removed.
int SKET_remove_cons_of_types(tag_t curve, int type_count, const int* types, int confirm);
// Removes every constraint on the curve in the sketch (the defining points
// of a spline belong to hxeval). 0 or SKET_ERR_NOT_A_SKETCH.
int SKET_remove_cons_and_defining_points(tag_t sketch, tag_t curve, logical keep_points);
// Adds (`remove` 0) or removes (1) the sketch vertex of a spline's defining
// point `vertex` (recorded).
int SKET_add_remove_cs2_vertex(tag_t spline, int vertex, int remove);
// Whether the curve is one of a feature developed from a sketch (recorded).
logical SKET_is_cv_in_skt_developed_feat(tag_t curve);
// Whether the name can name an entity: letters, digits and underscores, 1 to
// 30 characters, not starting with a digit.
logical SKET_is_entity_name_valid(const char* name);
// The sketch bearing the name, NULL_TAG for none.
tag_t SKET_ask_sketch_tag(const char* name);
// Fills the attach data. 0, or SKET_ERR_BAD_INPUT for a null argument.
int SKET_init_attach_data(SKET_attach_data_s* data, tag_t placement, tag_t horizontal_reference,
                          const double horizontal[3]);
// Ends the active sketch without updating the model. 0.
int SKET_deactivate_no_update();
// Makes the point a member of the sketch. 0, SKET_ERR_NOT_A_SKETCH or
// SKET_ERR_OTHER_SKETCH.
int SKETCH_assoc_point(tag_t sketch, tag_t point);
// The dimensions of a sketch body in creation order, an allocated array
// (SM_free; null with a count of 0). 0, or SKET_ERR_BAD_INPUT for a null
// count or array pointer.
int SKET_ask_all_dim_members(tag_t sketch, int* count, tag_t** dimensions);
// The sketch features associated with a master feature, an allocated array
// (SM_free; recorded: null with a count of 0).
int SKET_ask_asso_sket_frecs(FEATURE_RECORD_p_t master, int* count, FEATURE_RECORD_p_t** sketches);
// Regenerates the sketch dialog (1: it is active) or the sketch list dialog (recorded).
int SKET_UI_regen_sketch_dialog(int active);
int SKET_regen_list_dialog();
// Whether the sketch dialog or the sketch list dialog is up (recorded: false).
logical SKET_UI_is_sketch_dialog_active();
logical SKET_UI_is_list_dialog_active();
logical SKETCH_is_extracted_frec(FEATURE_RECORD_p_t frec);
// 1 for a sketch solved by constraints, 0 for an older one (recorded).
int SKET_ask_sketch_type(tag_t sketch);
// The sketch's curves and dimensions, an allocated array (SM_free; null with
// a count of 0).
int SKET_ask_all_members(tag_t sketch, int* count, tag_t** members);
// Shows (on 1) or hides (0) the dimensions of a sketch that is not active (recorded).
int SKET_activate_dims_of_sketch(tag_t sketch, int on, int mode);
// The expression of a sketch dimension, NULL_TAG for a dimension without one.
tag_t SKET_ask_exp_of_dim(tag_t dimension);
// The dimensions of a sketch in creation order, an allocated array (SM_free;
// null with a count of 0). 0, or 1 for a null count or array pointer.
int ES_read_sketch_dim_members(tag_t sketch, int* count, tag_t** dimensions);
// The sketch a dimension or member (a point, a curve) belongs to, NULL_TAG
// for none.
tag_t ES_find_sketch_of_member(tag_t member);
// The sketch of a sketch variable (an object of entity type 83 among the
// sketch's members), NULL_TAG for none.
tag_t ES_find_sketch_of_variable(tag_t variable);
// Whether an older sketch (type 0) lets the object be chosen (recorded).
int es2654(tag_t object);
// The members of a sketch body, an allocated array (SM_free).
int ES_read_all_sketch_members(tag_t sketch_body, int* count, tag_t** members);

namespace Norvik::Sketch {
logical IsSketch(tag_t object);
// A sketch made on a drawing sheet.
logical IsDraftingSketch(tag_t object);
}  // namespace Norvik::Sketch

namespace hx::sketch {
// Makes `sketch` a sketch (by default in the XY plane through the origin,
// seen in a view of type SKET_MODEL_VIEW_TYPE). Session state.
void declare(tag_t sketch, const std::string& name = {});
bool is_sketch(tag_t sketch);
// The sketch the object is a member of, NULL_TAG for none (not journaled).
tag_t owner(tag_t object);
// The sketch's name ("" for no sketch), and a new one, undoably (the user
// name of a sketch is its name: hxcore/user_name.h). Not journaled.
std::string name(tag_t sketch);
void rename(tag_t sketch, const std::string& name);
// The sketch whose name is `name` in any letter case, NULL_TAG for none.
tag_t named_like(const std::string& name);
// The sketch's plane: a point of it and its normal (made unit).
void set_plane(tag_t sketch, const std::array<double, 3>& origin, const std::array<double, 3>& normal);
// The type its view answers (VIEW_ask_type).
void set_view_type(tag_t sketch, int type);
// Makes the sketch active (NULL_TAG: none), undoably.
void activate(tag_t sketch);
// Adds a member, undoably. 0, SKET_ERR_NOT_A_SKETCH or SKET_ERR_OTHER_SKETCH.
int add_member(tag_t sketch, tag_t object);
// Makes a constraint of `kind` on the geometry (the second may be NULL_TAG),
// undoably; its tag.
tag_t add_constraint(tag_t sketch, int kind, tag_t first, tag_t second);
// The settings the sketcher reads: constraints inferred on creation, delayed
// evaluation, continuous auto-dimensioning (all off at the start).
struct Settings {
    bool infer_constraints = false;
    bool delay_evaluation = false;
    bool continuous_auto_dimensioning = false;
};
Settings& settings();
// The members ES_read_all_sketch_members and SKET_ask_all_members answer
// (the sketch is declared when it was not).
void set_members(tag_t sketch_body, std::vector<tag_t> members);
// Makes `dimension` a dimension of `sketch`, driven by `exp` (NULL_TAG: a
// dimension without expression). Session state, cleared by a host reset.
void add_dimension(tag_t sketch, tag_t dimension, tag_t exp);
// The sketches in the order they were made.
std::vector<tag_t> all();
// The expressions that drive the sketch's dimensions, in dimension order,
// each once.
std::vector<tag_t> dimension_expressions(tag_t sketch);
}  // namespace hx::sketch
