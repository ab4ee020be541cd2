// The "Trimming Face" dialog: the user picks one face of a solid body or
// one datum plane as the limit of a trimmed extrusion or revolution, with
// its extension option. While editing, the current face shows highlighted
// and OK without a new pick keeps it; only objects older than the edited
// feature, on the body the feature trims, can be picked.
#include <cstring>

#include "form_features/sweep_edit.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxmodel/hole_edit.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/part.h"
#include "hxmodel/udf.h"

namespace {

// Lets the user pick one face or datum plane to trim a sweep and gives back its reference, its
// body and the extension option. SWEEP__select_trim_to_face_dialog resets one static TrimDialog
// and binds the dialog's items to its fields; the callbacks then read and change those same fields
// while the dialog runs. An object has to pass SWEEP__trim_filter_cb before SWEEP__trim_select_cb
// records it, and take_result turns the recorded pick into the outputs on OK. Because the state is
// shared, a second run started inside the first would overwrite it.
constexpr int kDatumPlaneType = 197;
constexpr int kSolidType = 70;
constexpr int kPlaneSurfaceType = 4001;
constexpr int kFaceTriple[3] = {kSolidType, 0, 20};
constexpr int kDatumTriple[3] = {kDatumPlaneType, 0, -1};
constexpr int kPickedMode = 128, kUnpickedMode = 4;
constexpr int kOldExtensionVersion = 180;

// The values of Filter and Extension are positions in the choice arrays below, so enums and arrays
// must keep the same order.
enum Filter { kAll = 0, kSolidFace = 1, kDatumPlane = 2 };
enum Extension { kDoNotExtend = 0, kExtend = 1, kTryBoth = 2 };
// These are the positions in the items array, and the callbacks use them to address an item of the
// open dialog.
enum Item { kFilterItem, kOptionsItem, kSelectionItem, kNavigationItem, kItemCount };

constexpr const char* kFilterChoices[] = {"All", "Solid Face", "Datum Plane"};
constexpr const char* kExtensionChoices[] = {"Do not Extend Trim Face", "Extend Trim Face", "Try Both Options"};

// The dialog's values, reached by the host's callbacks.
struct TrimDialog {
    // The option menu is bound to this field, and face_accepted reads it, so the chosen option
    // also decides which faces can be picked.
    int extension = kDoNotExtend;
    // Compared only while editing; a new feature may use objects of any age.
    int time_stamp_limit = 0;
    int edit = 0;
    // NULL_TAG lets objects of any body pass.
    tag_t body = NULL_TAG;
    bool planar_only = false;
    int filter = kAll;
    QJUI_selection_s selection{};
    SEL_list_p current = nullptr;  // the current face while editing
    // Written through the pointer handed to the selection item; NULL_TAG means nothing is picked
    // at the moment.
    tag_t picked = NULL_TAG;
};
// The host's callbacks have no access to the dialog function's locals, so the values live in one
// static object.
TrimDialog& dialog_state() {
    static TrimDialog state;
    return state;
}

bool is_datum_plane(tag_t object) { return RM_ask_entity_type(object) == kDatumPlaneType; }

// The comparison is strict: with a limit of 12, a feature stamped 11 passes and one stamped 12
// does not. An object without a feature record counts as older.
bool older_than_limit(tag_t object) {
    FEATURE_RECORD_p_t frec = frec_by_eid(object);
    return frec == nullptr || FREC_ask_time_stamp(frec) < dialog_state().time_stamp_limit;
}

// An absolute datum plane is refused whatever the other values are. With a body set, the plane's
// top target has to be that body.
bool datum_accepted(tag_t dplane) {
    const TrimDialog& d = dialog_state();
    if (DATUM_is_an_absolute_dplane(dplane)) return false;
    if (d.edit && !older_than_limit(dplane)) return false;
    if (d.body == NULL_TAG) return true;
    return DATUM_ask_top_target_of_frec(frec_by_eid(dplane)) == d.body;
}

// The age test is applied to the face as picked, while reference and body are looked up through
// es7010_occ.
bool face_accepted(tag_t face) {
    const TrimDialog& d = dialog_state();
    const tag_t fref = FREF_find_fref_of_face(es7010_occ(face));
    if (d.edit && !older_than_limit(face)) return false;
    // Readable face data is demanded only when the trim face is to be extended; with the other
    // options such a face still passes.
    if (d.extension == kExtend && !SWEEP__fref_is_ok(fref)) return false;
    if (d.body != NULL_TAG) {
        tag_t body = NULL_TAG;
        JQ_FACE_ask_body(es7010_occ(face), &body);
        if (body != d.body) return false;
    }
    return !d.planar_only || SWEEP__fref_is_planar(fref);
}

int trim_filter(tag_t object, QJUI_selection_s*, void*) { return SWEEP__trim_filter_cb(object); }

// Adapts the host's callback form: the dialog is found from the selection, and the last argument
// is the address of the picked field.
int trim_picked(QJUI_selection_s* selection, tag_t object, logical selected, void* picked) {
    return SWEEP__trim_select_cb(mtAskDialogOfSelection(selection), selection, object, selected,
                                 static_cast<tag_t*>(picked));
}

int filter_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    return SWEEP__trim_filter_changed_cb(value->integer);
}
int option_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    return SWEEP__trim_option_changed_cb(value->integer);
}

