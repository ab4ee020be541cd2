// The offset-surface edit: Change Face picks a new base face (refused
// without a face reference or when newer than the feature); Edit Creation
// Parameters shows the offset and tolerance, refusing an offset of zero.
#include "feature_editing/edit_ss_offset.h"

#include <cmath>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxcore/tag_handle.h"
#include "hxfeature/topology_labels.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/ss_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/rdebug.h"

namespace brevel::ss_edit {
namespace {

// Runs a menu loop over an offset surface's record. Each pass reads the face reference and the two
// expressions afresh, then calls change_face or edit_creation_parameters, whose Back or Cancel
// also ends the menu. What is highlighted is kept in one Lit, which change_face fills and a scope
// guard in edit_offset_surface empties on the way out. Face replacements are made at once, but the
// feature is marked for update a single time, after the menu.
constexpr int kBack = 1, kCancel = 2, kOk = 3;
constexpr int kChangeFace = 5, kCreationParameters = 6;  // the menu's entries as the host's menu answers them
// The sign does not matter: -0.5 is accepted, while 1e-10 itself is still refused.
constexpr double kSmallestOffset = 1e-10;

void show_message(const char* text) {
    const C_MSG_s cue = C_MSG_title(text);
    gt112(&cue);
}

// What one edit has lit: the feature and the base face it shows.
struct Lit {
    // Null in either field means nothing is lit, so a field must be set and reset together with
    // the highlight it stands for.
    Norvik::FEATURE_RECORD* feature = nullptr;
    tag_t face = NULL_TAG;
};

void write_auto_test_line(Norvik::FEATURE_RECORD* feature, tag_t face) {
    // Writes nothing unless the checking level is positive and the flag answers 1, so a normal
    // session skips the name and handle lookups.
    if (MACH__checking_level <= 0 || RDEBUG_ask_flag("AT_write_auto_test", 1) != 1) return;
    char* name = get_proper_feature_name(feature);
    char* handle = TAG_ask_handle_of_tag(face);
    ScopeExit free_texts([&] {
        SM_free(name);
        SM_free(handle);
    });
    // An empty text stands in for a null one, because %s must not be given a null pointer.
    ERROR_lprintf("FREE_FORM_CHANGE_BASE_FACE %s %s\n", name ? name : "", handle ? handle : "");
}

// Change Face. Answers the pick's response; *replaced is set after a
// replacement.
int change_face(Norvik::FEATURE_RECORD* feature, tag_t old_ref, Lit& lit, bool* replaced) {
    // Lit on the first Change Face only; it then stays lit between picks until the whole edit
    // ends.
    if (lit.feature == nullptr) {
        MODL_highlight_frec(feature);
        lit.feature = feature;
    }
    const tag_t old_face = FREF_ask_face_of_fref(old_ref);
    // After an earlier pick lit.face already holds the face shown, so it is not highlighted a
    // second time.
    if (lit.face == NULL_TAG && old_face != NULL_TAG) {
        DSS_HILT_highlight_object(old_face);
        lit.face = old_face;
    }
    static const int faces[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0}};
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 1, faces);
    SEL_list_p list = nullptr;
    const int response = SEL_select_single("Select new face", "Edit Offset Surface", &selection, &list);
    // Declared right after the selection so that the list is freed on each way out, also when a
    // call below raises an error.
    ScopeExit free_list([&list] {
        if (list != nullptr) SEL_free_list(list);
    });
    // The old face is no longer lit, whatever the answer.
    if (lit.face != NULL_TAG) {
        const tag_t face = lit.face;
        // Reset before the call, so that the guard in edit_offset_surface does not unhighlight the
        // same face again if this call raises.
        lit.face = NULL_TAG;
        DSS_HILT_unhighlight_object(face);
    }
    // Only these two responses with a non-empty list count as a pick, and just the first object is
    // used. Otherwise the base face stays and the response goes back to the menu.
    if ((response == 4 || response == 5) && list != nullptr && list->count > 0) {
        const tag_t face = list->objects[0].object;
        lit.face = face;  // lit by the pick
        // The checks run in this order and the first failure shows its message; the record is
        // touched only when both pass. A refused pick still answers 4 or 5, so the menu comes up
        // again.
        const tag_t new_ref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
        if (new_ref == NULL_TAG) {
            show_message("The face has no reference");
        } else if (!MODL_check_eid_time_stamp(feature, face, 1)) {
            show_message("The object was created after the one being edited");
            lit.face = NULL_TAG;
            DSS_HILT_unhighlight_object(face);
        } else if (SS_edt_ssoffset_replace_fref(feature, old_ref, new_ref) != 0) {
            show_message("Cannot replace face reference ");
        } else {
            *replaced = true;
            write_auto_test_line(feature, face);
        }
    }
    mtClearStatusArea();
    return response;
}

