// Mirror Curve's applies that do more than hand the section to the host:
// the edit's new parameters (section, plane and matrix, lookup table), and
// the unassociated copies of Copy and the in-place mirrors of Move.
#include <vector>

#include "earlier_release/solids/mirror_crv_ui_data.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/thd.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/mirror_crv.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsteps/sc_section_query.h"

namespace brevel::mirror_crv {
namespace {

using Norvik::CM_matrix;
using Norvik::MIRROR_CRV_feature_parms;
using Norvik::MIRROR_CRV_lookup_table;


// Puts the sixteen values into a new CM_matrix object so that a feature's parameters can refer to
// it by tag. Returns null when the object cannot be created, which apply_edit checks before it
// asks for the tag.
CM_matrix* new_matrix(const double values[16]) {
    auto* matrix = static_cast<CM_matrix*>(OM_create_object(Norvik::CM_matrixClassId));
    if (matrix != nullptr) OM_set_reals(matrix, CM_matrix::matrixAttId, 16, values);
    return matrix;
}

// Makes new lookup-table objects with the same input and output curve tags as the old ones, so the
// new parameters share no entry object with the old. An entry whose tag has no object, or whose
// copy cannot be created, is left out: three entries with one dead tag give two copies. An empty
// table gives an empty result.
std::vector<tag_t> copied_lookup_table(Norvik::FEATURE_PARMS* old) {
    int length = 0;
    OM_ask_array_length(old, MIRROR_CRV_feature_parms::lookup_tablAttId, &length);
    std::vector<tag_t> entries(static_cast<std::size_t>(length > 0 ? length : 0));
    if (!entries.empty()) OM_ask_tags(old, MIRROR_CRV_feature_parms::lookup_tablAttId, entries.data());
    std::vector<tag_t> copies;
    for (tag_t entry : entries) {
        auto* from = static_cast<OM_object_t*>(TAG_ask_pointer_of_tag(entry));
        if (from == nullptr) continue;
        tag_t input = NULL_TAG, output = NULL_TAG;
        OM_ask_tag(from, MIRROR_CRV_lookup_table::input_curveAttId, &input);
        OM_ask_tag(from, MIRROR_CRV_lookup_table::output_curvAttId, &output);
        OM_object_t* copy = OM_create_object(Norvik::MIRROR_CRV_lookup_tableClassId);
        if (copy == nullptr) continue;
        OM_set_tag(copy, MIRROR_CRV_lookup_table::input_curveAttId, input);
        OM_set_tag(copy, MIRROR_CRV_lookup_table::output_curvAttId, output);
        copies.push_back(OM_ask_object_tag(copy));
    }
    return copies;
}

// The reflection of Copy and Move, from the plane's face reference.
int plane_matrix(tag_t plane, double matrix[16]) {
    // A datum plane is asked for its reference directly, while an entity of another type is taken
    // for a face and goes through its Keldon tag first.
    const tag_t reference = RM_ask_entity_type(plane) == ENTITY_TYPE_DATUM_PLANE
                                ? FREF_ask_fref_of_dplane(plane)
                                : FREF_find_fref_of_face(ES_solid_ask_keldon_tag(plane));
    return MIRROR_CRV_ask_mirror_matrix(reference, matrix);
}

// The result drawn wherever its source is view-dependent.
void follow_views(tag_t source, tag_t result) {
    int n = 0;
    tag_t* views = nullptr;
    if (ES_VDG_ask_all_views(source, &n, &views) != 0) return;
    const brevel::ScopeExit free_views([views] { SM_free(views); });
    for (int i = 0; i < n; ++i)
        if (ES_VDG_is_dependent_in_view(source, views[i])) ES_VDG_make_dependent(result, views[i]);
}

// A wireframe curve of its own moves; one of a feature or a sketch, or none, is copied.
tag_t movable_source(SC_section* section, tag_t object) {
    tag_t source = NULL_TAG;
    SC_section_ask_source_object(section, object, &source);
    if (source == NULL_TAG || RM_ask_entity_type(source) < 0) return NULL_TAG;
    if (MODL_ask_feature_of_rm_entity(source) != nullptr || SKET_ask_parent_sketch(source) != NULL_TAG) return NULL_TAG;
    return source;
}

}  // namespace

// New parameters for the feature: the section, the new plane's reference and
// matrix (or the old plane and a copy of the old matrix) and a copy of the
// lookup table; they replace the old ones, which go.
int apply_edit(MIRROR_CRV_UI_data_t& d, tag_t plane) {
    Norvik::FEATURE_PARMS* old = FREC_ask_parms_of_frec(d.feature);
    if (old == nullptr || !OM_check_ptr_class(old, Norvik::MIRROR_CRV_feature_parmsClassId))
        return MIRROR_CRV_ERR_BAD_ARGUMENT;
    double matrix[16] = {};
    tag_t plane_reference = MIRROR_CRV_entity_ask_om_tag(plane);
    // A null reference here means that no new plane was picked. The numbers of the old matrix are
    // then read out and the old plane tag is carried over, so editing only the curves leaves the
    // mirror position as it was.
    if (plane_reference != NULL_TAG) {
        if (const int code = MIRROR_CRV_ask_mirror_matrix(plane, matrix); code != 0) return code;
    } else {
        tag_t old_matrix = NULL_TAG;
        OM_ask_tag(old, MIRROR_CRV_feature_parms::matrixAttId, &old_matrix);
        auto* kept = static_cast<OM_object_t*>(TAG_ask_pointer_of_tag(old_matrix));
        if (kept != nullptr) OM_ask_reals(kept, CM_matrix::matrixAttId, matrix);
        OM_ask_tag(old, MIRROR_CRV_feature_parms::planeAttId, &plane_reference);
    }
    auto* parms = static_cast<Norvik::FEATURE_PARMS*>(OM_create_object(Norvik::MIRROR_CRV_feature_parmsClassId));
    if (parms == nullptr) return MIRROR_CRV_ERR_BAD_ARGUMENT;
    bool attached = false;
    // Until the feature holds the new parameters, the early returns below delete them again;
    // attached is captured by reference so that setting it later switches the guard off.
    const brevel::ScopeExit drop_new([parms, &attached] {
        if (!attached) OM_delete_object(parms);
    });
    CM_matrix* kept_matrix = new_matrix(matrix);
    if (kept_matrix == nullptr) return MIRROR_CRV_ERR_BAD_ARGUMENT;
    OM_set_tag(parms, MIRROR_CRV_feature_parms::matrixAttId, OM_ask_object_tag(kept_matrix));
    OM_set_tag(parms, MIRROR_CRV_feature_parms::inputAttId, d.section);
    OM_set_tag(parms, MIRROR_CRV_feature_parms::planeAttId, plane_reference);
    // The table has to be copied while the old parameters still exist, since they are deleted
    // further down.
    const std::vector<tag_t> entries = copied_lookup_table(old);
    OM_set_tags(parms, MIRROR_CRV_feature_parms::lookup_tablAttId, static_cast<int>(entries.size()), entries.data());
    // The feature is switched to the new parameters before the old ones are deleted. If this call
    // fails, the old ones have not been touched and the guard removes the new ones.
    if (const int code = OM_set_pointer(d.feature, Norvik::FEATURE_RECORD::parmsAttId, parms); code != 0) return code;
    attached = true;
    OM_delete_object(old);
    UPDATE_log_object_to_update(d.feature->Tag());
    return 0;
}

// Treats each object by itself: a Move first tries to transform the source curve in place and
// falls through to copying when that is impossible or fails, while a Copy goes there directly. One
// failed object does not stop the others. With three objects of which one moves, one is copied and
// one fails, handled ends at 2 and the final return gives 0.
int apply_copy_or_move(MIRROR_CRV_UI_data_t& d, const std::vector<tag_t>& objects, tag_t plane) {
    const bool move = d.copy_method == MOVE;
    double matrix[16];
    if (const int code = plane_matrix(plane, matrix); code != 0) return code;
    int handled = 0;
    bool copied_instead = false;
    for (tag_t object : objects) {
        const bool edge = RM_ask_entity_type(object) == ENTITY_TYPE_SOLID;
        // An object of solid type is treated as an edge reference, so its geometry is looked up;
        // if there is none, the object itself is mirrored.
        const tag_t geometry = edge ? CM_ask_geometry_of_reference(object) : object;
        const tag_t shown = geometry != NULL_TAG ? geometry : object;
        if (move) {
            const tag_t source = movable_source(section_object(d), object);
            if (source != NULL_TAG && MIRROR_CRV_transform_wireframe_curve(source, matrix) == 0) {
                UPDATE_log_object_to_update(source);
                ++handled;
                continue;
            }
            copied_instead = true;
        }
        tag_t copy = NULL_TAG;
        if (MIRROR_CRV_create_curves(shown, matrix, &copy) != 0 || copy == NULL_TAG) continue;
        DSS_REGEN_regen_object(copy);
        follow_views(shown, copy);
        ++handled;
    }
    // Moved curves were only logged in the loop, so one update serves them all. Copy logs nothing
    // there and skips it.
    if (move && !objects.empty()) UPDATE_do_update();
    if (copied_instead && !remembered().ok_always) {
        const char* lines[] = {"Some objects cannot be moved. Press OK to create copies instead"};
        MT_BUTTONS_t buttons;
        buttons.button[0] = {true, "OK"};
        buttons.button[1] = {true, "OK Always"};
        buttons.button[2] = {true, "Cancel"};
        const int answer = mtWarningDialog("Mirror Curve", lines, 1, false, &buttons);
        if (answer == MT_CANCEL_RESPONSE) return MT_CANCEL_RESPONSE;
        // MT_BACK_RESPONSE is the answer of the second button, OK Always; remembering it
        // suppresses the question in later runs.
        if (answer == MT_BACK_RESPONSE) remembered().ok_always = true;
    }
    return handled == 0 ? kNothingMirrored : 0;
}

}  // namespace brevel::mirror_crv
