// Edit hooks of the sheet and face-region features. The launchers are rows
// of the frame's table (frame/feature_launch_ui.cpp); the functions here
// register them and hold what is not a launcher.
#include "sheet_editing/sheet_edit_hooks.h"

#include "brevel_release.h"

#include <exception>

#include "frame/feature_launch_ui.h"
#include "frame/host_exceptions.h"
#include "hxcore/om_object.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodelgeom/sheet_trim.h"

namespace brevel::sheet_editing {

// Parameters that are missing or of another class answer false. The class test has to come before
// the cast, because static_cast itself checks nothing.
logical reblend_has_face_collector(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::DFO_REBLEND_PARMSClassId)) return false;
    return static_cast<Norvik::DFO_REBLEND_PARMS*>(parms)->GetFaceCollector() != NULL_TAG;
}

namespace {

// Sew features highlight as any feature does, and answer as it does: its
// error code, or a host exception (a foreign one converted first) as its
// code, with this hook's location on it.
int sew_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    // Two levels are needed: what rethrow_as_host throws leaves the inner handler, and a handler
    // of that same try block could not catch it. The outer block turns it into the returned code.
    try {
        try {
            // The class named here is the general FEATURE_PARMS. SEW_PARMS has this very function
            // registered as its highlight in SEW_init_ui_method.
            return FMI_invoke_highlight_as_class(frec, Norvik::FEATURE_PARMSClassId, highlight);
        } catch (...) {
            rethrow_as_host(std::current_exception(), "sew_ui_method", 120);
        }
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode();
    }
}

// The host's own sheet-trim dialog edits the feature.
int sheet_trim_edit(Norvik::FEATURE_RECORD* frec, int* result) { return SHEET_TRIM_edit_dialog(frec, result); }

#ifdef BREVEL_EARLIER_RELEASE
// Takes the dialog as a pointer so that its address can be tested before the call. The header
// declares the three dialogs weak, so one that was not linked in has a null address; *result is
// then left as it was.
int open_or_no_method(FMI_do_edit_dialog_fn_t dialog, Norvik::FEATURE_RECORD* frec, int* result) {
    if (dialog == nullptr) return FMI_ERR_NO_METHOD;
    return dialog(frec, result);
}
// Registered in place of PATCH_ui_edit_dialog itself, so the class gets a hook that can be called
// whether or not the dialog is linked. The null test is made at each edit.
int patch_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    return open_or_no_method(&PATCH_ui_edit_dialog, frec, result);
}
int sew_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    return open_or_no_method(&SEW_edit_ui_menu, frec, result);
}
int extract_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    return open_or_no_method(&SEED_SURF_edit_ui, frec, result);
}
#endif

}  // namespace
}  // namespace brevel::sheet_editing

using brevel::frame::launch_row_of;
using brevel::frame::register_launchers;
namespace hooks = brevel::sheet_editing;

// The string is the key of the launcher rows. Some keys are used again by the named edit hooks
// below through launch_row_of, such as "RESIZEF_ui_init_methods", so a changed key must be changed
// in both places.
void THICKEN_SHEET_init_ui_method() { register_launchers("THICKEN_SHEET_init_ui_method"); }

void ST_register_display_method() {
    ST__set_UI_qj_objs_fn(&ST__UI_qj_objs);
    ST__set_UI_keld_objs_fn(&ST__UI_keld_objs);
}

void PATCH_init_ui_method() {
    // Later calls return at once. The flag is set before the registration runs, so a second call
    // does not register again even if the first was left early.
    static bool registered = false;
    if (registered) return;
    registered = true;
#ifdef BREVEL_EARLIER_RELEASE
    FMI_set_do_edit_dialog(Norvik::PATCH_PARMSClassId, &hooks::patch_dialog);
#else
    register_launchers("PATCH_init_ui_method");
#endif
}

void SEED_SURF_ui_init_method() {
#ifdef BREVEL_EARLIER_RELEASE
    FMI_set_do_edit_dialog(Norvik::EXTRACT_region_parmsClassId, &hooks::extract_dialog);
    // Extract-region features are also marked as editable here, in addition to getting their
    // dialog; the patch and sew registrations make no such call.
    FMA_set_can_be_edited(Norvik::EXTRACT_region_parmsClassId, true);
#else
    register_launchers("SEED_SURF_ui_init_method");
#endif
}

void SEW_init_ui_method() {
#ifdef BREVEL_EARLIER_RELEASE
    FMI_set_do_edit_dialog(Norvik::SEW_PARMSClassId, &hooks::sew_dialog);
#else
    register_launchers("SEW_init_ui_method");
#endif
    // Stands outside the release switch: both releases use this highlight, whichever way the edit
    // dialog was registered.
    FMI_set_highlight(Norvik::SEW_PARMSClassId, &hooks::sew_highlight);
}

// Sets the hook directly in both releases, without a launcher row, because the edit runs the
// host's dialog function.
void SHEET_TRIM_init_ui_method() { FMI_set_do_edit_dialog(Norvik::SHEET_TRIM_parmsClassId, &hooks::sheet_trim_edit); }
void RSO_UI_init_method() { register_launchers("RSO_UI_init_method"); }
void RESIZEF_ui_init_methods() { register_launchers("RESIZEF_ui_init_methods"); }
void OFST_ui_init_methods() { register_launchers("OFST_ui_init_methods"); }
void PTRN_ui_init_methods() { register_launchers("PTRN_ui_init_methods"); }
void LSCALE_init_ui_methods() { register_launchers("LSCALE_init_ui_methods"); }
void MOVEF_ui_init_methods() { register_launchers("MOVEF_ui_init_methods"); }
void REBLEND_ui_init_methods() { register_launchers("REBLEND_ui_init_methods"); }
void OVERCROWN_init_ui_method() { register_launchers("OVERCROWN_init_ui_method"); }

void OFFSET_init_ui_method() {
    // Same one-time guard as in PATCH_init_ui_method.
    static bool registered = false;
    if (registered) return;
    registered = true;
    register_launchers("OFFSET_init_ui_method");
}

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release edits silhouette flanges with its own dialog
// (earlier_release/surfaces/sflange_ui_run.cpp).
void SFLANGE_init_ui_method() { register_launchers("SFLANGE_init_ui_method"); }
#endif
void OFFSET_SHEET_init_ui_method() { register_launchers("OFFSET_SHEET_init_ui_method"); }
void TTG_UI_init_ui_method() { register_launchers("TTG_UI_init_ui_method"); }

#ifndef BREVEL_EARLIER_RELEASE
int SEED_SURF_edit_ui(Norvik::FEATURE_RECORD* frec, int* result) {
    // The key is the name of the registration function, not of this hook, so the edit runs the row
    // which that function registers.
    return launch_row_of("SEED_SURF_ui_init_method", frec, result);
}
#endif
int RESIZEF_ui_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_row_of("RESIZEF_ui_init_methods", frec, result);
}
int OFST_ui_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_row_of("OFST_ui_init_methods", frec, result);
}
int MOVEF_ui_edit_wrap(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_row_of("MOVEF_ui_init_methods", frec, result);
}
int REBLEND_ui_edit_wrap(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_row_of("REBLEND_ui_init_methods", frec, result);
}
#ifndef BREVEL_EARLIER_RELEASE
// Compiled under the same condition as SFLANGE_init_ui_method, whose row it runs.
int SFLANGE_ui_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    return launch_row_of("SFLANGE_init_ui_method", frec, result);
}
#endif
