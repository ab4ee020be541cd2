// General pocket and general pad: the host keeps both feature kinds and does
// all their modeling. The dialog works on the host's parameter record
// (GEN_PKTPAD_data_s): the host fills it for a new feature or from a stored
// one, frees what it holds, and builds the feature from it. The block
// components "UICOMP_gen_pad" and "UICOMP_gen_pocket" start the dialog; an
// edit runs with the host's adopt component.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"

struct MODL_law_t_data;
namespace Norvik {
class EXP_expression;
}

// Kinds.
inline constexpr int GEN_PKTPAD_POCKET = 1;
inline constexpr int GEN_PKTPAD_PAD = 2;

// Error codes of the host's record services.
inline constexpr int GEN_PKTPAD_ERR_BAD_KIND = 675001;     // a kind other than 1 (pocket) or 2 (pad)
inline constexpr int GEN_PKTPAD_ERR_NOT_GENERAL = 675002;  // the feature is no general pocket or pad
inline constexpr int GEN_PKTPAD_ERR_NO_MEMORY = 675003;

inline constexpr int GEN_PKTPAD_TEXT_LENGTH = 1024;

// The host's parameter record, the fields in the host's order. Heap arrays
// come from the host allocator and belong to the record
// (GEN_PKTPAD_free_data). Face references are the host's face-reference
// tags (FREF_*), outline objects curves or edge-reference tags.
struct GEN_PKTPAD_data_s {
    Norvik::FEATURE_RECORD* feature;          // the feature edited; null when creating
    int kind;                                 // 1 pocket, 2 pad; 0: not initialised
    int placement_outline_type;               // 0 Theoretical, 1 Tangent
    int n_placement_outline;
    tag_t* placement_outline;                 // heap
    int placement_outline_reversed;
    int placement_projection;                 // 0 normal to the curves' plane, 1 vector, 2 datum axis, 3 stored kind
    double placement_projection_vector[3];
    tag_t placement_projection_axis;
    int floor_outline_type;
    int n_floor_outline;
    tag_t* floor_outline;                     // heap
    int floor_outline_reversed;
    int floor_projection;
    double floor_projection_vector[3];
    tag_t floor_projection_axis;
    int placement_kind;                       // 0 faces, 1 datum plane, 2 plane
    int n_placement_faces;
    tag_t* placement_faces;                   // heap: face references
    tag_t placement_plane;
    int floor_kind;
    int n_floor_faces;
    tag_t* floor_faces;                       // heap: face references
    tag_t floor_plane;
    int taper_type;                           // 0 Constant, 1 Law Controlled, 2 By Outline
    char taper_angle[GEN_PKTPAD_TEXT_LENGTH];
    Norvik::EXP_expression* taper_angle_exp;
    MODL_law_t_data* taper_law;
    int taper_direction;                      // 0 face normals, 1 vector or datum axis
    tag_t taper_axis;
    double taper_vector[3];
    MODL_law_t_data** outline_laws;           // heap: one per outline curve (By Outline); SM_length / 8 entries
    int floor_mode;                           // 0 Offset, 1 Translation
    char offset_from_placement[GEN_PKTPAD_TEXT_LENGTH];
    char offset_of_floor[GEN_PKTPAD_TEXT_LENGTH];
    tag_t translation_axis;
    double translation_vector[3];
    char placement_radius[GEN_PKTPAD_TEXT_LENGTH];
    Norvik::EXP_expression* placement_radius_exp;
    MODL_law_t_data* placement_radius_law;
    char floor_radius[GEN_PKTPAD_TEXT_LENGTH];
    Norvik::EXP_expression* floor_radius_exp;
    MODL_law_t_data* floor_radius_law;
    double distance_tolerance;
    char corner_radius[GEN_PKTPAD_TEXT_LENGTH];
    Norvik::EXP_expression* corner_radius_exp;
    tag_t target_body;
    int attach;                               // create only
    int alignment_method;                     // 0 Align Ends, 1 Specify Points, 2 Parametric, 3 Arc Length, 4/5 spines
    int n_alignment_pairs;
    tag_t* alignment_placement_curves;        // heap
    double* alignment_placement_parameters;   // heap, normalised 0..1
    tag_t* alignment_floor_curves;            // heap
    double* alignment_floor_parameters;       // heap
    int region_side;                          // 0 none, 1 as computed, 2 reversed
    tag_t placement_section;                  // 0: none stored
    tag_t floor_section;
    tag_t placement_face_collector;           // 0: none
    tag_t floor_face_collector;
};

