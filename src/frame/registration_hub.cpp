// The registration hub and the other start-up entries. Each table keeps its
// full order: a row whose registration function belongs to a command not yet
// in the library stays, absent, and is called from the day that command adds
// its function here.
#include "frame/registration_hub.h"

#include "brevel_release.h"

#include <array>

#include "frame/daf_ui.h"
#include "frame/datum_ui.h"
#include "frame/divide_ui.h"
#include "frame/feature_hooks_ui.h"
#include "frame/feature_launch_ui.h"
#include "frame/flipnormal_ui.h"
#include "frame/frec_ui.h"
#include "frame/gwrap_ui.h"
#include "frame/heal_ui.h"
#include "frame/hole_series_ui.h"
#include "frame/import_body_ui.h"
#include "frame/modifysrf_ui.h"
#include "frame/scale_ui.h"
#include "frame/sketch_ui_method.h"
#include "frame/varoff_ui.h"
#include "frame/wrap_ui.h"
#include "frame/zvf_ui.h"
#include "blends/blef_ui.h"
#include "blends/ui_taper.h"
#include "curves/cos_ui.h"
#include "curves/cproj_cmb_ui.h"
#include "curves/cproj_ui.h"
#include "curves/intsec_ui.h"
#include "curves/iset_ui.h"
#include "feature_editing/sc_tree_classes.h"
#include "feature_editing/ui_editf_commands.h"
#include "feature_editing/ui_extract.h"
#include "form_features/acut_ui.h"
#include "form_features/boolean_ui_method.h"
#include "form_features/bui_meta.h"
#include "form_features/dfo_ui.h"
#include "form_features/dieeng_launch.h"
#include "form_features/fset_bui.h"
#include "form_features/gen_pktpad_ui.h"
#include "form_features/vsweep_ui_parms.h"
#include "studio_curves/stsp_ui.h"
#include "hxmodel/udobj.h"
#include "surfaces_from_curves/bridgesrf_ui.h"
#include "surfaces_from_curves/secsrf_edit.h"
#include "surfaces_from_curves/skin_constr.h"
#include "hxsteps/feature_ui.h"
#include "sheet_editing/quilt_ui.h"
#include "sheet_editing/nsidecrown_edit.h"
#include "sheet_editing/joinsrf_ui.h"
#include "sheet_editing/repf_ui.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "sheet_editing/sph_corner_ui.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stysweep_ui.h"
#include "styled_surfaces/subdiv_isocline_ui.h"
#include "analysis/massprp.h"
#include "analysis/ui_gexp.h"

