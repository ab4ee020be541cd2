// Join Faces command: the method menu, the body or face picks, the host's
// join and the undo mark of each attempt.
#include "sheet_editing/joinface_ui.h"

#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/editf.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/qjutilsint.h"
#include "hxmodelgeom/joinsrf.h"
#include "hxundo/undo.h"
#include "sheet_editing/joinsrf_ui.h"
#include "surfaces_from_curves/skin_bplane.h"

namespace {

constexpr const char* kSource = "ui_editf_face";
constexpr int kBack = 1, kCancel = 2, kFirstChoice = 5;
enum Method { kOnSameSurface = 0, kConvertToBSurface = 1 };
constexpr int kCreateNewBody = 7;  // the demo menu's third entry

// What the dialog keeps for one run.
struct JoinState {
    int answer = 0;
    Method method = kOnSameSurface;
    int mark = 0;  // the current attempt's mark, 0 for none
};

void show(const char* text) { mtMessage(0, &text, 1); }

bool picked_something(int answer) { return answer >= kFirstChoice; }

// An occurrence's body that the scenario application promotes.
bool promoted(tag_t body, tag_t* promoted_body) {
    return OCC_is_occurrence(body) && QJUTILSINT_is_scenario_app() &&
           QJUTILSINT_promote_body(body, promoted_body) != 0;
}

}  // namespace

// Undo marks of the attempts. A host refusal is an internal fault: the
// command goes on.
void ui_editf_join_delete_mark(int mark) {
    if (!UNDO_QJ_ask_mark_exist(mark, nullptr)) return;
    if (UNDO_QJ_delete_mark(mark, nullptr) != 0) ERROR_internal(kSource, __LINE__, "Cannot delete to mark id %d", mark);
}

void ui_editf_join_new_mark(int* mark, const char* name) {
    int visibility = 0;
    if (*mark != 0 && UNDO_QJ_ask_mark_exist(*mark, nullptr) &&
        UNDO_QJ_ask_mark_visibility(*mark, nullptr, &visibility) == 0 && visibility == 1) {
        if (int code = UNDO_QJ_undo_to_mark(*mark, nullptr); code != 0)
            ERROR_internal(kSource, __LINE__, "Cannot undo to mark %d - code %d", *mark, code);
        ui_editf_join_delete_mark(*mark);
    }
    int status = 0;
    *mark = UNDO_QJ_set_mark(UNDO_QJ_visible, name, &status);
    if (*mark == 0) ERROR_internal(kSource, __LINE__, "Cannot set mark - code  %d", status);
}

// A successful attempt: marks set after its own (the join's) fold into it,
// and it becomes invisible so that no later attempt goes back to it.
void ui_editf_join_keep_mark(int mark) {
    UNDO_QJ_mark_pair_t* marks = nullptr;
    int count = 0;
    if (int code = UNDO_QJ_ask_mark_list(2, &marks, &count); code != 0) {
        ERROR_internal(kSource, __LINE__, "Cannot ask mark list - code %d", code);
        return;
    }
    brevel::ScopeExit free_list([&] { SM_free(marks); });
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (marks[i].mark == mark) at = i;
    if (at < 0) return;
    // The host's list runs oldest first: the entry next to ours is the mark
    // made after it.
    if (at + 1 < count)
        if (int code = UNDO_QJ_delete_to_mark(marks[at + 1].mark, nullptr); code != 0)
            ERROR_internal(kSource, __LINE__, "Cannot delete to mark - code  %d", code);
    if (int code = UNDO_QJ_set_mark_visibility(mark, nullptr, UNDO_QJ_invisible); code != 0)
        ERROR_internal(kSource, __LINE__, "Cannot set mark id %d visible - code %d", mark, code);
}

void ui_editf_join_undo_mark(int mark) {
    if (mark == 0 || !UNDO_QJ_ask_mark_exist(mark, nullptr)) return;
    if (UNDO_QJ_undo_to_mark(mark, nullptr) != 0) ERROR_internal(kSource, __LINE__, "Cannot undo to mark id %d", mark);
}

// One body for "On Same Surface"; the answer goes into the state.
void ui_editf_join_select_body(const char* cue, tag_t* body, JoinState* state) {
    static const int kBodies[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, 0}};
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 1, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 1, kBodies);
    SEL_list_p list = nullptr;
    state->answer = SEL_select_single("Select body", cue, &selection, &list);
    brevel::ScopeExit free_list([&] {
        if (list != nullptr) SEL_free_list(list);
    });
    if (state->answer != 4 && state->answer != 5) return;
    int cursor = 0;
    *body = list != nullptr ? SEL_find_next_in_list(list, &cursor) : NULL_TAG;
    // The pick highlights the body; the join replaces it.
    if (*body != NULL_TAG) DSS_HILT_unhighlight_object(*body);
    tag_t promoted_body = NULL_TAG;
    if (*body != NULL_TAG && promoted(*body, &promoted_body)) state->answer = kBack;
}

