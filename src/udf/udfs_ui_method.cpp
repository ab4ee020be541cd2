// How a placed user-defined feature is edited: the edit hooks the host
// calls for placed features and definitions, the edit of several features
// (or a group) as one temporary group, the positioning-dimension menu of
// placement in the mode the run-time environment needs, and the edit
// dialog's own buttons: Documentation, Position Method and Reattach.
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/ui_exits.h"
#include "hxdialog/ui_special.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/editf.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxknowledge/knowledge.h"
#include "hxmessages/messages.h"
#include "hxmodel/flex.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/update_log.h"
#include "hxundo/undo.h"
#include "udf/cmcp_ref_items.h"
#include "udf/cmcp_ui.h"
#include "udf/udfs_edit.h"
#include "udf/udfs_entries.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_preview.h"
#include "udf/udfs_zv_rule_text.h"

namespace {

constexpr int kSpecialEnvironment = 5;  // the host's environment kinds the menu relies on
constexpr int kDialogEnvironment = 2;
// Answers of the host's position and reattach dialogs. The callbacks start their response at 5,
// which is neither value, so a dialog that leaves it unset causes no action.
constexpr int kCancel = 2, kOk = 3;

// The special-UI-mode flag of the positioning menu's wrapper.
struct RpoMenuState {
    // Set when the menu was opened through the fallback of UDFS__begin_rpo_menu_ui, so that the
    // end call closes special mode and does not leave a user function that was not entered.
    bool special_mode = false;
};

// One flag for the whole process, not a counter: a begin and end pair must be finished before the
// next one starts, because each end clears it.
RpoMenuState& rpo_menu_state() {
    static RpoMenuState state;
    return state;
}

// The cast is unchecked: data has to be the UDFS_edit_preview_s the dialog was set up with.
UDFS_edit_preview_s& preview_of(void* data) { return *static_cast<UDFS_edit_preview_s*>(data); }

// The knowledge link's change notification of the object, when it has one.
void notify_changed(tag_t object) {
    if (KLINK_t link = KLINK_ask_klink_of_object(object)) KLINK_notify_change(link);
}

// The dialog's outcome travels through response alone; the return value is 0 however the user ends
// the edit.
int run_udf_edit_command(Norvik::FEATURE_RECORD* feature, int* response) {
    *response = UIFW_edit_command("UICOMP_udf", feature, nullptr);
    return 0;
}

void show_documentation_not_found() {
    const char* lines[] = {"Documentation Not Found"};
    mtInformationDialog("Information", lines, 1, true, nullptr);
}

}  // namespace

// Connects this code to the host: placed features open the edit command, definitions open
// UDFS_edit_menu, and placement gets the positioning menu below. Until it has run, these hooks are
// not installed from here.
void UDFS_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::UDFS_ins_parmsClassId, &UDFS__edit_ins_parms_cb);
    FMI_set_do_edit_dialog(Norvik::UDFS_def_parmsClassId, &UDFS_edit_menu);
    UDFS_set_rpo_menu(&UDFS__rpo_menu_cb);
}

int UDFS__edit_ins_parms_cb(Norvik::FEATURE_RECORD* feature, int* response) {
    return run_udf_edit_command(feature, response);
}

int UDFS_edit_fset_as_udf(Norvik::FEATURE_RECORD* group, int* response) { return run_udf_edit_command(group, response); }

// Edits several features by wrapping them in a group that lives just as long as the edit command.
// The user's answer comes back in response, while the return value reports errors of the
// preparation or of the final body replacement.
int UDFS_edit_frecs_as_fset(Norvik::FEATURE_RECORD** features, int count, int* response) {
    UNDO_QJ_enable_redo_for_command(false);
    // Tested before the group is created, so a refusal leaves nothing to dissolve; response is
    // then left untouched.
    if (UI_EDITF_get_update_mode() != 1) {
        CMERR_print_error(UDFS_ERR_NOT_IN_UPDATE_MODE);
        return UDFS_ERR_NOT_IN_UPDATE_MODE;
    }
    Norvik::FEATURE_RECORD* group = FSET_create_fset(features, count, false, "Feature Group");
    if (group == nullptr) {
        // The host refused the features as one group: nothing to edit.
        *response = 2;
        // Not an error to the caller: the 2 in response has the same value as kCancel.
        return 0;
    }
    {
        // The temporary group goes whichever way its edit ends.
        brevel::ScopeExit dissolve([group] {
            // The group is emptied first and then logged for deletion, so the edited features are
            // no longer its members when it goes.
            brevel::end_all([group] { FSET_replace_members(group, nullptr, 0); },
                            [group] { UPDATE_log_object_to_delete(group->Tag()); });
        });
        // The enclosing block ends right after this, which dissolves the group before the bodies
        // are replaced.
        run_udf_edit_command(group, response);
    }
    try {
        FREC_replace_bodies_during_edit(features, count);
    } catch (const Norvik::Error::Exception& error) {
        // A host exception stops here: its code is shown to the user and the caller gets a cancel
        // response instead.
        CMERR_print_error(error.askCode());
        return MT_CANCEL_RESPONSE;
    }
    return 0;
}

