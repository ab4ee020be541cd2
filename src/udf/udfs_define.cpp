// The commands that define user-defined features: the menubar's definition
// command runs the wizard or, as the customer default "Solids_NewUdf" says,
// the classic definition menu; the wizard for a new definition or for the
// deformable-part definition of the work part; and the edit of a definition
// feature, which a module definition hands to the module editor.
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/flex.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxmodel/udf_classic.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/part.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udf_def_menu.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_entries.h"
#include "udf/udfwiz.h"

namespace {

constexpr int kWizardDefault = 1;
constexpr int kDefining = 1, kNotDefining = 0;
constexpr int kBack = 1, kCancel = 2;
constexpr int kCancelled = -3;
constexpr const char* kModuleEditAction = "QJ_MODELING_EXPORT_MODULE_EDIT";
constexpr const char* kFlexTitle = "Define Deformable Part";

bool wizard_chosen() {
    int value = kWizardDefault;
    if (cdUIgetDefault("Solids_NewUdf", cdUI_INT, cdUI_ANY_UNITS, &value) != 1) value = kWizardDefault;
    return value == kWizardDefault;
}

void run_classic_definition() {
    const bool pdm = RTENV_ask_qjmanager_active();
    if (pdm && !QJMGR_check_ok_to_export_udf()) return;
    try {
        set_udf_status(kDefining);
        int response = 0;
        UDF_def_menu(&response);
        if (response == kBack || response == kCancel) {
            set_udf_status(kNotDefining);
            return;
        }
        if (int error = bui_Export_UserFeature_uf(&bui_Udf_Def_Save); error != 0) CMERR_print_error(error);
        if (pdm) QJMGR_save_udf();
    } catch (Norvik::Error::Exception& e) {
        e.addLocation("bui_export_cmodint", __LINE__);
        brevel::GuardEnd reset;
        reset.run([] { set_udf_status(kNotDefining); });
        throw;
    }
}

// The features that reference the work part's deformable-part definition
// (a host block, null for none), *count their number; NULL_TAG definition
// when the part has none.
tag_t existing_flex_definition(int* count, tag_t** features) {
    *count = 0;
    *features = nullptr;
    tag_t definition = NULL_TAG;
    const tag_t occ_part = PART_ask_occ_part_of_part(CONTEXT_ask_work_part());
    if (occ_part == NULL_TAG || OCC_ask_flex_definition(occ_part, &definition) != 0 || definition == NULL_TAG)
        return NULL_TAG;
    OM_ask_referencing_top_objects(definition, Norvik::FEATURE_RECORDClassId, count, features);
    return definition;
}

bool any_deformed(const tag_t* features, int count) {
    for (int i = 0; i < count; ++i)
        if (FLEX_is_flexed_frec(FREC_ask_frec_of_tag(features[i]))) return true;
    return false;
}

void show_already_deformed() {
    static const char* const lines[] = {"This deformable part has already been deformed in an another loaded part file.",
                                        "The deformed part will need to be removed before continuing."};
    mtInformationDialog(kFlexTitle, lines, 2, false, nullptr);
}

bool user_replaces_definition() {
    static const char* const lines[] = {"A deformable part has already been defined in this part file.",
                                        "This will replace the existing definition.", "Do you want to continue?"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[2] = {true, "&No"};
    buttons.response[0] = -2;
    buttons.response[2] = kCancelled;
    return mtWarningDialog(kFlexTitle, lines, 3, false, &buttons) != kCancelled;
}

// Whether the definition keeps its features in module part files: its
// parameters point at a module extension.
bool is_module_definition(Norvik::FEATURE_RECORD* definition) {
    Norvik::FEATURE_PARMS* parms = definition ? FREC_ask_parms_of_frec(definition) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::UDFS_def_parmsClassId)) return false;
    tag_t extension = NULL_TAG;
    return OM_ask_tag(parms, Norvik::UDFS_def_parms::module_ext_objectAttId, &extension) == 0 && extension != NULL_TAG;
}

// The response the module editor left for a module definition's edit.
int edit_module_definition(UDFWIZ__data_ui_t* data, Norvik::FEATURE_RECORD* definition) {
    UDFCM_UTIL_ask_edit_response(kCancelled);
    UDFCM_UTIL_set_edit_data(data, definition);
    // The editor works on the record only while the post actions run.
    brevel::ScopeExit forget([] { UDFCM_UTIL_set_edit_data(nullptr, nullptr); });
    MB_run_post_actions(MB_ask_main_menubar(), kModuleEditAction);
    forget.end();
    UDFWIZ__free_data(data);
    return UDFCM_UTIL_ask_edit_response(kCancelled);
}

}  // namespace

void bui_Export_UserFeature() {
    if (wizard_chosen()) return UDFS_create_menu();
    run_classic_definition();
}

void UDFS_create_menu() {
    UDFWIZ__data_ui_t data{};
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_CREATE, &response, false);
}

void UDFS_create_flex_dialog_wizard(char* name) {
    UDFWIZ__data_ui_t data{};
    int count = 0;
    tag_t* features = nullptr;
    const tag_t definition = existing_flex_definition(&count, &features);
    brevel::ScopeExit free_features([features] { SM_free(features); });
    if (definition != NULL_TAG) {
        // Features that reference the definition while none of them is
        // deformed still get the replace question: going on silently would
        // leave two definitions the host cannot tell apart.
        if (count > 0 && CONTEXT_ask_work_occ() != NULL_TAG && any_deformed(features, count))
            return show_already_deformed();
        if (!user_replaces_definition()) return;
        data.replace_deformable = true;
    }
    char* preset = name != nullptr ? SM_string_copy(name) : nullptr;
    brevel::ScopeExit free_preset([preset] { SM_free(preset); });
    data.preset_name = preset;
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_CREATE, &response, true);
}

int UDFS_edit_menu(Norvik::FEATURE_RECORD* definition, int* response) {
    UDFWIZ__data_ui_t data{};
    brevel::ScopeExit free_data([&data] { UDFWIZ__free_data(&data); });
    UDFWIZ__fill_from_definition(definition, &data);
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    // Undoing to the mark keeps it: it is deleted after, so no mark of the
    // edit outlives it. A host error anywhere below takes the reorder and
    // the edit back the same way.
    const auto undo_edit = [mark] {
        CMERR_undo_to_mark(mark);
        UNDO_QJ_delete_to_mark(mark, nullptr);
    };
    brevel::ScopeExit undo_on_error(undo_edit);
    FREC_reorder_frec_as_youngest_in_part(definition);
    int answer = kCancelled;
    if (is_module_definition(definition))
        answer = edit_module_definition(&data, definition);
    else
        UDFWIZ__run(&data, UDFWIZ_EDIT, &answer, false);
    undo_on_error.release();
    if (answer == kCancelled)
        undo_edit();
    else
        UNDO_QJ_delete_to_mark(mark, nullptr);
    if (response) *response = answer;
    return 0;
}
