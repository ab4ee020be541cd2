// Feature edit hooks that start host commands. The host calls a distinct
// edit function per registered class; those functions are generated from
// the launcher table (one instantiation per row), so a row is the whole of a
// launcher.
#include "frame/feature_launch_ui.h"

#include "brevel_release.h"

#include "frame/feature_type_inquire.h"

#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "frame/host_exceptions.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/feature_names.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/listing.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodelgeom/freeform_parms.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "styled_surfaces/stysweep_ui.h"

namespace brevel::frame {
namespace {

using namespace Norvik;
// Short names keep the table rows compact. Two of them differ from the enumerator they stand for:
// two_or_three is cancelled_or_applied, and returns_answer is the flag launch_returns_answer,
// which goes in the flags column and not the answer column.
constexpr EditAnswer unchanged = EditAnswer::command;
constexpr EditAnswer plus_5 = EditAnswer::command_plus_5;
constexpr EditAnswer two_or_three = EditAnswer::cancelled_or_applied;
constexpr EditAnswer untouched = EditAnswer::untouched;
constexpr unsigned returns_answer = launch_returns_answer;
using brevel::sheet_editing::reblend_has_face_collector;

// Row order matters in three ways. The position of a row is the template argument of its generated
// launcher, launch_row_of runs the first row of a registrar, and launch_shares_callback borrows
// the callback of the first row registered under the same name. New rows may go anywhere as long
// as the order within one registrar is kept. The registrar text has to equal the string its
// registration function passes; a mismatch registers nothing and reports nothing.
constexpr LaunchRow launch_table[] = {
    {"MIRROR_CRV_init_ui_method", &MIRROR_CRV_feature_parmsClassId, "Norvik::ModlCurveUI::MirrorCurve", unchanged,
     launch_plain},
    {"VIRTUAL_CURVE_init_ui_method", &ModlCurve::VirtualCurveParmsClassId, "Norvik::ModlCurveUI::VirtualCurve",
     plus_5, launch_plain},
    {"CIRCULAR_BLEND_CURVE_init_ui_method", &ModlCurve::CircularBlendCurveParmsClassId,
     "Norvik::ModlCurveUI::CircularBlendCurve", unchanged, launch_plain},
    {"CURVELENGTH_init_ui_method", &CURVELENGTH_parmsClassId, "UICOMP_curvelength", unchanged, launch_plain},
    {"GROUP_FACE_init_ui_method", &ModlDirect::GroupFaceParmsClassId, "Norvik::ModlDirectUI::GroupFace", plus_5,
     launch_plain},
    {"DELETE_FACE_init_ui_method", &ModlDirect::DeleteFaceParmsClassId, "Norvik::ModlDirectUI::DeleteFace", plus_5,
     launch_plain},
    {"RAPID_SURFACE_init_ui_method", &Features::RapidFeatureParmsClassId, "Norvik::ModlFacetUI::RapidSurface",
     plus_5, launch_plain},
    {"Norvik::ModlFeatureUI::InitMidSurfaceUIMethods", &FACEPAIR_DEF_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged, launch_plain},
    {"Norvik::ModlFeatureUI::InitMidSurfaceUIMethods", &FACEPAIR_SEL_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged, launch_plain},
    {"Norvik::ModlFeatureUI::InitMidSurfaceUIMethods", &MIDSRF_feature_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceByFacePairs", unchanged, launch_plain},
    {"Norvik::ModlFeatureUI::InitMidSurfaceUIMethods", &MIDSRF_userdef_parmsClassId,
     "Norvik::ModlFeatureUI::MidSurfaceUserDefined", unchanged, launch_plain},
    {"OFFSET_EMBOSS_init_ui_method", &ModlFeature::OffsetEmbossClassId, "Norvik::ModlFeatureUI::OffsetEmboss",
     plus_5, launch_plain},
    {"EMBOSS_init_ui_method", &EMBOSS_parmsClassId, "UICOMP_emboss", plus_5, launch_plain},
    {"Norvik::ModlFeatureUI::InitSplitBodyUIMethod", &ModlFeature::SplitBodyParametersClassId,
     "Norvik::ModlFeatureUI::SplitBody", unchanged, launch_plain},
    {"Norvik::ModlFeatureUI::InitTrimBody2UIMethod", &ModlFeature::TrimBody2ParametersClassId,
     "Norvik::ModlFeatureUI::TrimBody2", unchanged, launch_plain},
    {"AFB_init_ui_method", &ModlFeature::AFBParmsClassId, "Norvik::ModlSurfaceUI::AestheticFaceBlend", unchanged,
     launch_plain},
    {"MOVE_OBJECT_init_ui_method", &ModlFeature::MoveObjectParmsClassId, "Norvik::ModlFeatureUI::MoveObject",
     unchanged, launch_plain},
    {"MAPLE_init_ui_method", &ModlFeature::MapleParmsClassId, "Norvik::ModlFeatureUI::Maple", plus_5, launch_plain},
    {"ONESTEP_UNFORM_init_ui_method", &BodyDes::OnestepUnformParmsClassId, "Norvik::BodyDesUI::UICompOnestepUnform",
     plus_5, launch_plain},
    {"UNTRIM_ui_init_method", &UNTRIM_parmsClassId, "Norvik::ModlFeatureUI::Untrim", unchanged,
     launch_can_be_edited},
    {"UNSEW_init_ui_method", &ModlFeature::UnsewParmsClassId, "Norvik::ModlFeatureUI::Unsew", unchanged,
     launch_plain},
    {"PATCH_OPENINGS_init_ui_method", &Modl::PatchOpeningsClassId, "Norvik::UIModl::PatchOpenings", unchanged,
     launch_plain},
    {"GLOBAL_SHAPING_init_ui_method", &Modl::GlobalShapingClassId, "Norvik::UIModl::UICompGlobalShaping",
     two_or_three, launch_plain},
    {"MODL__mirror_init_ui_method", &MODL_mirror_body_parmsClassId, "Norvik::ModlFeatureUI::MirrorBody", unchanged,
     launch_can_be_edited | launch_can_be_inquired},
    {"PRIM_init_ui_method", &CYLINDER_PARMSClassId, "Norvik::ModlFeatureUI::Cylinder", unchanged,
     launch_refresh_display},
    {"PRIM_init_ui_method", &BLOCK_PARMSClassId, "Norvik::ModlFeatureUI::Block", plus_5, launch_refresh_display},
    {"PRIM_init_ui_method", &CONE_PARMSClassId, "Norvik::ModlFeatureUI::Cone", unchanged, launch_refresh_display},
    {"PRIM_init_ui_method", &SPHERE_PARMSClassId, "Norvik::ModlFeatureUI::Sphere", unchanged,
     launch_refresh_display},
    // Free-form surfaces: their named hooks decide whether the command starts.
    {"GENERAL_SURF_init_ui_method", &GENERAL_SURF_parmsClassId, "Norvik::ModlSurfaceUI::StudioSurface", unchanged,
     launch_plain, nullptr, nullptr, &GENSURF_UI_edit},
    {"STYSWEEP_init_ui_method", &STYSWEEP_feature_parmsClassId, "Norvik::ModlSurfaceUI::StyledSweep", plus_5,
     launch_plain, nullptr, nullptr, &STYSWEEP_edit},
    {"STYCORNER_init_ui_method", &STYCORNER_feature_parmsClassId, "Norvik::ModlSurfaceUI::StyledCorner", unchanged,
     launch_plain, nullptr, nullptr, &STYCORNER_UI_edit},
    // Sheet and face-region features. Where a row names two commands, the
    // test picks the second: the newer direct-modelling command, or the
    // resize-blend command for reblend parameters with a face collector.
    {"THICKEN_SHEET_init_ui_method", &THICKEN_SHEET_feature_parmsClassId, "Norvik::ModlFeatureUI::Thicken", unchanged,
     launch_plain},
    {"PATCH_init_ui_method", &PATCH_PARMSClassId, "Norvik::ModlFeatureUI::Patch", unchanged, launch_plain},
    {"SEED_SURF_ui_init_method", &EXTRACT_region_parmsClassId, "Norvik::ModlFeatureUI::ExtractFace", unchanged,
     launch_can_be_edited, nullptr, nullptr, &SEED_SURF_edit_ui},
    {"SEW_init_ui_method", &SEW_PARMSClassId, "Norvik::ModlFeatureUI::Sew", unchanged, launch_refresh_display},
    {"RSO_UI_init_method", &RSO_PARMSClassId, "UICOMP_rough_offset", unchanged, launch_plain},
    {"RESIZEF_ui_init_methods", &RESIZEF_PARMSClassId, "UICOMP_resizef", unchanged, returns_answer,
     &RESIZEF_is_new_resizef_feature, "Norvik::ModlDirectUI::ResizeFace", &RESIZEF_ui_edit},
    {"OFST_ui_init_methods", &DFO_OFFSET_PARMSClassId, "UICOMP_offset_region", unchanged, returns_answer,
     &OFST_is_new_ofst_feature, "Norvik::ModlDirectUI::OffsetRegion", &OFST_ui_edit},
    {"PTRN_ui_init_methods", &PATTERNFACE_RECT_PARMSClassId, "UICOMP_ptrn", unchanged, launch_plain,
     &PTRN_is_new_ptrn_feature, "Norvik::ModlDirectUI::PatternFace"},
    {"PTRN_ui_init_methods", &PATTERNFACE_CIRC_PARMSClassId, "UICOMP_ptrn", unchanged, launch_shares_callback},
    {"PTRN_ui_init_methods", &PATTERNFACE_MIRROR_PARMSClassId, "UICOMP_ptrn", unchanged, launch_shares_callback},
    {"LSCALE_init_ui_methods", &DFO_LSCALE_PARMSClassId, "UICOMP_lscale", unchanged, launch_plain},
    {"MOVEF_ui_init_methods", &MOVEF_PARMSClassId, "UICOMP_movef", unchanged, launch_plain,
     &MOVEF_is_new_movef_feature, "Norvik::ModlDirectUI::MoveFace", &MOVEF_ui_edit_wrap},
    {"REBLEND_ui_init_methods", &DFO_REBLEND_PARMSClassId, "UICOMP_reblend", unchanged, launch_plain,
     &reblend_has_face_collector, "Norvik::ModlDirectUI::ResizeBlend", &REBLEND_ui_edit_wrap},
    {"OVERCROWN_init_ui_method", &OVERCROWN_feature_parmsClassId, "UICOMP_overcrown", untouched, returns_answer},
    {"OFFSET_init_ui_method", &OFFSET_PARMSClassId, "Norvik::ModlFeatureUI::OffsetFace", plus_5, launch_plain},
    {"SFLANGE_init_ui_method", &SFLANGE_feature_parmsClassId, "Norvik::ModlSurfaceUI::SilhouetteFlange", unchanged,
     launch_plain, nullptr, nullptr, &SFLANGE_ui_edit_dialog},
    {"OFFSET_SHEET_init_ui_method", &OFFSET_SHEET_parmsClassId, "UICOMP_offsurf", unchanged, launch_plain},
    {"TTG_UI_init_ui_method", &TTG_feature_parmsClassId, "TTG_UI", plus_5, launch_plain},
};

// Starts the row's command on the feature and writes the mapped answer.
// Host exceptions pass to the host unchanged: nothing was changed here.
int launch(const LaunchRow& row, FEATURE_RECORD* frec, int* result) {
    // The row's own command is the default, so a row without a test needs no special case.
    const char* command = row.command;
    // The test runs on each launch, not at registration, so two features of one class can start
    // different commands. A row that sets use_alternate must also set alternate, since that
    // pointer goes to the host unchecked.
    if (row.use_alternate && row.use_alternate(frec)) command = row.alternate;
    int answer = UIFW_edit_command(command, frec, nullptr);
    // Reached only when the command returns normally; an exception from it skips the redraw and
    // leaves the result unwritten.
    if (row.flags & launch_refresh_display) DSS_REFRSH_refresh_display();
    // The result and the return value are separate channels. With an answer of -3, a plain plus_5
    // row stores 2 and returns 0, the face-resize row stores -3 and returns -3, and the overcrown
    // row stores nothing and returns -3. The host may pass a null result.
    if (result && row.answer != EditAnswer::untouched) *result = edit_result_of(row.answer, answer);
    return (row.flags & launch_returns_answer) ? answer : 0;
}

// The callback type carries a feature and a result but no user data, so the row number has to be
// part of the function itself. Each instantiation thereby knows its row without any lookup by
// class.
template <std::size_t Row>
int launch_edit(FEATURE_RECORD* frec, int* result) {
    return launch(launch_table[Row], frec, result);
}

// The index pack expands in order, so element i is launch_edit<i>. register_launchers relies on
// this when it uses one index for both the table and this array.
template <std::size_t... Rows>
constexpr std::array<FMI_do_edit_dialog_fn_t, sizeof...(Rows)> make_launchers(std::index_sequence<Rows...>) {
    return {&launch_edit<Rows>...};
}

// The array takes its length from the table at compile time, so adding a row creates its launcher
// with no other change. Rows with a named hook get one too, though register_launchers then prefers
// the named hook.
constexpr auto launchers = make_launchers(std::make_index_sequence<std::size(launch_table)>{});

}  // namespace

// The span refers to the constant table itself, so it stays valid for the life of the library and
// nothing has to be freed.
std::span<const LaunchRow> launch_rows() { return launch_table; }

// The mappings command_plus_5 and cancelled_or_applied agree on -3 (both give 2) and on -2 (both
// give 3) but part elsewhere: an answer of 1 becomes 6 with the first and 3 with the second. They
// can't be swapped without knowing which answers a command gives.
int edit_result_of(EditAnswer mapping, int answer) {
    switch (mapping) {
    case EditAnswer::command: return answer;
    case EditAnswer::command_plus_5: return answer + 5;
    case EditAnswer::cancelled_or_applied: return answer == -3 ? 2 : 3;
    // launch tests for this mapping first and doesn't call here with it. The case serves direct
    // callers, who get the answer back and must themselves refrain from storing it.
    case EditAnswer::untouched: return answer;
    }
    // Reached only by a value outside the enumerators, which is treated like an unchanged answer.
    return answer;
}

// Walks the whole table instead of stopping at the first match, because one registrar may own
// several classes: the primitives have four rows and the mid-surface functions four.
void register_launchers(const char* registrar) {
    // Callback of the first matching row, null until one is found. It belongs to this call only,
    // so callbacks are shared within a registrar and not across registrars.
    FMI_do_edit_dialog_fn_t first = nullptr;
    for (std::size_t i = 0; i < std::size(launch_table); ++i) {
        const LaunchRow& row = launch_table[i];
        if (std::strcmp(row.registrar, registrar) != 0) continue;
        // A named hook replaces the generated launcher completely, so the row's command, test and
        // answer mapping then take effect only if something runs the row through launch_row_of.
        FMI_do_edit_dialog_fn_t hook = row.named ? row.named : launchers[i];
        // In the face-pattern group the circular and mirror rows take the rectangular row's
        // launcher. They therefore run with that row's data, including its
        // PTRN_is_new_ptrn_feature test and the PatternFace alternate, although their own rows
        // name neither. Editing the command in those two rows would change nothing at launch.
        if ((row.flags & launch_shares_callback) && first) hook = first;
        // Set after the substitution above and only once, so later rows share the callback that
        // was really registered for the first row, be it named or generated.
        if (!first) first = hook;
        FMI_set_do_edit_dialog(*row.parms_class, hook);
        // The marks are only ever switched on here. A row without the flag leaves whatever the
        // class already has, so dropping a flag from the table doesn't register a false.
        if (row.flags & launch_can_be_edited) FMA_set_can_be_edited(*row.parms_class, true);
        // The inquire callback and its mark are set together, so a class marked here as inquirable
        // has a function to serve the request.
        if (row.flags & launch_can_be_inquired) {
            FMI_set_inquire(*row.parms_class, &feature_type_inquire);
            FMA_set_can_be_inquired(*row.parms_class, true);
        }
    }
}

// Calls launch directly and ignores the row's named hook, so a named hook can use it to start its
// command without calling itself again. Only the first row of the registrar is ever run: for
// PRIM_init_ui_method that is the cylinder, whatever the feature's class.
int launch_row_of(const char* registrar, FEATURE_RECORD* frec, int* result) {
    for (const LaunchRow& row : launch_table)
        if (std::strcmp(row.registrar, registrar) == 0) return launch(row, frec, result);
    // No row carries this name. The result has not been written, and the error code tells the
    // caller that no command was started.
    return FMI_ERR_NO_METHOD;
}

namespace {

// Point set: the feature's highlight is taken off before the command shows it
// again in its own way. A foreign exception becomes a host one, and every
// exception leaves with this hook's location.
int point_set_edit(FEATURE_RECORD* frec, int* result) {
    // The highlight call is inside the block as well, so its failure is reported with the same
    // location and the command isn't started.
    try {
        FMI_invoke_highlight(frec, false);
        int answer = UIFW_edit_command("Norvik::ModlFeatureUI::PointSet", frec, nullptr);
        // Written only after the command has returned; on an exception the host's value stays. The
        // answer is stored without any mapping.
        if (result) *result = answer;
    } catch (...) {
        rethrow_as_host(std::current_exception(), "ModlFeatureUI_PointSet", 40);
    }
    // The return value says only that the hook ran; the command's answer travels through the
    // result.
    return 0;
}

// Smart-collector test features: the parameters' test kind names the
// command; with no parameters or another kind nothing starts and the result
// is left as the host gave it.
int smart_collector_edit(FEATURE_RECORD* frec, int* result) {
    // Ordered by test kind, which counts from 1: kind 1 is the section test, kind 2 the collector
    // test, kind 3 the hybrid test. A new kind needs its entry at the end and a wider range check
    // below.
    static constexpr const char* commands[] = {
        "Norvik::ModlFeatureUI::SectionTest",
        "Norvik::ModlFeatureUI::CollectorTest",
        "Norvik::ModlFeatureUI::HybridTest",
    };
    FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr) return 0;
    int kind = SMART_COLLECTOR_ask_test_kind(parms);
    // Keeps the index within the array: kind - 1 can only be 0, 1 or 2 past this point. A kind of
    // 0 would otherwise read before the first entry.
    if (kind < 1 || kind > 3) return 0;
    int answer = UIFW_edit_command(commands[kind - 1], frec, nullptr);
    if (result) *result = answer;
    return 0;
}

// Stub features can be neither edited, listed nor highlighted.
int stub_edit(FEATURE_RECORD*, int*) { return 0; }
// Returns success without writing the last argument or reading the parameters, so what the caller
// put there stays as it was.
int stub_inquire(FEATURE_RECORD*, unsigned, INQUIRE_PARAMETERS*, int*) { return 0; }
// Accepts both switching on and switching off and does nothing for either; registering it gives
// the class a highlight callback that draws nothing.
int stub_highlight(FEATURE_RECORD*, logical) { return 0; }

}  // namespace
}  // namespace brevel::frame

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release replaces features with its own dialog
// (earlier_release/solids/modl_redef_ui.cpp).
void MODL_REDEF_replace_frecs_ui(Norvik::FEATURE_RECORD* frec) {
    // Goes through UIFW_create_command, unlike the edit hooks above, which use UIFW_edit_command.
    // The feature is passed along as the command's input.
    UIFW_create_command("Norvik::ModlFeatureUI::ReplaceFeature", frec, nullptr);
}
#endif