// ---- the positioning-dimension menu ------------------------------------------

void UDFS__begin_rpo_menu_ui() {
    // Three ways in, tried in order: special mode for environment 5, a user function where the
    // host lets one be entered, and special mode again for environment 2. Anything else is an
    // internal error.
    const int environment = RTENV_ask_env();
    if (environment == kSpecialEnvironment) {
        qjUIbeginSpecial();
        return;
    }
    if (QJUI_enter_user_function()) return;
    if (environment == kDialogEnvironment) {
        rpo_menu_state().special_mode = true;
        qjUIbeginSpecial();
        return;
    }
    ERROR_internal("udfs_ui_method", __LINE__, "Unable to display dialog as no DA2 available");
}

void UDFS__end_rpo_menu_ui() {
    RpoMenuState& state = rpo_menu_state();
    // The flag is cleared when the scope is left, after the tests below have read it.
    brevel::ScopeExit clear([&state] { state.special_mode = false; });
    // Mirrors the choice made at the beginning, so the environment must be the same in both calls.
    if (RTENV_ask_env() == kSpecialEnvironment)
        qjUIendSpecial();
    else if (state.special_mode)
        qjUIendSpecial();
    else
        QJUI_exit_user_function();
}

int UDFS__rpo_menu_cb(Norvik::FEATURE_RECORD* feature, int* response) {
    UDFS__begin_rpo_menu_ui();
    // Set up after the beginning has succeeded, so the end call runs on a normal return and on an
    // exception from the menu alike.
    brevel::ScopeExit end([] { UDFS__end_rpo_menu_ui(); });
    return CMCP_ui_create_rpo_dim_menu(feature, response);
}

// ---- the edit dialog's own items ---------------------------------------------

int UDFS__preview_draw_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    // The edit shows no picture: without one (and without a drawing
    // context) there is nothing to draw.
    const UDFS_edit_preview_s& preview = preview_of(data);
    if (preview.picture != nullptr) UDFS_load_cgm_to_image(preview.picture, nullptr);
    return 1;
}

// A deform edit takes its address from the flexible feature, other edits from the library
// information. A null or empty address, or one the web page call turns down, ends in the
// "Documentation Not Found" message.
int UDFS__help_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    const UDFS_edit_preview_s& preview = preview_of(data);
    char* library = nullptr;
    char* url = nullptr;
    // Captures the pointers by reference, so it frees what they hold at the end, although both are
    // still null here.
    brevel::ScopeExit free_texts([&library, &url] {
        SM_free(library);
        SM_free(url);
    });
    if (preview.deform)
        url = FLEX_ask_url_help_for_flex(preview.feature->Tag());
    else
        UDFS_ask_library_information_of_frec(preview.feature, &library, &url);
    if (UDFS_dumpDebugData()) {
        ERROR_lprintf("\n\n******************UDF_debug(URL)(UDFS__help_cb in udfs_ui_method)\n");
        ERROR_lprintf("library_name = %s\n", library ? library : "");
        ERROR_lprintf("         url = %s\n", url ? url : "");
        ERROR_lprintf("UDF_debug(URL)(UDFS__help_cb in udfs_ui_method) ****************** end!\n\n");
    }
    // Only a web address is opened: the page is data of the library, and
    // a file or a command is never started from it.
    if (url == nullptr || *url == '\0' || !UDFS_open_entry_web_page(url)) show_documentation_not_found();
    return 1;
}

