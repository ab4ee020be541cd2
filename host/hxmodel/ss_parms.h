// Studio-surface features: the defining curves of the host's studio-surface
// parameter record (Norvik::SS_PARMS) as the modelling routines read and
// write them. The kind of surface decides which lists it has: a mesh has a
// primary and a cross list of curves, a sweep two lists of curves each with
// a direction, a curve fit one list of curves with directions and two
// further integers. Writing curves is undoable.
#pragma once

#include <vector>

#include <cstdint>

#include "hxcore/om_class.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

namespace Norvik {

// The older free-form features' parameter record. Its members the editing
// dialogs read and write directly: "ss2ref", the defining curves an
// extension was made from (element 0 its curve; OM_set_tags), and
// "version", the record's format word (0 for a record of the first format;
// a write logs the record first, OM_log).
class SS_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    OM::VariableArray ss2ref;
    std::int32_t version = 0;
    static OM::AttributeId ss2refAttId, versionAttId;

protected:
    SS_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

}  // namespace Norvik

inline constexpr int SS_TYPE_MESH = 110;
inline constexpr int SS_TYPE_CURVE_FIT = 130;
inline constexpr int SS_TYPE_SWEEP = 150;

inline constexpr int SS_ERR_NOT_STUDIO_SURFACE = 1100001;  // parameters of another kind or none
inline constexpr int SS_ERR_BAD_LIST = 1100002;            // a negative count, a missing array

// The surface type of the record, or 0 for parameters that are not a studio surface's.
int SS_ask_surface_type(const Norvik::FEATURE_PARMS* parms);
// Curve array `which` (0 the first, 1 the second) of the record and its
// parallel direction array. With null arrays only the count is given;
// otherwise the arrays must hold *count entries as asked before.
int SS_ask_curves(const Norvik::FEATURE_PARMS* parms, int which, int* count, tag_t* curves, int* directions);
// The curve fit's two further integers.
int SS_ask_cfit_values(const Norvik::FEATURE_PARMS* parms, int* first, int* second);

// Mesh lists. With null arrays only the counts are given.
int get_ssmesh_curves(const Norvik::FEATURE_PARMS* parms, int* n_primary, tag_t* primary, int* n_cross, tag_t* cross);
int set_ssmesh_curves(Norvik::FEATURE_PARMS* parms, int n_primary, const tag_t* primary, int n_cross,
                      const tag_t* cross);
// Sweep lists and the sweep's further values, which a caller hands back as
// it read them. With null curve arrays only the counts are given.
int get_sssweep_curves(const Norvik::FEATURE_PARMS* parms, int* n_first, tag_t* first, int* first_dirs,
                       int* n_second, tag_t* second, int* second_dirs, int* alignment, int* orientation,
                       int* scaling, tag_t* spine, double* distance_tolerance, double* angle_tolerance);
int set_sssweep_curves(Norvik::FEATURE_PARMS* parms, int n_first, const tag_t* first, const int* first_dirs,
                       int n_second, const tag_t* second, const int* second_dirs, int alignment, int orientation,
                       int scaling, tag_t spine, double distance_tolerance, double angle_tolerance);
// Curve fit: `rows` is a work list (hxcore/wf.h) of rows (curve, direction).
int set_sscfit_curves(Norvik::FEATURE_PARMS* parms, int* count, int rows, int first, int second);

// The creation expressions of the older surfaces. Mesh: distance, angle
// and intersection tolerance; curve fit: distance and angle tolerance and
// the degree; converted (approximated) and extracted surfaces: the distance
// tolerance. NULL_TAG where the record holds none. 0, or
// SS_ERR_NOT_STUDIO_SURFACE for a record of another type.
int get_ssmesh_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[3]);
int get_sscfit_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[2], int* degree);
int get_ssaprx_data(const Norvik::FEATURE_PARMS* parms, tag_t* distance_tolerance);
int get_ssextract_data(const Norvik::FEATURE_PARMS* parms, tag_t* distance_tolerance);
// A swept surface's (150) distance and angle tolerance expressions (NULL_TAG
// where the record holds none). 0, or SS_ERR_NOT_STUDIO_SURFACE.
int get_sssweep_parms(const Norvik::FEATURE_PARMS* parms, tag_t expressions[2]);
// The studio-surface features of the work part whose curves include
// `curve`, as a block of feature records (SM_free; null with a count of 0).
// `mode` is the host's (1: defining curves). Null with a count of 0 for none.
Norvik::FEATURE_RECORD** find_ss_from_ugcurve(tag_t curve, int mode, int* count);

inline constexpr int SS_TYPE_CONVERTED = 140;
inline constexpr int SS_TYPE_EXTENSION = 170;  // the extension sheets of hxmodel/ssextend.h
inline constexpr int SS_TYPE_EXTRACT = 190;
inline constexpr int SS_TYPE_OFFSET = 200;
inline constexpr int SS_ERR_BAD_REFERENCE = 1100003;  // not the feature's face reference, or no face reference

// An offset surface's base-face reference and its offset and tolerance
// expressions. 0, or SS_ERR_NOT_STUDIO_SURFACE for another record.
int get_ssoffset_data(const Norvik::FEATURE_PARMS* parms, tag_t* face_ref, tag_t* offset, tag_t* tolerance);
// Puts the face reference `new_ref` in place of the offset surface's
// `old_ref` (undoable). 0, SS_ERR_NOT_STUDIO_SURFACE, or
// SS_ERR_BAD_REFERENCE when `old_ref` is not the feature's reference or
// `new_ref` stands for no face.
int SS_edt_ssoffset_replace_fref(FEATURE_RECORD_p_t frec, tag_t old_ref, tag_t new_ref);

namespace hx::studio {

struct Curves {
    std::vector<tag_t> curves;
    std::vector<int> directions;  // parallel to curves; meshes keep 1
};

struct Surface {
    int type = SS_TYPE_MESH;
    Curves lists[2];
    int alignment = 0, orientation = 0, scaling = 0;  // sweep
    tag_t spine = NULL_TAG;
    double distance_tolerance = 0.0254, angle_tolerance = 0.5;
    int fit_values[2] = {0, 0};  // curve fit
    tag_t tolerances[3] = {NULL_TAG, NULL_TAG, NULL_TAG};  // the creation expressions
    int degree = 3;              // curve fit
    tag_t face_ref = NULL_TAG;   // offset surface: its base face's reference
};

// Creates a studio-surface feature in the part (no mark); its tag.
tag_t create_surface(tag_t part, const Surface& surface);
// What the feature's record holds; null for a feature that is not one.
const Surface* surface_of(tag_t feature);
// Makes an existing feature of class SS_PARMS a studio surface holding
// `surface` (undoable); false for a feature of another class.
bool set_surface(tag_t feature, const Surface& surface);

}  // namespace hx::studio