using brevel::frame::register_launchers;

#ifndef BREVEL_EARLIER_RELEASE
// The earlier release edits mirror-curve features with its own dialog
// (earlier_release/solids/mirror_crv_ui.cpp).
void MIRROR_CRV_init_ui_method() { register_launchers("MIRROR_CRV_init_ui_method"); }
#endif
// This function and its siblings below pass their own name as the key into launch_table. Renaming
// one means changing the string here and the registrar column together, because the compiler
// doesn't tie the two.
void VIRTUAL_CURVE_init_ui_method() { register_launchers("VIRTUAL_CURVE_init_ui_method"); }
void CIRCULAR_BLEND_CURVE_init_ui_method() { register_launchers("CIRCULAR_BLEND_CURVE_init_ui_method"); }
void CURVELENGTH_init_ui_method() { register_launchers("CURVELENGTH_init_ui_method"); }
void GROUP_FACE_init_ui_method() { register_launchers("GROUP_FACE_init_ui_method"); }
void DELETE_FACE_init_ui_method() { register_launchers("DELETE_FACE_init_ui_method"); }
void RAPID_SURFACE_init_ui_method() { register_launchers("RAPID_SURFACE_init_ui_method"); }
void OFFSET_EMBOSS_init_ui_method() { register_launchers("OFFSET_EMBOSS_init_ui_method"); }
void EMBOSS_init_ui_method() { register_launchers("EMBOSS_init_ui_method"); }
void AFB_init_ui_method() { register_launchers("AFB_init_ui_method"); }
void MOVE_OBJECT_init_ui_method() { register_launchers("MOVE_OBJECT_init_ui_method"); }
void MAPLE_init_ui_method() { register_launchers("MAPLE_init_ui_method"); }
void ONESTEP_UNFORM_init_ui_method() { register_launchers("ONESTEP_UNFORM_init_ui_method"); }
#ifndef BREVEL_EARLIER_RELEASE
// The earlier release edits untrim features with its own dialog
// (earlier_release/solids/untrim_ui.cpp).
void UNTRIM_ui_init_method() { register_launchers("UNTRIM_ui_init_method"); }
#endif
void UNSEW_init_ui_method() { register_launchers("UNSEW_init_ui_method"); }
void PATCH_OPENINGS_init_ui_method() { register_launchers("PATCH_OPENINGS_init_ui_method"); }
// The one registrar whose row uses the two_or_three mapping, so its edit result is 2 or 3 whatever
// the command answers.
void GLOBAL_SHAPING_init_ui_method() { register_launchers("GLOBAL_SHAPING_init_ui_method"); }
// The row behind this name carries both marks, so besides the launcher the class gets the
// feature-type listing as its inquire callback.
void MODL__mirror_init_ui_method() { register_launchers("MODL__mirror_init_ui_method"); }
// Registers cylinder, block, cone and sphere, each with its own launcher and a redraw after the
// command. Only the block adds 5 to the answer.
void PRIM_init_ui_method() { register_launchers("PRIM_init_ui_method"); }

