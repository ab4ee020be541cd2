// Die-engineering edit launchers. The dialogs of these features live in host
// applications that load on demand: each hook makes sure the owning
// application (or the weld UI library) is loaded, then hands the edit to the
// dialog it registered, to a host command, or to the ribbon builder.
#include "form_features/dieeng_launch.h"

#include <string_view>

#include "form_features/die_ribbon.h"
#include "form_features/ui_util_return_false.h"
#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxdialog/uifw.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxsystem/ldr.h"
#include "hxvehicle/die_design.h"

namespace {

constexpr const char* kDieEngineeringLoad = "QJ_MODELING_DIEENG_INTERNAL_LOAD_ONLY";
constexpr const char* kDieDesignLoad = "QJ_MODELING_DIEDES_INTERNAL_LOAD_ONLY";
constexpr int kLibraryFolderKind = 100;
constexpr int kLibraryFileKind = 0;
constexpr int kLoadFlags = 18;

void show_error(const char* title, const char* message) {
    const MT_BUTTONS_t ok_only{{{true, "OK"}, {false, nullptr}, {false, nullptr}}};
    mtErrorDialog(title, &message, 1, true, &ok_only);
}

bool parms_of_class(Norvik::FEATURE_RECORD* feature, Norvik::OM::ClassId class_id) {
    return OM_check_ptr_class(FREC_ask_parms_of_frec(feature), class_id);
}

// Loads the application by its menubar actions, then opens the dialog the
// application registered for the feature; without the application, its
// error and the response as the host passed it.
void edit_in_application(Norvik::FEATURE_RECORD* feature, int* response, const char* load_actions,
                         const char* title, const char* message) {
    if (MB_run_post_actions(MB_ask_main_menubar(), load_actions))
        FMI_invoke_do_edit_dialog(feature, response);
    else
        show_error(title, message);
}

int edit_die_feature(Norvik::FEATURE_RECORD* feature, int* response) {
    edit_in_application(feature, response, kDieEngineeringLoad, "Die Engineering",
                        "Die Engineering functions not available");
    return 0;
}

int edit_diedes_feature(Norvik::FEATURE_RECORD* feature, int* response) {
    if (DIE_DRBD_is_a_draw_bead_frec(feature) || parms_of_class(feature, Norvik::DieEng::TrimLineDevelopmentClassId) ||
        parms_of_class(feature, Norvik::DieEng::QuickBinderClassId))
        return edit_die_feature(feature, response);
    if (DIE_TRMSTL_is_a_ribbon_frec(feature)) return DIE_RIBBON_edit(feature, response);
    edit_in_application(feature, response, kDieDesignLoad, "Die Design", "Die Design functions not available");
    return 0;
}

// Loads the weld UI library from <QJWELD_DIR>/application. Only an absolute,
// normalised folder and a library file that exists there are taken: the
// variable comes from the user's environment, and a relative or climbing
// path would load whatever library the current folder offers. A refused or
// failed load is logged; the weld command still starts and reports for itself.
void load_weld_library() {
    const char* folder = ENV_translate_variable("QJWELD_DIR");
    if (!brevel::form_features::weld_folder_usable(folder)) {
        ERROR_lprintf("Weld UI library not loaded: QJWELD_DIR \"%s\" is not an absolute, normalised folder\n",
                      folder ? folder : "");
        return;
    }
    char application[CFI_MAX_SPEC + 1] = "";
    char library[CFI_MAX_SPEC + 1] = "";
    if (CFI_merge_filespec(folder, "application", kLibraryFolderKind, application) != 0) return;
    if (CFI_merge_filespec(application, "hxweldui", kLibraryFileKind, library) != 0) return;
    const char* extension = LDR_get_native_library_extension();
    char* path = SM_string_copy(library);
    brevel::ScopeExit free_path([&path] { SM_free(path); });
    if (extension == nullptr || path == nullptr || SM_string_append(&path, ".") == nullptr ||
        SM_string_append(&path, extension) == nullptr)
        return;
    if (CFI_ask_file_exist(path) != 0) {
        ERROR_lprintf("Weld UI library not loaded: \"%s\" does not exist\n", path);
        return;
    }
    if (int status = LDR_LoadModule(path, nullptr, kLoadFlags); status != 0)
        ERROR_lprintf("Weld UI library not loaded: \"%s\" failed with %d\n", path, status);
}

int edit_generic_body_feature(Norvik::FEATURE_RECORD* feature, int* response) {
    if (FILLWELD_is_a_fillweld_frec(feature)) {
        load_weld_library();
        *response = UIFW_edit_command("Norvik::WeldUI::Fillet", feature, nullptr);
        return 0;
    }
    if (PedestrianProtection_Is(feature)) {
        *response = UIFW_edit_command("Norvik::VDUI::PedestrianProtection", feature, nullptr);
        return 0;
    }
    return edit_diedes_feature(feature, response);
}

int edit_tire_envelope(Norvik::FEATURE_RECORD* feature, int* response) {
    switch (TireEnvelope_Is(feature)) {
    case 1:
        *response = UIFW_edit_command("Norvik::VDUI::TireEnvelope", feature, nullptr);
        break;
    case 2:
        show_error("Tire Body Edit", "Cannot edit tire body feature directly.");
        break;
    default:
        break;
    }
    return 0;
}

logical refuse_rollback_edit(Norvik::FEATURE_RECORD*) { return UI_UTIL_return_false(nullptr, nullptr, nullptr); }

int highlight_feature(Norvik::FEATURE_RECORD* feature, logical on) {
    FMI_invoke_highlight_as_class(feature, Norvik::FEATURE_PARMSClassId, on);
    FMI_invoke_highlight_as_class(feature, Norvik::FEATURE_CURVE_PARMSClassId, on);
    return 0;
}

// One registration: the host call it takes, the class and the callback.
struct Registration {
    enum Kind { edit, rollback, highlight } kind;
    const Norvik::OM::ClassId* parms_class;
    FMI_do_edit_dialog_fn_t edit_hook;
    FMI_can_edit_with_rollback_fn_t rollback_hook;
    FMI_highlight_fn_t highlight_hook;
};

constexpr Registration kRegistrations[] = {
    {Registration::edit, &Norvik::DIE_BODY_PARMSClassId, edit_die_feature, nullptr, nullptr},
    {Registration::edit, &Norvik::DIE_CURVE_PARMSClassId, edit_die_feature, nullptr, nullptr},
    {Registration::edit, &Norvik::DIEDES_BODY_PARMSClassId, edit_diedes_feature, nullptr, nullptr},
    {Registration::edit, &Norvik::DIEDES_CURVE_PARMSClassId, edit_diedes_feature, nullptr, nullptr},
    {Registration::edit, &Norvik::DIEDES_GENERIC_BODY_PARMSClassId, edit_generic_body_feature, nullptr, nullptr},
    {Registration::edit, &Norvik::VD::TireEnvelopeClassId, edit_tire_envelope, nullptr, nullptr},
    {Registration::rollback, &Norvik::VD::TireEnvelopeClassId, nullptr, refuse_rollback_edit, nullptr},
    {Registration::highlight, &Norvik::DIE_BODY_CURVE_PARMSClassId, nullptr, nullptr, highlight_feature},
    {Registration::highlight, &Norvik::DiedesGenericBCNewParmsClassId, nullptr, nullptr, highlight_feature},
    {Registration::highlight, &Norvik::Modl::GlobalShapingClassId, nullptr, nullptr, highlight_feature},
};

bool separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void DIEENG_init_ui_method() {
    for (const Registration& r : kRegistrations) {
        switch (r.kind) {
        case Registration::edit: FMI_set_do_edit_dialog(*r.parms_class, r.edit_hook); break;
        case Registration::rollback: FMI_set_can_edit_with_rollback(*r.parms_class, r.rollback_hook); break;
        case Registration::highlight: FMI_set_highlight(*r.parms_class, r.highlight_hook); break;
        }
    }
}

namespace brevel::form_features {

bool weld_folder_usable(const char* folder) {
    if (folder == nullptr) return false;
    const std::string_view path(folder);
    std::size_t start = 0;
    if (path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && separator(path[2]))
        start = 3;
    else if (!path.empty() && separator(path[0]))
        start = 1;
    else
        return false;
    // Every part between separators is a plain name; a trailing separator is allowed.
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !separator(path[end])) ++end;
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace brevel::form_features