namespace brevel::frame {
namespace {

// Short names for the rows of the tables below. A row marked once runs at most once per process
// when the hub calls it, a row marked every_call runs on each hub call: 15 of the 103 hub rows are
// once, so a second hub call still makes the other 88 calls. Rows run from top to bottom, so the
// place of a row is also its turn in the registration.
constexpr Repeat once = Repeat::once;
// Rows give their function with or without an ampersand, and both forms yield the same function
// pointer. The string in front is not read by run_registrations, which uses only the function and
// the repeat mode.
constexpr Repeat every_call = Repeat::every_call;

// Position and the library folder (or the host) that provides each function.
constexpr RegistrationEntry hub_table[] = {
    {"FREC_init_ui_method", &FREC_init_ui_method, once},  // 1 frame
    {"ISET_init_ui_method", &ISET_init_ui_method, once},  // 2 curves
    {"VAROFF_init_ui_method", &VAROFF_init_ui_method, once},  // 3 frame
    {"JOINSRF_init_ui_method", &JOINSRF_init_ui_method, once},  // 4 sheet_editing
    {"BRIDGESRF_init_ui_method", &BRIDGESRF_init_ui_method, once},  // 5 surfaces_from_curves
    {"MODL__divide_init_ui_method", MODL__divide_init_ui_method, every_call},  // 6 frame
    {"MODL__divideface_init_ui_method", MODL__divideface_init_ui_method, every_call},  // 7 frame
    {"DATUM_init_ui_method", &DATUM_init_ui_method, once},  // 8 frame
    {"HEAL_init_ui_method", HEAL_init_ui_method, every_call},  // 9 frame
    {"MODL__mirror_init_ui_method", &MODL__mirror_init_ui_method, every_call},  // 10 frame
    {"BLEF_init_ui_method", &BLEF_init_ui_method, every_call},  // 11 blends
    {"GENERAL_SURF_init_ui_method", &GENERAL_SURF_init_ui_method, every_call},  // 12 styled_surfaces
    {"STYBLD_init_ui_method", &STYBLD_init_ui_method, every_call},  // 13 styled_surfaces
    {"UI_TAPER_init_method", &UI_TAPER_init_method, every_call},  // 14 blends
    {"SKIN_CONSTR_init_ui_method", &SKIN_CONSTR_init_ui_method, once},  // 15 surfaces_from_curves
    {"DD_UI_init_methods", DD_UI_init_methods, every_call},  // 16 frame
    {"THICKEN_SHEET_init_ui_method", &THICKEN_SHEET_init_ui_method, every_call},  // 17 sheet_editing
    {"ST_register_display_method", &ST_register_display_method, every_call},  // 18 sheet_editing
    {"SECSRF_init_ui_method", &SECSRF_init_ui_method, every_call},  // 19 surfaces_from_curves
    {"NSIDECROWN_init_ui_method", &NSIDECROWN_init_ui_method, every_call},  // 20 sheet_editing
    {"CPROJ_CMB_init_ui_method", &CPROJ_CMB_init_ui_method, every_call},  // 21 curves
    {"QUILT_init_ui_method", &QUILT_init_ui_method, every_call},  // 22 sheet_editing
    {"GEN_PKTPAD_init_ui_method", &GEN_PKTPAD_init_ui_method, every_call},  // 23 form_features
    {"WRAP_init_ui_method", &WRAP_init_ui_method, every_call},  // 24 frame
    {"PATCH_init_ui_method", &PATCH_init_ui_method, once},  // 25 sheet_editing
    {"SEED_SURF_ui_init_method", &SEED_SURF_ui_init_method, every_call},  // 26 sheet_editing
    {"CPROJ_init_ui_method", &CPROJ_init_ui_method, every_call},  // 27 curves
    {"INTSEC_init_ui_method", &INTSEC_init_ui_method, every_call},  // 28 curves
    {"SEW_init_ui_method", &SEW_init_ui_method, every_call},  // 29 sheet_editing
    {"SHEET_TRIM_init_ui_method", &SHEET_TRIM_init_ui_method, every_call},  // 30 sheet_editing
    {"TRIMSHEET_init_ui_method", &TRIMSHEET_init_ui_method, every_call},  // 31 host
    {"UI_EXTRBDY_init_methods", &UI_EXTRBDY_init_methods, every_call},  // 32 feature_editing
    {"UI_EXTRACT_init_methods", &UI_EXTRACT_init_methods, every_call},  // 33 feature_editing
    {"GEXP_init_ui_method", &GEXP_init_ui_method, every_call},  // 34 analysis
    {"POINT_init_ui_method", &POINT_init_ui_method, every_call},  // 35 frame
    {"CF_init_ui_method", &CF_init_ui_method, every_call},  // 36 frame
    {"STSP_UI_init_ui_method", &STSP_UI_init_ui_method, every_call},  // 37 studio_curves
    {"COS_init_ui_method", &COS_init_ui_method, every_call},  // 38 curves
    {"MODIFYSRF_init_ui_method", &MODIFYSRF_init_ui_method, every_call},  // 39 frame
    {"DATUM_CSYS_init_ui_method", &DATUM_CSYS_init_ui_method, every_call},  // 40 frame
#ifdef BREVEL_EARLIER_RELEASE
    {"META_init_ui_method", &META_init_ui_method, every_call},  // 41 form_features
#else
    {"BOOLEAN_init_ui_method", &BOOLEAN_init_ui_method, every_call},  // 41 form_features
#endif
    {"FSET_init_ui_method", &FSET_init_ui_method, every_call},  // 42 form_features
    {"SUBDIV_ISOCLINE_init_ui_method", &SUBDIV_ISOCLINE_init_ui_method, every_call},  // 43 styled_surfaces
    {"UDOBJ_init_udo_feature_ui_methods", &UDOBJ_init_udo_feature_ui_methods, every_call},  // 44 host
    {"IMPORT_body_init_feature_parms_ui_methods", IMPORT_body_init_feature_parms_ui_methods, every_call},  // 45 frame
    {"FLIPNORMAL_init_ui_method", FLIPNORMAL_init_ui_method, every_call},  // 46 frame
    {"CM_STUB_init_ui_method", &CM_STUB_init_ui_method, every_call},  // 47 frame
    {"DIEENG_init_ui_method", &DIEENG_init_ui_method, every_call},  // 48 form_features
    {"GWRAP_init_ui_init_method", GWRAP_init_ui_init_method, every_call},  // 49 frame
    {"HOLLOW_init_ui_method", &HOLLOW_init_ui_method, every_call},  // 50 feature_editing
    {"RSO_UI_init_method", &RSO_UI_init_method, every_call},  // 51 sheet_editing
    {"DFO_ui_init_methods", &DFO_ui_init_methods, every_call},  // 52 form_features
    {"RESIZEF_ui_init_methods", &RESIZEF_ui_init_methods, every_call},  // 53 sheet_editing
    {"OFST_ui_init_methods", &OFST_ui_init_methods, every_call},  // 54 sheet_editing
    {"REPF_ui_init_methods", &REPF_ui_init_methods, every_call},  // 55 sheet_editing
    {"PTRN_ui_init_methods", &PTRN_ui_init_methods, every_call},  // 56 sheet_editing
    {"LSCALE_init_ui_methods", &LSCALE_init_ui_methods, every_call},  // 57 sheet_editing
    {"MOVEF_ui_init_methods", &MOVEF_ui_init_methods, every_call},  // 58 sheet_editing
    {"REBLEND_ui_init_methods", &REBLEND_ui_init_methods, every_call},  // 59 sheet_editing
    {"OVERCROWN_init_ui_method", &OVERCROWN_init_ui_method, every_call},  // 60 sheet_editing
    {"ZVF_init_ui_method", &ZVF_init_ui_method, every_call},  // 61 frame
    {"SC_feature_init_ui_method", &SC_feature_init_ui_method, every_call},  // 62 feature_editing
    {"DSTAPER_init_ui_method", &DSTAPER_init_ui_method, every_call},  // 63 feature_editing
    {"VSWEEP_init_ui_method", &VSWEEP_init_ui_method, every_call},  // 64 form_features
    {"OFFSET_init_ui_method", &OFFSET_init_ui_method, once},  // 65 sheet_editing
    {"SKETCH_init_ui_method", &SKETCH_init_ui_method, every_call},  // 66 frame
    {"TREX_init_ui_method", &TREX_init_ui_method, every_call},  // 67 feature_editing
    {"EMBOSS_init_ui_method", &EMBOSS_init_ui_method, once},  // 68 frame
    {"STYSWEEP_init_ui_method", &STYSWEEP_init_ui_method, every_call},  // 69 styled_surfaces
    {"STYCORNER_init_ui_method", &STYCORNER_init_ui_method, every_call},  // 70 styled_surfaces
    {"SFLANGE_init_ui_method", &SFLANGE_init_ui_method, every_call},  // 71 sheet_editing
    {"ACUT_init_ui_method", &ACUT_init_ui_method, every_call},  // 72 form_features
    {"MIRROR_CRV_init_ui_method", &MIRROR_CRV_init_ui_method, every_call},  // 73 frame
    {"ABC_init_ui_method", &ABC_init_ui_method, every_call},  // 74 frame
    {"UI_SPH_CORNER_init_method", &UI_SPH_CORNER_init_method, every_call},  // 75 sheet_editing
    {"MEASURE_feature_init_ui_method", &MEASURE_feature_init_ui_method, every_call},  // 76 frame
    {"DAF_init_ui_method", &DAF_init_ui_method, every_call},  // 77 frame
    {"OFFSET_SHEET_init_ui_method", &OFFSET_SHEET_init_ui_method, every_call},  // 78 sheet_editing
    {"TRNG_init_ui_method", &TRNG_init_ui_method, every_call},  // 79 feature_editing
    {"TTG_UI_init_ui_method", &TTG_UI_init_ui_method, every_call},  // 80 sheet_editing
    {"CURVELENGTH_init_ui_method", &CURVELENGTH_init_ui_method, every_call},  // 81 frame
    {"PRIM_init_ui_method", &PRIM_init_ui_method, every_call},  // 82 frame
    {"UNTRIM_ui_init_method", &UNTRIM_ui_init_method, every_call},  // 83 frame
    {"CIRCULAR_BLEND_CURVE_init_ui_method", &CIRCULAR_BLEND_CURVE_init_ui_method, every_call},  // 84 frame
    {"PATCH_OPENINGS_init_ui_method", &PATCH_OPENINGS_init_ui_method, every_call},  // 85 frame
    {"RAPID_SURFACE_init_ui_method", &RAPID_SURFACE_init_ui_method, every_call},  // 86 frame
    {"GLOBAL_SHAPING_init_ui_method", &GLOBAL_SHAPING_init_ui_method, every_call},  // 87 frame
    {"UNSEW_init_ui_method", &UNSEW_init_ui_method, every_call},  // 88 frame
    {"OFFSET_EMBOSS_init_ui_method", &OFFSET_EMBOSS_init_ui_method, once},  // 89 frame
    {"DELETE_FACE_init_ui_method", &DELETE_FACE_init_ui_method, once},  // 90 frame
    {"HOLE_SERIES_init_ui_method", &HOLE_SERIES_init_ui_method, every_call},  // 91 frame
    {"GROUP_FACE_init_ui_method", &GROUP_FACE_init_ui_method, once},  // 92 frame
    {"POINT_SET_init_ui_method", &POINT_SET_init_ui_method, every_call},  // 93 frame
    {"MOVE_OBJECT_init_ui_method", &MOVE_OBJECT_init_ui_method, every_call},  // 94 frame
    {"ONESTEP_UNFORM_init_ui_method", &ONESTEP_UNFORM_init_ui_method, once},  // 95 frame
    {"Norvik::ModlFeatureUI::InitSplitBodyUIMethod", &Norvik::ModlFeatureUI::InitSplitBodyUIMethod, every_call},  // 96 frame
    {"Norvik::ModlFeatureUI::InitTrimBody2UIMethod", &Norvik::ModlFeatureUI::InitTrimBody2UIMethod, every_call},  // 97 frame
    {"Norvik::ModlFeatureUI::InitMidSurfaceUIMethods", &Norvik::ModlFeatureUI::InitMidSurfaceUIMethods, every_call},  // 98 frame
    {"Norvik::ModlSurfaceUI::EdgeSymmetryMethods::RegisterEditCommand", &Norvik::ModlSurfaceUI::EdgeSymmetryMethods::RegisterEditCommand, every_call},  // 99 frame
    {"MAPLE_init_ui_method", &MAPLE_init_ui_method, every_call},  // 100 frame
    {"VIRTUAL_CURVE_init_ui_method", &VIRTUAL_CURVE_init_ui_method, once},  // 101 frame
    {"Norvik::ModlFeatureUI::SmartCollectorInitUIMethod", &Norvik::ModlFeatureUI::SmartCollectorInitUIMethod, every_call},  // 102 frame
    {"AFB_init_ui_method", &AFB_init_ui_method, every_call},  // 103 frame
};
// Ties the table to its numbered positions. Those numbers are written by hand, so adding or
// dropping a row stops the build here until the count is brought in line, and the position
// comments behind that row need the same care. Position 41 has one row in either branch of the
// #ifdef, so both builds count 103; a row added to a single branch would break one of them.
static_assert(std::size(hub_table) == 103);

// The analysis handlers of the analysis commands, mass properties first.
constexpr RegistrationEntry analysis_stub_table[] = {
    {"STUB_register_s409", &STUB_register_s409, every_call},   // analysis
    {"STUB_register_sp410", &STUB_register_sp410, every_call},  // analysis
};

// Start-up state of the library frame: the once-flags of the guarded
// registrations, kept for the whole process (the host calls the hub once,
// but a second call must not register the guarded ones again).
struct StartupState {
    // One flag for each hub row, matched by index: position 1 uses flag 0 and position 103 flag
    // 102. Only the flags of once rows are ever set; the others stay false, which keeps one
    // numbering for table and flags. The size follows the table, so a new row brings its flag with
    // it.
    std::array<bool, std::size(hub_table)> hubOnce{};
    // Guards UI_MODL_init_module alone. It is independent of the hub flags, so neither entry marks
    // the work of the other as done.
    bool featureUiModuleStarted = false;
};

// Hands out the single state of the process by reference. Callers have to bind it to a reference,
// as auto& does below: a plain auto would copy the flags, the marks would be made in the copy, and
// the next hub call would run the once rows again.
StartupState& startup_state() {
    // Built on the first call, whichever entry makes it. The language guards that first
    // construction against concurrent threads, but not the later reads and writes of the flags, so
    // the start-up entries must not run at the same time.
    static StartupState state;
    return state;
}

}  // namespace

// Read-only view of the table for other source files, which cannot name hub_table because it lies
// in the unnamed namespace. Nothing is copied, and since the table has static storage the view
// stays valid for the whole process.
std::span<const RegistrationEntry> hub_registrations() { return hub_table; }

// Flags are matched to entries by index, and a span does not check its index, so done must reach
// at least as far as the last once row. The flags belong to the caller, who thereby decides how
// long "once" lasts: MODL_init_ui_cmodint passes flags kept for the process, STUB_register_cmodint
// a fresh array each time.
void run_registrations(std::span<const RegistrationEntry> entries, std::span<bool> done) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RegistrationEntry& entry = entries[i];
        // An absent row is passed over before its flag is touched, so a set flag means that the
        // call of its function was at least begun.
        if (entry.function == nullptr) continue;
        // Over two hub calls: position 1 is a once row, so the first call finds done[0] false,
        // sets it and calls FREC_init_ui_method, and the second finds it true and moves on.
        // Position 6 is an every_call row; it skips this block and is called both times, with
        // done[5] still false.
        if (entry.repeat == Repeat::once) {
            if (done[i]) continue;
            // Set before the call: a registration that throws half-way is not
            // made twice by a later hub call either.
            done[i] = true;
        }
        // An exception from a registration is not caught here. It ends the loop and reaches the
        // caller, so the rows behind the failing one are not called in this run. The flags of once
        // rows not yet reached are left as they were, and a later hub call can still run them.
        entry.function();
    }
}

}  // namespace brevel::frame

