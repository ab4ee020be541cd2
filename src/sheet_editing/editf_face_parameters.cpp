// The toolbox's question before editing faces of features with parameters:
// with the user's consent those features lose their parameters, so the
// faces can be edited as plain body faces.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_labels.h"
#include "hxmodel/iset_ui.h"
#include "hxmodel/sheet_boundary_services.h"
#include "sheet_editing/editf_face_toolbox.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kDone = 3, kYes = 5;
int s_question_option = 4;  // handed to the question, otherwise the host's

// The masters, with parameters, of the features whose faces are listed.
std::vector<FEATURE_RECORD_p_t> features_with_parameters(tag_t face_list) {
    std::vector<FEATURE_RECORD_p_t> found;
    int count = 0;
    KI_colist(face_list, &count);
    for (int position = 1; position <= count; ++position) {
        tag_t fref = NULL_TAG;
        if (CM_gtcmtgli(face_list, position, 1, &fref) != 0) continue;
        FEATURE_RECORD_p_t frec = nullptr, master = nullptr;
        FREF_ask_face_label_of_fref(fref, &frec);
        if (frec == nullptr || ui_get_master_feature(frec, &master) != 0 || master == nullptr) continue;
        char type[UI_FEATURE_TYPE_SIZE] = "";
        ui_get_master_type(master, type);
        if (std::strcmp(type, "BREP") != 0) found.push_back(master);
    }
    return found;
}

int ask() {
    const C_MSG_s title = C_MSG_title("Edit Face*Removing feature parameters, continue?");
    const C_MSG_s items = C_MSG_entries("Yes*No*");
    int default_item = 1, answer = kCancel;
    gt101(&title, &items, &default_item, &s_question_option, &answer);
    return answer;
}

// Converts the features; the first body that cannot be made free of
// parameters gives its error (0 for none).
int remove_parameters(const std::vector<FEATURE_RECORD_p_t>& features) {
    CMERR_set_undo_mark("Remove Parameters");
    std::vector<tag_t> bodies;
    for (FEATURE_RECORD_p_t frec : features) {
        if (ui_convert_to_brep_feature(frec) == 0) continue;
        const tag_t body = FREC_ask_body_eid_p(frec);
        if (body != NULL_TAG && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    }
    for (tag_t body : bodies)
        if (const int code = ts_make_body_dumb(ES_solid_ask_keldon_tag(body)); code != 0) return code;
    return 0;
}

}  // namespace

void ui_editf_face_remove_parameters(tag_t face_list, int* answer) {
    const std::vector<FEATURE_RECORD_p_t> features = features_with_parameters(face_list);
    if (features.empty()) {
        *answer = kDone;
        PN_refresh_part_navigator();
        return;
    }
    const int chosen = ask();
    int error = 0;
    if (chosen == kYes) {
        *answer = kDone;
        error = remove_parameters(features);
    } else {
        *answer = chosen == kCancel ? kCancel : kBack;
    }
    PN_refresh_part_navigator();
    cmbail(&error);  // raises a host error for a body left with parameters
}
