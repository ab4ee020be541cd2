// The positioning-dimension menu of a copy placed on a placement face: the
// feature is positioned apart from its body on a body reference of its own,
// which goes back into the feature's own when the menu is done.
#include "frame/scope_guards.h"
#include "hxfeature/bref_edit.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "udf/cmcp_ui.h"

namespace {

int translated(int menu_response) {
    if (menu_response == 3) return -2;
    if (menu_response == 1) return -4;
    return -3;
}

// The link face's body reference becomes the current part's current one.
void make_face_bref_current(Norvik::FEATURE_RECORD* feature) {
    const tag_t link_face = RPO_ask_link_face_of_frec(feature, 0);
    Norvik::FEATURE_RECORD* owner = link_face != NULL_TAG ? FREF_ask_frec_of_fref(link_face) : nullptr;
    const tag_t bref = owner != nullptr ? BREF_ask_bref_of_frec(owner) : NULL_TAG;
    if (bref != NULL_TAG) BREF_set_current_bref(CM__ask_current_part_ptr(), bref);
}

}  // namespace

int CMCP_ui_create_rpo_dim_menu(Norvik::FEATURE_RECORD* feature, int* response) {
    if (response) *response = -2;
    if (feature == nullptr || response == nullptr) return 0;
    FREC_set_global_feature_record(feature->Tag());
    const tag_t constraint = rpo_ask_link_face_constraint(feature);
    if (constraint == NULL_TAG) return 0;
    double csys[12] = {};
    rpo_ask_face1_csys(constraint, csys);
    make_face_bref_current(feature);

    // Positioned on a fresh body reference, merged back on every way out.
    const tag_t own_bref = BREF_ask_bref_of_frec(feature);
    tag_t fresh = NULL_TAG;
    brevel::ScopeExit merge_back([&] {
        if (fresh != NULL_TAG) BREF_merge_brefs(own_bref, fresh);
    });
    if (own_bref != NULL_TAG && BREF_delete_frec_from_bref(own_bref, feature) == 0) {
        if (BREF_create_bref(PART_ask_part_of_object(feature->Tag()), &fresh) == 0)
            BREF_add_frec_to_bref(fresh, feature, 0, false);
        else
            BREF_add_frec_to_bref(own_bref, feature, 0, true);
    }

    double point[3] = {};
    int reverse = 0, start_side = 0;
    if (CMCP_ask_object_pick_point(NULL_TAG, RPO_ask_link_face_of_frec(feature, 0), point, &reverse,
                                   &start_side) != 1)
        for (int i = 0; i < 3; ++i) point[i] = csys[9 + i];
    int menu_response = 0, result = 0;
    create_rpo_dim_menu(2, csys, point, &menu_response, &result);
    *response = translated(menu_response);
    merge_back.end();
    return result;
}
