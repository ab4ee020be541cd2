// The host's die-engineering, die-design, weld and vehicle-design
// applications as the modeling library meets them: their feature classes,
// the predicates that tell their features apart, the die-design ribbon
// (its data record DIE_TRMSTL_s, its feature class DIE_TRMSTL_PARMS and the
// block component "Norvik::ModlSurfaceUI::Ribbon") and the two applications
// that load on demand.
//
// The applications: running the menubar's post actions
// "QJ_MODELING_DIEENG_INTERNAL_LOAD_ONLY" or
// "QJ_MODELING_DIEDES_INTERNAL_LOAD_ONLY" loads the application (event
// application.loaded {name}), which then registers its own edit dialogs for
// its feature classes; such a dialog leaves the event application.edit
// {name, feature tag} and answers OK (response 3). A test or session makes
// an application unavailable by programming MB_run_post_actions.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/uifw_expression_component.h"
#include "hxfeature/frec.h"
#include "hxsteps/cmp_rt.h"

struct DIE_TRMSTL_s;

namespace Norvik {

// The ribbon builder's component: the feature it edits (null when creating)
// and the handles of its three expression fields (offset distance, angle,
// minimum radius), asked for as its blocks.
class UICOMP_ribbon_builder : public UIFW_ExpressionComponent<3> {};

// The ribbon feature's parameters: loads a ribbon data record from what the
// feature keeps, and releases what the load gave it.
class DIE_TRMSTL_PARMS : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static std::uint64_t Size(void*) { return sizeof(DIE_TRMSTL_PARMS); }

    // Fills the record (its feature stays as the caller set it); 0.
    virtual int Load(DIE_TRMSTL_s* data);
    // Frees the record's profile and result arrays and its strings.
    virtual void Free(DIE_TRMSTL_s* data);

protected:
    DIE_TRMSTL_PARMS(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// Feature-parameters classes of the applications (all derived from
// FEATURE_PARMS unless noted).
extern OM::ClassId FEATURE_CURVE_PARMSClassId;
extern OM::ClassId DIE_BODY_PARMSClassId;
extern OM::ClassId DIE_CURVE_PARMSClassId;
extern OM::ClassId DIE_BODY_CURVE_PARMSClassId;      // derived from FEATURE_CURVE_PARMS
extern OM::ClassId DIEDES_BODY_PARMSClassId;
extern OM::ClassId DIEDES_CURVE_PARMSClassId;
extern OM::ClassId DIEDES_GENERIC_BODY_PARMSClassId;
extern OM::ClassId DiedesGenericBCNewParmsClassId;   // derived from FEATURE_CURVE_PARMS
extern OM::ClassId DIE_TRMSTL_PARMSClassId;          // the ribbon; derived from DIEDES_BODY_PARMS
extern OM::ClassId DIE_DRBD_PARMSClassId;            // a draw bead; derived from DIEDES_CURVE_PARMS
extern OM::ClassId FILLWELD_PARMSClassId;            // a fillet weld; derived from DIEDES_GENERIC_BODY_PARMS
namespace DieEng {
extern OM::ClassId TrimLineDevelopmentClassId;       // derived from DIEDES_BODY_PARMS
extern OM::ClassId QuickBinderClassId;               // derived from DIEDES_BODY_PARMS
}  // namespace DieEng
namespace VD {
extern OM::ClassId TireEnvelopeClassId;
extern OM::ClassId PedestrianProtectionClassId;      // derived from DIEDES_GENERIC_BODY_PARMS
}  // namespace VD

}  // namespace Norvik

// Texts of a ribbon's value fields.
inline constexpr int DIE_TRMSTL_TEXT_SIZE = 133;

// Bit of DIE_TRMSTL_s::flags: the side indicator stands at the offset distance.
inline constexpr unsigned char DIE_TRMSTL_INDICATOR_AT_OFFSET = 0x20;

// A die-design ribbon's data: the feature, its profile as the ribbon tool's
// one string, the offset distance, angle and minimum radius texts, the view
// direction, the offset side and the arrays the dialog's clean-up frees.
struct DIE_TRMSTL_s {
    Norvik::FEATURE_RECORD* feature;
    CMP_RT_s ribbon_tool;           // one string (n_strings 1) and its tolerances
    CMP_RT_string_s profile_string[1];
    char offset_distance[DIE_TRMSTL_TEXT_SIZE];
    char angle[DIE_TRMSTL_TEXT_SIZE];
    char minimum_radius[DIE_TRMSTL_TEXT_SIZE];
    tag_t view_direction;
    int side;                       // 0 or 1
    unsigned char flags;
    Norvik::UICOMP_ribbon_builder* component;
    int n_profile;
    tag_t* profile;                 // host block
    int n_results;
    tag_t* results;                 // host block
};

// The defaults of a new ribbon into the record (texts, side 0, flags);
// points the ribbon tool at the record's string. Recorded.
void DIE_TRMSTL_init_appl_data_common(DIE_TRMSTL_s* data);
// Whether the feature is a ribbon (DIE_TRMSTL_PARMS); false for null.
logical DIE_TRMSTL_is_a_ribbon_frec(Norvik::FEATURE_RECORD* frec);
// Whether the feature is a draw bead (DIE_DRBD_PARMS).
logical DIE_DRBD_is_a_draw_bead_frec(Norvik::FEATURE_RECORD* frec);

// Creates a die-design feature of `class_id` from the record, undoably;
// *feature is the new feature. 0, or an error code (nothing made): 1 for a
// class that is not a ribbon class or a record whose profile is empty.
int DIEENG_create_frec(Norvik::OM::ClassId class_id, DIE_TRMSTL_s* data, int option,
                       Norvik::FEATURE_RECORD** feature);
// The feature takes the record's data. 0, or an error code (1 for a
// feature that is not a ribbon).
int DIEENG_update_frec(Norvik::FEATURE_RECORD* frec, DIE_TRMSTL_s* data);

// The point and direction of the side indicator when it stands at the
// offset distance: from the profile's first point, the view vector, the
// side and the offset. 0 with both written, or 1 when the ribbon tool has
// no profile (nothing written).
int DIE_RIBBON_ask_side_indicator_vector(const double tolerances[2], logical side_is_one, const double view[3],
                                         double offset, CMP_RT_s* ribbon_tool, double point[3],
                                         double direction[3]);

// A point and direction of a direction or datum axis object: 0, or 1 for
// any other object (nothing written).
int DIEDES_UTILS__get_pt_and_dir(tag_t object, double point[3], double direction[3]);
// The unit direction across the tangent as seen along the view vector (the
// view crossed with the tangent), reversed for side 1; event
// die.perpendicular {side, view x, view y, view z}.
void DIEDES_UTILS__get_perpendicular(int side, int option, const double view[3], const double tangent[3],
                                     double direction[3]);

// Weld and vehicle-design features.
logical FILLWELD_is_a_fillweld_frec(Norvik::FEATURE_RECORD* frec);
logical PedestrianProtection_Is(Norvik::FEATURE_RECORD* frec);
// 1 for a tire envelope, 2 for a tire body (programmed), 0 for any other feature.
int TireEnvelope_Is(Norvik::FEATURE_RECORD* frec);

namespace hx::die_design {
// What a ribbon feature keeps; false for a feature that is not a ribbon.
struct Ribbon {
    std::vector<tag_t> profile;
    std::string offset_distance, angle, minimum_radius;
    tag_t view_direction = NULL_TAG;
    int side = 0;
};
bool ribbon(tag_t feature, Ribbon* out);
}  // namespace hx::die_design