// The hub entry, at global scope. It can still reach hub_table and startup_state through
// brevel::frame, because members of an unnamed namespace are visible in the enclosing namespace
// within the same source file. It returns nothing, so a caller sees no result of the single
// registrations.
void MODL_init_ui_cmodint() {
    auto& state = brevel::frame::startup_state();
    // The flags go in as a view of the array in the persistent state, not as a copy, so the marks
    // made during this run are there for the next one.
    brevel::frame::run_registrations(brevel::frame::hub_table, state.hubOnce);
}

// Registers the two analysis rows apart from the hub. Both are every_call, so each call of this
// entry registers both again, STUB_register_s409 before STUB_register_sp410.
void STUB_register_cmodint() {
    // The runner takes a flag span in any case, though neither row looks at it. The array is new
    // and all false on each call, so a row changed to once would still run every time; it would
    // need flags kept in StartupState, as the hub rows have.
    std::array<bool, std::size(brevel::frame::analysis_stub_table)> unused{};
    brevel::frame::run_registrations(brevel::frame::analysis_stub_table, unused);
}

// Starts the feature UI module at most once per process; later calls return at the flag. It
// neither runs the hub nor checks that the hub has run, so any order between the two is up to the
// caller.
void UI_MODL_init_module() {
    auto& state = brevel::frame::startup_state();
    if (state.featureUiModuleStarted) return;
    // Set before the call, by the same rule as in run_registrations: if UI_FEAT_init_module
    // throws, or leads back into this entry, the module is not started a second time. The price is
    // that a start that failed is not tried again in this process.
    state.featureUiModuleStarted = true;
    UI_FEAT_init_module();
}