// Edit Creation Parameters; answers the dialog's response. An offset of
// (almost) zero is refused and its text put back.
int edit_creation_parameters(tag_t offset, tag_t tolerance, int* status) {
    double values[2] = {0, 0};
    UI_FEAT_dim_item_s items[2] = {{UI_FEAT_DIM_ITEM_EXPRESSION, "Offset Distance", &values[0], offset},
                                   {UI_FEAT_DIM_ITEM_EXPRESSION, "Tolerance", &values[1], tolerance}};
    for (;;) {
        // Taken afresh before each showing, so it holds the text from before this round of typing.
        // If 5 is overwritten with 0, the 0 is refused and 5 is put back.
        char* before = EXP_ask_exp_str_of_exp(offset);
        ScopeExit free_before([&before] { SM_free(before); });
        int response = kCancel;
        UI_FEAT_dim_dialog("Edit Offset Surface parameters", "Edit Offset Surface", nullptr, &response, 2, items, status);
        // Back and Cancel return at once, before the evaluation and zero checks, which apply to OK
        // alone.
        if (response != kOk) return response;
        if (*status != 0) {
            CMERR_print_error(*status);
            continue;
        }
        double value = 0;
        // Read from the expression, not from values, so the test sees what the expression really
        // evaluates to.
        EXP_ask_value_of_exp(offset, &value);
        if (std::fabs(value) > kSmallestOffset) return response;
        show_message("Offset distance must be non-zero");
        if (before != nullptr) EXP_edit_exp(offset, before);
    }
}

}  // namespace

void edit_offset_surface(Norvik::FEATURE_RECORD* feature, int* response, int* status) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    Lit lit;
    // Set up before the loop so that the early return on a failed read also puts out the
    // highlights.
    ScopeExit unlight([&lit] {
        end_all([&lit] {
                    if (lit.face != NULL_TAG) DSS_HILT_unhighlight_object(lit.face);
                    lit.face = NULL_TAG;
                },
                [&lit] {
                    if (lit.feature != nullptr) MODL_unhighlight_frec(lit.feature);
                    lit.feature = nullptr;
                });
    });
    bool replaced = false;
    const C_MSG_s title = C_MSG_title("Edit Offset Surface*Choose dialog");
    const C_MSG_s options = C_MSG_entries("Change Face*Edit Creation Parameters*");
    // Static, so whatever the menu leaves in the flags carries over to the next edit.
    static int flags = 4;
    for (;;) {
        // Read again on each pass because a Change Face may have put a new reference in the
        // record, and the next one must name that as the reference to replace.
        tag_t face_ref = NULL_TAG, offset = NULL_TAG, tolerance = NULL_TAG;
        if (get_ssoffset_data(parms, &face_ref, &offset, &tolerance) != 0) {
            *status = -1;
            return;
        }
        int choice = 0;  // no remembered choice
        *response = kCancel;
        gt101(&title, &options, &choice, &flags, response);
        if (*response == kOk || *response == kBack || *response == kCancel) break;
        if (*response == kChangeFace) {
            const int picked = change_face(feature, face_ref, lit, &replaced);
            if (picked == kBack || picked == kCancel) {
                *response = picked;
                break;
            }
        } else if (*response == kCreationParameters) {
            // An OK here leads back to the menu; another answer ends the edit and becomes its
            // response.
            const int answer = edit_creation_parameters(offset, tolerance, status);
            if (answer != kOk) {
                *response = answer;
                break;
            }
        }
    }
    // Reached whether the menu ended with OK, Back or Cancel, since a replaced face is already in
    // the record by then. Several replacements still give one mark.
    if (replaced) UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
}

}  // namespace brevel::ss_edit