// Clears the record for a new feature of `kind` and fills the host's
// defaults (expression texts, tolerance). 0 or GEN_PKTPAD_ERR_BAD_KIND
// (the record untouched).
int GEN_PKTPAD_initialize_data(int kind, GEN_PKTPAD_data_s* data);
// Frees every heap array and law the record holds and clears their counts;
// kind, options and texts stay.
void GEN_PKTPAD_free_data(GEN_PKTPAD_data_s* data);
// Reads the feature's stored parameters into the record (heap arrays of the
// host allocator). `for_update` as the host's apply asks. 0, or
// GEN_PKTPAD_ERR_NOT_GENERAL for another feature; programmable.
int GEN_PKTPAD__get_frec_parms(logical for_update, Norvik::FEATURE_RECORD* feature, GEN_PKTPAD_data_s* data);

// Error codes of the feature services.
inline constexpr int GEN_PKTPAD_ERR_NO_PLACEMENT = 675004;  // no placement faces, plane or collector
inline constexpr int GEN_PKTPAD_ERR_NO_OUTLINE = 675005;    // neither outline holds an object
inline constexpr int GEN_PKTPAD_ERR_NO_CURVES = 675006;     // curves that cannot be ordered or evaluated

// Builds a general pocket (kind 1) or pad (kind 2) from the record, on the
// record's target body (else the placement faces' body), undoably: the new
// feature keeps what the record holds (its outlines, faces, collectors,
// sections, vectors and alignment pairs; the collectors and sections also
// as its parameters' attributes, see hx::gen_pktpad::keep) and *feature
// names it. 0, or a
// code with nothing made: GEN_PKTPAD_ERR_BAD_KIND, _NO_PLACEMENT,
// _NO_OUTLINE. Programmable (codes and exceptions). Event
// `gen-pktpad.created` {feature, pocket|pad}.
int GEN_PKTPAD_construct(GEN_PKTPAD_data_s* data, tag_t* feature);
// The host's check of a record before an update (`mode` as the apply
// passes it, 2): the codes of GEN_PKTPAD_construct. Programmable.
int GEN_PKTPAD__check_data(GEN_PKTPAD_data_s* data, int mode);
// Writes the record into the edited feature (undoably); the feature's
// collectors and outline profiles are the edit's to relink, not this
// call's. 0, or GEN_PKTPAD_ERR_NOT_GENERAL. Programmable.
int GEN_PKTPAD__update_frec_parms(GEN_PKTPAD_data_s* data, int mode, Norvik::FEATURE_RECORD* feature);
// Drops the feature's references to faces and edges the record no longer
// names (recorded: 0).
int GEN_PKTPAD__delete_refds(Norvik::FEATURE_RECORD* feature, logical all, GEN_PKTPAD_data_s* data);
// The feature's placement (top) and floor (bottom) face collectors (its
// parameters' `top_surf_collector` and `btm_surf_collector`), and the
// section builders its outline profiles `top_outline` and `btm_outline`
// hold; NULL_TAG where it has none (a collector or builder detached
// answers NULL_TAG). 0, or GEN_PKTPAD_ERR_NOT_GENERAL. Programmable.
int GEN_PKTPAD__get_face_collectors(Norvik::FEATURE_RECORD* feature, tag_t* top, tag_t* bottom);
int GEN_PKTPAD__get_sections_builders(Norvik::FEATURE_RECORD* feature, tag_t* top, tag_t* bottom);

// Outline geometry. Curves and edge references of an outline (an edge
// reference stands for its edge's snapshot curve).
// Groups the curves into chains joined end to end within `tolerance`:
// *n_chains, and per curve its chain in `chain` (caller's array of n).
// 0, or GEN_PKTPAD_ERR_NO_CURVES for a curve without geometry.
int GEN_PKTPAD__sort_curves(int n, const tag_t* curves, double tolerance, int* n_chains, int* chain);
// Orders one chain end to end through its first curve (which runs forward),
// in place; reversed[i]
// is 1 where curve i of the ordered chain runs against it. `closed_ok` as
// the callers pass it (0). *result is 0 when ordered, else
// GEN_PKTPAD_ERR_NO_CURVES (the array as it was); answers *result.
int GEN_PKTPAD_order_curves(double tolerance, int n, tag_t* curves, int closed_ok, int* reversed, int* result);
// The point of the curves nearest `point`: the curve's index, its
// parameter normalised to 0..1 over the curve, the point. 0, or
// GEN_PKTPAD_ERR_NO_CURVES.
int GEN_PKTPAD_curve_close_to_pt(int n, const tag_t* curves, const double point[3], int* index, double* parameter,
                                 double closest[3]);
// The unit normal of the plane the curves lie in (within `distance`), for
// `flag` 1 as the callers pass it. 0, or GEN_PKTPAD_ERR_NO_CURVES when they
// are not planar or define no plane (straight and in line).
int GEN_PKTPAD_outline_normal_chk(int n, const tag_t* curves, double distance, double angle, int flag,
                                  double normal[3]);