// The face the reference stands for: a datum plane's reference directly,
// a face reference through its face.
tag_t shown_object(tag_t fref) { return DATUM_is_a_datum_fref(fref) ? fref : CMP_ask_face_of_fref(fref); }

// OK: what the pick (or, while editing, the current face) gives.
void take_result(TrimDialog& d, tag_t* body, tag_t* fref, int* extension) {
    *extension = d.extension;
    // Without a pick, *body and *fref keep what the caller passed in, which is how an edit keeps
    // its current face.
    if (d.picked != NULL_TAG) {
        if (is_datum_plane(d.picked)) {
            *fref = FREF_ask_fref_of_dplane(d.picked);
            *extension = kExtend;
            // A datum plane is not bounded like a face, so its option is fixed at kExtend. While
            // editing, *body becomes NULL_TAG for it; when creating, its target also becomes the
            // current target.
            const tag_t target = DATUM_ask_top_target_of_frec(frec_by_eid(d.picked));
            if (!d.edit && target != NULL_TAG) BREF_set_current_target(CONTEXT_ask_work_part(), target);
            *body = d.edit ? NULL_TAG : target;
        } else {
            const tag_t kernel_face = es7010_occ(d.picked);
            *fref = FREF_ask_fref_of_face(kernel_face);
            tag_t face_body = NULL_TAG;
            JQ_FACE_ask_body(kernel_face, &face_body);
            // Only a new feature changes the part's current body reference; an edit leaves it
            // alone.
            if (!d.edit) BREF_set_current_bref(BREF_ask_bref_of_eidbody(qxlook(face_body)));
            *body = face_body;
        }
    }
    if (d.edit) {
        SWEEP__highlight_trim_face(false, *fref);
        // Covers an edit that keeps a datum plane, where no pick has set the option above.
        if (DATUM_is_a_datum_fref(*fref)) *extension = kExtend;
    }
}

}  // namespace

// A reference is good when data can be read from its face; a null one fails before any lookup.
logical SWEEP__fref_is_ok(tag_t fref) {
    int type = 0;
    double normal[3];
    return fref != NULL_TAG && get_face_ref_data(CMP_ask_face_of_fref(fref), &type, normal) == 0;
}

logical SWEEP__fref_is_planar(tag_t fref) {
    int type = 0;
    double normal[3];
    return fref != NULL_TAG && get_face_ref_data(CMP_ask_face_of_fref(fref), &type, normal) == 0 &&
           type == kPlaneSurfaceType;
}

// The reference is first turned into the object on display; one that leads to no object is passed
// over.
void SWEEP__highlight_trim_face(logical on, tag_t fref) {
    const tag_t object = shown_object(fref);
    if (object == NULL_TAG) return;
    if (on)
        DSS_HILT_highlight_object(object);
    else
        DSS_HILT_unhighlight_object(object);
}

// The first top target is taken. With none, the body stays as it is and the filter goes on
// accepting any body that it accepted before.
void SWEEP__set_trim_body_from_fref(tag_t fref) {
    int count = 0;
    tag_t* bodies = nullptr;
    FREF_ask_top_targets_of_fref(fref, &count, &bodies);
    if (count > 0) dialog_state().body = bodies[0];
    SM_free(bodies);
}

// Both triples stand in one array, so a single choice can pass the address of its row and the
// default passes both rows.
void SWEEP__set_trim_filter(int choice, QJUI_selection_s* selection) {
    const int both[2][3] = {{kFaceTriple[0], kFaceTriple[1], kFaceTriple[2]},
                            {kDatumTriple[0], kDatumTriple[1], kDatumTriple[2]}};
    switch (choice) {
        case kSolidFace: SEL_enable_filter_triples(selection, 1, &both[0]); return;
        case kDatumPlane: SEL_enable_filter_triples(selection, 1, &both[1]); return;
        default: SEL_enable_filter_triples(selection, 2, both); return;
    }
}

int SWEEP__trim_filter_cb(tag_t object) {
    return (is_datum_plane(object) ? datum_accepted(object) : face_accepted(object)) ? 1 : 0;
}