// Registered outside the table because launch has no step that takes the highlight off before the
// command starts.
void POINT_SET_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::ModlFeature::PointSetClassId, &brevel::frame::point_set_edit);
}

// All three callbacks are needed: each one covers a separate request of the host, and one left out
// would leave that request to whatever the class had before.
void CM_STUB_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::CM_STUB_PARMSClassId, &brevel::frame::stub_edit);
    FMI_set_inquire(Norvik::CM_STUB_PARMSClassId, &brevel::frame::stub_inquire);
    FMI_set_highlight(Norvik::CM_STUB_PARMSClassId, &brevel::frame::stub_highlight);
}

namespace Norvik::ModlFeatureUI {
// Registers four parameter classes. Three of them start the face-pair command and the last one
// starts the user-defined command. The key includes the namespace, as the table spells it.
void InitMidSurfaceUIMethods() { register_launchers("Norvik::ModlFeatureUI::InitMidSurfaceUIMethods"); }
void InitSplitBodyUIMethod() { register_launchers("Norvik::ModlFeatureUI::InitSplitBodyUIMethod"); }
void InitTrimBody2UIMethod() { register_launchers("Norvik::ModlFeatureUI::InitTrimBody2UIMethod"); }
// Kept out of the table because the choice is among three commands by test kind, while a table row
// can hold only two.
void SmartCollectorInitUIMethod() {
    FMI_set_do_edit_dialog(ModlFeature::SmartCollectorParmsClassId, &brevel::frame::smart_collector_edit);
}
}  // namespace Norvik::ModlFeatureUI
