// Change Degree and Change Stiffness: new U and V degrees typed into a value
// menu, checked against each editor's limits, then handed to the host's
// degree change (more poles for a higher degree) or stiffness change (the
// poles stay, the degree moves within them).
#include <algorithm>

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_eval.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_options.h"
#include "sheet_editing/editff_options.h"
#include "sheet_editing/editff_state.h"
#include "sheet_editing/editff_surface_facts.h"

namespace {

constexpr int max_degree = 24;
constexpr int response_accept = 5;  // entered values, and every entry after

struct DegreeLimits {
    int min[2];
    int max[2];
};

// The first limit the degrees break, in the order U below, U above, V
// below, V above; null when they keep them all.
const char* limit_message(const int degrees[2], const DegreeLimits& limits) {
    static constexpr const char* texts[2][2] = {{"U Degree less than minimum", "U Degree greater than maximum"},
                                                {"V Degree less than minimum", "V Degree greater than maximum"}};
    for (int d = 0; d < 2; ++d) {
        if (degrees[d] < limits.min[d]) return texts[d][0];
        if (degrees[d] > limits.max[d]) return texts[d][1];
    }
    return nullptr;
}

// Marks the face at the middle of its parameter box.
void mark_middle(tag_t face, const double box[4]) {
    editff_mark_middle(face, EditffSurfaceFacts{{box[0], box[1]}, {box[2], box[3]}, {}, {}});
}

// Shows the degree menu once: the response; `degrees` holds what was typed.
int ask_degrees(const char* title, int degrees[2]) {
    const C_MSG_s t = C_MSG_title(title);
    const C_MSG_s items = C_MSG_entries("U Degree*V Degree*");
    int option = 0, response = 0;
    gt116(&t, &items, &option, &response, degrees);
    return response;
}

// Whether a face whose surface carries trimming curves is still its
// surface's whole rectangle; a host error counts as trimmed. The parameter
// box goes to `box`.
bool trimmed_face(tag_t face, double box[4]) {
    const tag_t kernel_face = es7010_no_occ(face);
    tag_t list = NULL_TAG;
    if (KI_crlist(KI_LIST_TYPE_TAGS, &list) != 0) return true;
    brevel::ScopeExit drop([&] { KI_delist(list); });
    int curves = 0;
    const int status = bsrf_ftn_ask_spcurves_of_face(kernel_face, list);
    if (status == 0) KI_colist(list, &curves);
    drop.end();
    if (status != 0) return true;
    if (curves == 0) return qxpben(face, box) != 0;
    logical rectangular = false;
    double u[2], v[2], surface[4];
    if (KI_enfapr(kernel_face, u, v, &rectangular) != 0 || QX_face_ask_surf_parm(face, surface) != 0 ||
        !rectangular)
        return true;
    box[0] = u[0], box[1] = u[1], box[2] = v[0], box[3] = v[1];
    // Both ranges are compared: a face cut back in V only is trimmed too.
    for (int k = 0; k < 4; ++k)
        if (!eqz(box[k] - surface[k])) return true;
    return false;
}

}  // namespace

void editff_change_degree(tag_t* face, tag_t* body, int* count, int* changed, int* result) {
    *changed = 0;
    int poles[2], orders[2], closed[2];
    double box[4];
    int error = qxbsid(*face, poles, orders, closed);
    if (error == 0) error = qxpben(*face, box);
    if (error != 0) {
        qxerr(error);
        *result = EDITFF_PASS_BACK;
        return;
    }
    mark_middle(*face, box);
    const int current[2] = {orders[0] - 1, orders[1] - 1};
    int degrees[2] = {current[0], current[1]};
    const DegreeLimits limits{{1, 1}, {max_degree, max_degree}};
    for (;;) {
        const int response = ask_degrees("Change Degree*Edit parameters", degrees);
        // Unchanged degrees end the editor with the menu's answer: no change.
        if (response < response_accept || (degrees[0] == current[0] && degrees[1] == current[1])) {
            *result = response;
            return;
        }
        if (const char* text = limit_message(degrees, limits)) {
            editff_show({text});
            continue;
        }
        int status = 0;
        j4323(face, body, degrees, count, &status, &error);
        switch (status) {
        case BS_DEGREE_DONE:
            *changed = 1;
            *result = EDITFF_PASS_ACCEPTED;
            DSS_REGEN_regen_object(*face);
            return;
        case BS_DEGREE_TOO_BIG: editff_show({"Could not change degree", "Maximum size exceeded"}); break;
        case BS_DEGREE_MULTI_PATCH: editff_show({"Can not decrease degree", "of multi-patch B-surface"}); break;
        default: qxerr(error); break;
        }
        *result = EDITFF_PASS_BACK;
        return;
    }
}

void editff_change_stiffness(tag_t* face, tag_t* body, int* count, int* changed, int* result) {
    *changed = 0;
    int poles[2], orders[2], closed[2];
    if (int error = qxbsid(*face, poles, orders, closed); error != 0) {
        qxerr(error);
        *result = EDITFF_PASS_BACK;
        return;
    }
    if (closed[0] || closed[1]) {
        editff_show({"Can not change stiffness", "of closed B-Surface"});
        *result = EDITFF_PASS_BACK;
        return;
    }
    double box[4];
    if (trimmed_face(*face, box)) {
        editff_show({"Could not edit surface"});
        *result = EDITFF_PASS_BACK;
        return;
    }
    mark_middle(*face, box);
    const int current[2] = {orders[0] - 1, orders[1] - 1};
    int degrees[2] = {current[0], current[1]};
    const DegreeLimits limits{{2, 2}, {std::min(poles[0] - 1, max_degree), std::min(poles[1] - 1, max_degree)}};
    for (;;) {
        const int response = ask_degrees("Change Stiffness*Edit parameters", degrees);
        if (response != 3 && response < response_accept) {
            *result = response;
            return;
        }
        // Unchanged degrees accept the pass without a change.
        if (degrees[0] == current[0] && degrees[1] == current[1]) {
            *result = EDITFF_PASS_ACCEPTED;
            return;
        }
        if (const char* text = limit_message(degrees, limits)) {
            editff_show({text});
            continue;
        }
        int status = 0, error = 0;
        j4328(face, body, degrees, count, &status, &error);
        if (status == 0) {
            *changed = 1;
            *result = EDITFF_PASS_ACCEPTED;
            DSS_REGEN_regen_object(*face);
            return;
        }
        if (status == 1) qxerr(error);
        *result = EDITFF_PASS_BACK;
        return;
    }
}