// Picking and unpicking mirror each other: a pick turns on the first button, locks the filter and
// switches the selection mode, and an unpick takes these back.
int SWEEP__trim_select_cb(DLG_cb_data_s* dialog, QJUI_selection_s* selection, tag_t object, logical selected,
                          tag_t* picked) {
    if (selected) {
        *picked = object;
        mtChangeNavButtonSensitivity(dialog, 0, true);
        mtChangeItemSensitivity(dialog, kFilterItem, false);
        selection->selection_flags = kPickedMode;
        // A face whose data cannot be read cannot be extended, so that one option is turned off.
        // Datum planes are left out because take_result gives them kExtend anyway.
        if (!is_datum_plane(object) && !SWEEP__fref_is_ok(FREF_find_fref_of_face(es7010_occ(object))))
            mtChangeSensWithinItem(dialog, kOptionsItem, kExtend, false);
        mtPromptArea(nat110("Select options and/or hit OK"));
    } else {
        *picked = NULL_TAG;
        mtChangeNavButtonSensitivity(dialog, 0, false);
        mtChangeItemSensitivity(dialog, kFilterItem, true);
        selection->selection_flags = kUnpickedMode;
        mtPromptArea(nat110("Select face or datum plane"));
    }
    return 0;
}

int SWEEP__trim_filter_changed_cb(int choice) {
    TrimDialog& d = dialog_state();
    d.filter = choice;
    SWEEP__set_trim_filter(choice, &d.selection);
    return 0;
}

int SWEEP__trim_option_changed_cb(int option) {
    dialog_state().extension = option;
    return 0;
}

int SWEEP__select_trim_to_face_dialog(int version, logical creating, logical planar_only, const char* prompt,
                                      logical options_active, int time_stamp_limit, tag_t* body, tag_t* fref,
                                      int* extension) {
    TrimDialog& d = dialog_state();
    // The state outlives a run, so everything left from the one before, the pick included, is
    // cleared before the arguments are stored.
    d = TrimDialog{};
    d.edit = creating ? 0 : 1;
    d.extension = *extension;
    d.time_stamp_limit = time_stamp_limit;
    d.body = *body;
    d.planar_only = planar_only;
    // Version 179 still offers all three options; from 180 on the count is 2 and the last one,
    // "Try Both Options", is not shown.
    const int extension_choices = version < kOldExtensionVersion ? 3 : 2;

    SEL_set_defaults(&d.selection, 132, 0, trim_filter, trim_picked, &d.picked);
    SWEEP__set_trim_filter(kAll, &d.selection);

    int navigation[4] = {1, 0, 1, 1};
    MT_item_s items[kItemCount] = {
        SWEEP_dialog_item(MT_RADIO_BOX_ITEM, "Filter", &d.filter),
        SWEEP_dialog_item(MT_OPTION_MENU_ITEM, "Trimming Face Options", &d.extension),
        SWEEP_dialog_item(MT_SELECTION_ITEM, "", &d.selection),
        SWEEP_dialog_item(MT_NAV_BUTTONS_ITEM, "", navigation),
    };
    items[kFilterItem].choice_count = 3;
    items[kFilterItem].choices = kFilterChoices;
    items[kFilterItem].callback = filter_changed;
    items[kOptionsItem].choice_count = extension_choices;
    items[kOptionsItem].choices = kExtensionChoices;
    items[kOptionsItem].callback = option_changed;
    items[kOptionsItem].insensitive = !options_active;
    // A new feature starts with this button off, and SWEEP__trim_select_cb turns it on once
    // something is picked.
    navigation[0] = d.edit;  // editing may keep the current face

    if (d.edit) {
        SWEEP__highlight_trim_face(true, *fref);
        SEL_selected_object_s current{};
        SEL_initialize_selected_object(&current, *fref, 0, 0);
        d.current = static_cast<SEL_list_p>(SM_calloc(1, sizeof(SEL_list_s)));
        SEL_add_to_list(d.current, &current);
        // If the caller named no body, it is taken from the current face, and the filter then
        // holds new picks to that body.
        if (d.body == NULL_TAG) SWEEP__set_trim_body_from_fref(*fref);
    }
    // Runs on every return below; the pointer is cleared as well because the state stays alive
    // after the call.
    brevel::ScopeExit free_current{[&d] {
        if (d.current != nullptr) SEL_free_list(d.current, 1);
        d.current = nullptr;
    }};
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int result = 0;
    {
        // The block limits the work part scope to the dialog itself, so it has ended before the
        // result is handled.
        brevel::SelectionScope scope(SEL_scope_work_part);
        result = mtDialogExtended(prompt, "Trimming Face", kItemCount, items, &attributes);
    }
    // Back and Cancel leave *body, *fref and *extension untouched and take away the highlight of
    // the current face or of the pick.
    if (result == MT_BACK_RESPONSE || result == MT_CANCEL_RESPONSE) {
        if (d.edit)
            SWEEP__highlight_trim_face(false, *fref);
        else if (d.picked != NULL_TAG)
            DSS_HILT_unhighlight_object(d.picked);
        return result;
    }
    // An unexpected answer is reported and returned with the outputs unchanged.
    if (result != MT_OK_RESPONSE) {
        ERROR_internal("sweep_select_trim_dialog", __LINE__, "Unexpected trimming face dialog result %d", result);
        return result;
    }
    take_result(d, body, fref, extension);
    return result;
}