int UDFS__position_method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    // A feature without a position feature has nothing to edit, and the button does nothing.
    Norvik::FEATURE_RECORD* position = UDFS_ask_position_feature(preview_of(data).feature);
    if (position == nullptr) return 1;
    int response = 5;
    {
        blank_rpo_dim(2);
        // The dimension display is switched back at the end of this block, even after an exception
        // and before the answer is handled.
        brevel::ScopeExit unblank([] { blank_rpo_dim(1); });
        edit_rpos_of_feature(0, position, &response);
    }
    // Cancel in the position dialog also closes the edit dialog around it; OK keeps that dialog
    // open and tells the knowledge link of the change.
    if (response == kCancel)
        mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    else if (response == kOk)
        notify_changed(position->Tag());
    return 1;
}

int UDFS__reattach_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    Norvik::FEATURE_RECORD* udf = preview_of(data).feature;
    Norvik::FEATURE_RECORD* position = UDFS_ask_position_feature(udf);
    if (position == nullptr) return 1;
    // Both old references are read before the reattach, since afterwards the position feature
    // answers with the new ones.
    const tag_t old_face = RPO_ask_link_face_of_frec(position, 0);
    const tag_t old_orientation = RPO_ask_orientation_ref_of_frec(position);
    logical response = 5;
    MODL_REDEF_reattach(position, &response);
    if (response == kOk) {
        const tag_t new_face = RPO_ask_link_face_of_frec(position, 0);
        const tag_t new_orientation = RPO_ask_orientation_ref_of_frec(position);
        // The feature's own references still name the old face and orientation; they are exchanged
        // one by one so they agree with the position feature before the change is announced.
        UDFS_replace_ref_reference(udf, old_face, new_face);
        UDFS_replace_ref_reference(udf, old_orientation, new_orientation);
        notify_changed(position->Tag());
    } else if (response == kCancel) {
        mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    }
    return 1;
}

// Deform edits lose navigation button 1 before the reference items do their own mapping.
int UDFS__dialog_map_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    const UDFS_edit_preview_s& preview = preview_of(data);
    if (preview.deform) mtChangeNavButtonSensitivity(dialog, 1, false);
    CMCP_ref_map_CB(preview.appl, dialog);
    return 1;
}

// ---- sizes and the journal text ---------------------------------------------

int UDFS_edit_item_count(int references, int expressions, int rule_items) {
    // With 2 references, 3 expressions and 1 rule item this gives 2 + 3 + 1 + 14 + 1 = 21; the
    // last 1 is added when there are references. With 2 references alone the result is 15, and
    // with nothing 12.
    if (expressions + rule_items > 0) return references + expressions + rule_items + 14 + (references > 0 ? 1 : 0);
    return references > 0 ? references + 13 : 12;
}

int UDFS_edit_region_rows(int n) { return n <= 14 ? n + 2 : 14; }

// A nonzero setting decides by its sign, and zero defers to the customer default, where 1 means
// allowed. So -1 with default 1 gives false, and 0 with default 1 gives true.
bool UDFS_edit_explode_allowed(int setting, int customer_default) {
    if (setting != 0) return setting > 0;
    return customer_default == 1;
}

bool UDFS_edit_write_journal(const std::vector<std::pair<std::string, std::string>>& expressions,
                             const std::vector<UDFS_edit_journal_reference>& references, int layer,
                             std::string* text) {
    std::vector<UDFS_zv_expression_value> values;
    values.reserve(expressions.size());
    for (const auto& [name, value] : expressions) values.push_back({name, value});
    std::vector<UDFS_zv_reference_text> rows;
    rows.reserve(references.size());
    for (const UDFS_edit_journal_reference& r : references) {
        UDFS_zv_reference_text row;
        row.rule = r.rule;
        // An empty rule marks a reference that was not given. Its row is still written, which
        // keeps the rows in step with the references, but its pick point is dropped.
        row.none = r.rule.empty();
        row.has_pick_point = r.has_pick_point && !r.rule.empty();
        row.reversed = r.reversed;
        for (int i = 0; i < 3; ++i) row.point[i] = r.point[i];
        rows.push_back(row);
    }
    return UDFS_zv_write_placement_text(values, rows, layer, "{ }", text);
}