// Two or more rectangular faces of one body for "Convert to B-Surface".
void ui_editf_join_select_faces(std::vector<tag_t>* faces, tag_t* tag, int* answer) {
    const C_MSG_s prompt = C_MSG_title("Join Faces*Select face for join");
    std::vector<tag_t> picked;  // as picked, for their highlight
    faces->clear();
    tag_t body = NULL_TAG;
    for (;;) {
        B1070_values_s values{};
        values.mode = 4;
        tag_t face = NULL_TAG;
        b1070(&prompt, &values, answer, &face);
        if (*answer == kBack) {
            if (picked.empty()) return;
            DSS_HILT_unhighlight_object(picked.back());
            picked.pop_back();
            faces->pop_back();
            continue;
        }
        if (*answer == kCancel) {
            for (tag_t f : picked) DSS_HILT_unhighlight_object(f);
            faces->clear();
            return;
        }
        if (!picked_something(*answer)) {
            if (faces->size() >= 2) {
                DSS_ATTN_clear_all();
                return;
            }
            show("Two or more faces required");
            continue;
        }
        double u[2] = {0, 0}, v[2] = {0, 0};
        logical rectangular = false;
        const char* refusal = nullptr;
        if (KI_enfapr(es7010_occ(face), u, v, &rectangular) != 0)
            refusal = "Failed to get face information";
        else if (!rectangular)
            refusal = "Face is not parametrical-rectangular";
        tag_t face_body = face, stored = NULL_TAG;
        int usable = 0;
        if (refusal == nullptr) es7034(&face_body, &stored, &usable);
        if (refusal == nullptr && faces->empty()) {
            *tag = face;
            body = face_body;
            tag_t promoted_body = NULL_TAG;
            if (promoted(body, &promoted_body)) {
                *tag = promoted_body;
                DSS_HILT_unhighlight_object(face);
                continue;
            }
        } else if (refusal == nullptr && face_body != body) {
            refusal = "Faces belong to different bodies";
        }
        if (refusal != nullptr) {
            show(refusal);
            DSS_HILT_unhighlight_object(face);
            continue;
        }
        picked.push_back(face);
        faces->push_back(stored);
    }
}

// The host's join; its error is shown in the host's words.
void ui_editf_join_apply(const std::vector<tag_t>& objects, tag_t* tag, int* error) {
    *error = 0;
    JOINSRF_pi_method(static_cast<int>(objects.size()), objects.data(), srfc1.distance_tolerance, 0.0, tag, error);
    if (*error != 0) show(nat110(ERROR_decode(*error)));
}

void UI_EDITF_join_face() {
    int demo = 0;
    ck_modl_demo_flag(&demo);
    JoinState state;
    const C_MSG_s menu = C_MSG_title("Join Faces*Choose join method");
    const C_MSG_s entries = C_MSG_entries(demo ? "On Same Surface*Convert to B-Surface*Create new body*"
                                               : "On Same Surface*Convert to B-Surface*");
    bool to_menu = true;
    while (to_menu) {
        to_menu = false;
        int default_item = demo ? 1 : state.method == kConvertToBSurface ? 2 : 1;
        int zero = 0;
        gt101(&menu, &entries, &default_item, &zero, &state.answer);
        if (demo && state.answer == kCreateNewBody) {
            JOINSRF_ui_method(&state.answer);
            break;
        }
        if (state.answer < 4 || state.answer > 6) break;
        if (state.answer == 5) state.method = kOnSameSurface;
        if (state.answer == 6) state.method = kConvertToBSurface;
        for (;;) {
            ui_editf_join_new_mark(&state.mark, "Join Faces");
            std::vector<tag_t> objects;
            tag_t tag = NULL_TAG;
            if (state.method == kConvertToBSurface) {
                ui_editf_join_select_faces(&objects, &tag, &state.answer);
            } else {
                ui_editf_join_select_body("Join Faces", &tag, &state);
                if (tag != NULL_TAG) objects.assign(1, tag);
            }
            if (state.answer == kBack) {
                to_menu = true;
                break;
            }
            if (state.answer == kCancel || objects.empty()) break;
            int error = 0;
            ui_editf_join_apply(objects, &tag, &error);
            if (error != 0) break;
            ui_editf_join_keep_mark(state.mark);
        }
        if (!to_menu) ui_editf_join_undo_mark(state.mark);
    }
}

void UI_FEAT_joinface_menu() {
    {
        brevel::HelpContext help("DSN_face_edit", brevel::HelpContext::primary);
        UI_EDITF_join_face();
    }
    int zero = 0;
    UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &zero);
}