// A new curve of the work part with the curve's geometry (undoably). 0, or
// GEN_PKTPAD_ERR_NO_CURVES.
int GEN_PKTPAD_curve_copy(tag_t curve, tag_t* copy);
// Origin and unit normal of a datum plane, and of a plane. 0, or
// GEN_PKTPAD_ERR_NO_PLACEMENT for another object.
int GEN_PKTPAD_datum_plane_info(tag_t datum_plane, double origin[3], double normal[3]);
int GEN_PKTPAD_qj_plane_info(tag_t plane, double origin[3], double normal[3]);

struct CM_profile;

namespace Norvik {
// The parameters object of both kinds (GEN_PKT_PARMS and GEN_PAD_PARMS are
// its classes): the placement (top) and floor (bottom) face collectors, and
// the outline profiles, each holding the section builder it was made from
// (CMP_set_collectors_to_cm_profile). The members are persistent
// attributes: write them through the object manager's attribute calls,
// which undo restores.
class GEN_PKTPAD_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);

    tag_t top_surf_collector;  // NULL_TAG: none
    tag_t btm_surf_collector;
    CM_profile* top_outline;   // null: no outline of sections
    CM_profile* btm_outline;

    static OM::AttributeId top_surf_collectorAttId, btm_surf_collectorAttId, top_outlineAttId, btm_outlineAttId;

protected:
    GEN_PKTPAD_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

extern OM::ClassId GEN_PKTPAD_PARMSClassId;
extern OM::ClassId GEN_PKT_PARMSClassId;
extern OM::ClassId GEN_PAD_PARMSClassId;

// The block components. Each hands out the handles of its expression
// fields: the first `count` (at most 6) of them.
class UICOMP_gen_pktpad_base : public UIFW_Component {
public:
    virtual int AskSubComponents(int count, UIFW_Component** blocks);

private:
    UIFW_Component blocks_[6];
};
class UICOMP_gen_pad : public UICOMP_gen_pktpad_base {};
class UICOMP_gen_pocket : public UICOMP_gen_pktpad_base {};
// The component the host hands an edit of a stored feature.
class UICOMP_adopt : public UICOMP_gen_pktpad_base {};
}  // namespace Norvik

namespace hx::gen_pktpad {
// What a stored general pocket or pad holds, as GEN_PKTPAD__get_frec_parms
// hands it out (arrays become heap blocks). Tests and sessions set it.
struct Stored {
    int placement_kind = 0, floor_kind = 0;
    std::vector<tag_t> placement_outline, floor_outline;
    std::vector<tag_t> placement_faces, floor_faces;  // face references
    tag_t placement_plane = NULL_TAG, floor_plane = NULL_TAG;
    int placement_projection = 0, floor_projection = 0;
    double placement_projection_vector[3] = {0, 0, 0}, floor_projection_vector[3] = {0, 0, 0};
    tag_t placement_projection_axis = NULL_TAG, floor_projection_axis = NULL_TAG;
    int taper_type = 0, taper_direction = 0;
    tag_t taper_axis = NULL_TAG;
    double taper_vector[3] = {0, 0, 0};
    int floor_mode = 0;
    tag_t translation_axis = NULL_TAG;
    double translation_vector[3] = {0, 0, 0};
    int alignment_method = 0;
    std::vector<tag_t> alignment_placement_curves, alignment_floor_curves;
    std::vector<double> alignment_placement_parameters, alignment_floor_parameters;
    int region_side = 0;
    tag_t placement_section = NULL_TAG, floor_section = NULL_TAG;
    tag_t placement_face_collector = NULL_TAG, floor_face_collector = NULL_TAG;
    bool placement_radius_law = false, floor_radius_law = false;
    std::string taper_angle = "0";
};
// Sets what the feature holds (undoable); false for a feature that is no
// general pocket or pad. The feature's collectors and outline profiles
// (its parameters' attributes) stay as they are: see `keep`.
bool store(tag_t feature, const Stored& stored);
// What a stored feature holds; null for none.
const Stored* stored(tag_t feature);
// The feature's parameters; null for a feature that is no general pocket or pad.
Norvik::GEN_PKTPAD_PARMS* parms_of(tag_t feature);
// The feature keeps a face collector and an outline section (NULL_TAG:
// leaves that one as it is) on its placement (top) or floor side, as a
// new feature keeps those of its record, undoably: the collector in
// `top_surf_collector` or `btm_surf_collector`, the section's curves as the
// profile `top_outline` or `btm_outline` (linked to the feature), which
// holds the section. 0, GEN_PKTPAD_ERR_NOT_GENERAL, or the code of the
// profile call that failed (nothing of that side changed then).
enum class Side { placement, floor };
int keep(tag_t feature, Side side, tag_t collector, tag_t section);
}  // namespace hx::gen_pktpad
