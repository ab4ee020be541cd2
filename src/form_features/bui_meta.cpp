// Editing boolean (meta) features in the earlier release: a feature edited but
// not yet updated is refused with a warning; a user-defined-feature boolean
// goes to the edit-parameters dispatcher; an emboss to its own dialog; any
// other boolean runs "Edit Boolean" under a temporary undo mark, asking to
// confirm the deletions its OK leaves.
#include "form_features/bui_meta.h"

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include <vector>

#include "earlier_release/solids/sht_deform_ui.h"
#include "form_features/boolean_ui_method.h"
#include "form_features/meta_edit_steps.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/boolean.h"
#include "hxmodel/delete_confirm.h"
#include "hxmodel/meta_edit.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "bui_meta";
constexpr const char* kMarkName = "Edit Boolean";

// The set the last run of the steps left, while it is still alive (undo to
// a mark set before the run takes it back with everything else).
Norvik::OM::Set* live_delete_set() {
    return static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(META_EDIT__ask_delete_set()));
}

void delete_objects_of(Norvik::OM::Set* set) {
    int count = 0;
    Norvik::OM::Object** members = nullptr;
    if (OM_flatten_set(set, &count, &members) != 0) return;
    for (int i = 0; i < count; ++i) OM_delete_object(members[i]);
    SM_free(members);
}

// The host's delete confirmation for the objects of the set: -2 yes, -3
// Cancel, -4 Back.
int confirm_deletion(Norvik::OM::Set* set) {
    int count = 0;
    Norvik::OM::Object** members = nullptr;
    if (OM_flatten_set(set, &count, &members) != 0) return MT_CANCEL_RESPONSE;
    std::vector<tag_t> tags;
    for (int i = 0; i < count; ++i) tags.push_back(OM_ask_object_tag(members[i]));
    SM_free(members);
    return DELETE_CM_confirm_delete(static_cast<int>(tags.size()), tags.data());
}

void free_delete_set() {
    if (Norvik::OM::Set* set = live_delete_set()) OM_delete_object(set);
}

void show_error(int code) {
    const char* line = nat110(ERROR_decode(code));
    mtMessage(MT_MESSAGE_ERROR, &line, 1);
}

enum class Outcome { done, again };

// One pass of "Edit Boolean" under its temporary mark: a cancelled or backed
// out run takes everything back; an OK keeps the changes once the user has
// agreed to delete what the edit leaves (Back there runs the steps again).
Outcome edit_once(Norvik::FEATURE_RECORD* frec, int* response) {
    int mark = 0;
    if (const int status = CMERR_set_temp_undo_mark(&mark, kMarkName); status != 0) {
        show_error(status);
        return Outcome::done;
    }
    brevel::ScopeExit undo_on_error([&mark] { CMERR_undo_and_delete_mark(&mark, kMarkName); });
    META_EDIT__run_dialog(frec, response);
    if (*response != MT_OK_RESPONSE) {
        undo_on_error.end();
        free_delete_set();
        return Outcome::done;
    }
    Norvik::OM::Set* doomed = live_delete_set();
    if (doomed != nullptr && OM_sizeof_set(doomed) > 0) {
        const int confirm = confirm_deletion(doomed);
        if (confirm == MT_BACK_RESPONSE || confirm == MT_CANCEL_RESPONSE) {
            undo_on_error.end();
            free_delete_set();
            return confirm == MT_BACK_RESPONSE ? Outcome::again : Outcome::done;
        }
        delete_objects_of(doomed);
    }
    free_delete_set();
    undo_on_error.release();
    UNDO_QJ_delete_to_mark(mark, kMarkName);
    return Outcome::done;
}

void edit_boolean(Norvik::FEATURE_RECORD* frec, int* response) {
    try {
        while (edit_once(frec, response) == Outcome::again) {
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "Edit Boolean: exception %d", e.askCode());
        free_delete_set();
        show_error(e.askCode());
    }
}

}  // namespace

int META__edit_meta_frec(Norvik::FEATURE_RECORD* frec, int* response) {
    if (UPDATE_is_object_logged(frec->Tag()) && !UPDATE_is_update_in_progress()) {
        const char* line = "Feature was editted but did not update. Please Update or Cancel";
        mtWarningDialog("Warning", &line, 1, false, nullptr);
        *response = 3;
        return 0;
    }
    if (UDF_is_a_udf_meta_frec(frec))
        return brevel::form_features::edit_udf_meta_frec(frec, response, kSource) ? 0 : FMI_ERR_NO_METHOD;
    FMI_invoke_highlight(frec, false);
    const int kind = brevel::form_features::meta_kind_of(frec);
    if (kind == 8 || kind == 9) {
        // Only the earlier release carries the emboss dialog: in the current
        // one nothing can edit an emboss here.
        if (SHT_DEFORM_edit_dialog == nullptr) return FMI_ERR_NO_METHOD;
        SHT_DEFORM_edit_dialog(frec, response);
        return 0;
    }
    SM_set_mark();
    brevel::ScopeExit release_memory([] { SM_free_to_mark(); });
    edit_boolean(frec, response);
    return 0;
}

void META_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::META_PARMSClassId, &META__edit_meta_frec);
    FMI_set_do_edit_dialog(Norvik::BOOLEAN_COPY_BODIES_parmsClassId, &META__edit_meta_frec);
    FMI_set_do_edit_dialog(Norvik::KNIT_META_PARMSClassId, &BOOLEAN__edit_knit_tolerance);
}

#endif
