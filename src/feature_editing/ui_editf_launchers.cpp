// The edit launchers of trim and extend, edge sweep to target body, draft
// body and shell features: each class's edit starts its host block command
// (or, for the edge sweep, its own dialog with the feature's distance).
#include <iterator>

#include "brevel_release.h"
#include "feature_editing/ui_editf_commands.h"
#include "frame/scope_guards.h"
#include "frame/trng_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hollow.h"
#include "hxmodel/rpo.h"
#include "hxmodel/trex.h"
#include "hxpartdoc/exp.h"

#ifdef BREVEL_EARLIER_RELEASE
#include "earlier_release/solids/trex_ui.h"
#include "hxcore/error.h"
#endif

namespace {

#ifndef BREVEL_EARLIER_RELEASE
int edit_trim_extend(Norvik::FEATURE_RECORD* feature, int* response) {
    *response = UIFW_edit_command("Norvik::ModlFeatureUI::TrimExtend", feature, nullptr);
    return 0;
}
#endif

int edit_draft_body(Norvik::FEATURE_RECORD* feature, int* response) {
    *response = UIFW_edit_command("Norvik::ModlFeatureUI::DraftBody", feature, nullptr);
    return 0;
}

int edit_shell(Norvik::FEATURE_RECORD* feature, int* response) {
    DSS_REFRSH_refresh_display();
    *response = UIFW_edit_command("UICOMP_shell", feature, nullptr);
    return 0;
}

// The text of the distance expression the feature's parameters hold (the
// first expression the feature is driven by); null for none. SM_free.
char* sweep_distance_text(Norvik::FEATURE_RECORD* feature) {
    int count = 0;
    tag_t* exps = nullptr;
    char** labels = nullptr;
    brevel::ScopeExit free_answer{[&] {
        for (int i = 0; labels != nullptr && i < count; ++i) SM_free(labels[i]);
        SM_free(labels);
        SM_free(exps);
    }};
    if (FMI_invoke_ask_exps(feature, &count, &exps, &labels) != 0 || count == 0 || exps == nullptr) return nullptr;
    return EXP_ask_exp_str_of_exp(exps[0]);
}

// The dialog answers a negative host code; the classic response is 5 more.
int edit_sweep_to_target(Norvik::FEATURE_RECORD* feature, int* response) {
    char* text = sweep_distance_text(feature);
    brevel::ScopeExit free_text{[&text] { SM_free(text); }};
    *response = UI_TRNG_edit_feature_dialog(feature, text) + 5;
    return 0;
}

}  // namespace

#ifdef BREVEL_EARLIER_RELEASE
// The earlier release edits trim and extend in its own dialog, which
// previews through the library's preview classes.
void TREX_init_ui_method() {
    if (Norvik::TREX_PREVIEWClassId == 0 || Norvik::TREX_PREVIEW_targetClassId == 0)
        ERROR_note(__FILE__, __LINE__, "TREX_PREVIEW classes not registered");
    FMI_set_do_edit_dialog(Norvik::TREX_feature_parmsClassId, TREX_ui_edit);
}
#else
void TREX_init_ui_method() { FMI_set_do_edit_dialog(Norvik::TREX_feature_parmsClassId, edit_trim_extend); }
#endif

void TRNG_init_ui_method() { FMI_set_do_edit_dialog(Norvik::TRNG_parmsClassId, edit_sweep_to_target); }

void DSTAPER_init_ui_method() {
    const Norvik::OM::ClassId* const classes[] = {
        &Norvik::DSTAPER_faces_double_sidedClassId, &Norvik::DSTAPER_faces_undercutClassId,
        &Norvik::DSTAPER_faces_ref_taperClassId,    &Norvik::DSTAPER_edges_double_sidedClassId,
        &Norvik::DSTAPER_edges_undercutClassId,     &Norvik::DSTAPER_edges_ref_taperClassId,
    };
    for (const Norvik::OM::ClassId* id : classes) FMI_set_do_edit_dialog(*id, edit_draft_body);
}

void HOLLOW_init_ui_method() { FMI_set_do_edit_dialog(Norvik::HOLLOW_PARMSClassId, edit_shell); }
