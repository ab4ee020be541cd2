// Bounded planes: the user picks a closed boundary, the plane is made, and
// the selection starts again for the next one. Each attempt has an undo mark
// of its own; a failed one is taken back to it and its mark serves the next.
#include "surfaces_from_curves/skin_bplane.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_create.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

using brevel::HelpContext;
using brevel::ScopeExit;

constexpr const char* mark_name = "Bounded Plane";
constexpr int new_feature_version = 75;
constexpr int result_list_kind = 10001;
constexpr double third_tolerance = 0.02;
enum Step { SELECT_BOUNDARY = 0, CREATE_PLANE = 1, STEP_COUNT = 2 };

// The module's tolerance texts: the creation call keeps pointers to them.
struct BplaneTexts {
    char texts[3][SKIN_TEXT_SIZE];
};

BplaneTexts& texts() {
    static BplaneTexts t{};
    return t;
}

// One run of the menu: the five profiles, the attempt's mark, the features made.
struct BplaneRun {
    CMP_profile_s profiles[5] = {};
    CMP_profile_s cut = {};
    double tolerances[3] = {};
    int mark = 0;
    int state = 0;
    int error = 0;
    int step = SELECT_BOUNDARY;
    tag_t result = NULL_TAG;
    bool manage_undo_button = false;
};

void prepare_tolerances(BplaneRun& run) {
    run.tolerances[0] = srfc1.distance_tolerance;
    run.tolerances[1] = srfc1.angle_tolerance;
    run.tolerances[2] = third_tolerance;
    const double shown[3] = {srfc1.distance_tolerance, srfc1.angle_tolerance, third_tolerance};
    for (int t = 0; t < 3; ++t) EXP_format_value(shown[t], texts().texts[t]);
}

void reset_profiles(BplaneRun& run) {
    for (CMP_profile_s& p : run.profiles) CMP_reset_cmp_profile(&p);
}

void free_profiles(BplaneRun& run) {
    for (CMP_profile_s& p : run.profiles) CMP_free_cmp_profile(&p);
    CMP_free_cmp_profile(&run.cut);
}

void unselect_and_refresh(BplaneRun& run) {
    CMP_unselect_profiles(&run.profiles[0], false);
    DSS_REFRSH_refresh_display();
}

// False (the host's error reported as internal) when the mark kept its visibility.
bool set_mark_visible(int mark, bool visible) {
    if (UNDO_QJ_set_mark_visibility(mark, nullptr, visible ? UNDO_QJ_visible : UNDO_QJ_invisible) == 0) return true;
    ERROR_internal(__FILE__, __LINE__, visible ? "Can't set mark id %d visible" : "Can't set mark id %d invisible",
                   mark);
    return false;
}

// The selection step: a fresh mark unless the attempt before failed, the
// boundary picked while the mark is hidden and the undo callback listens.
// Until the mark is shown again a host error takes the attempt back to it.
void select_boundary(BplaneRun& run) {
    if (run.error == 0 || run.mark == 0)
        run.mark = CMERR_set_undo_mark(mark_name);
    run.error = 0;
    // The boundary's highlight goes before the undo takes its profile's lists.
    ScopeExit abandon([&run] {
        brevel::end_all([&run] { CMP_unselect_profiles(&run.profiles[0], false); },
                        [&run] {
                            if (run.mark != 0 && UNDO_QJ_ask_mark_exist(run.mark, nullptr))
                                CMERR_undo_and_delete_mark(&run.mark, mark_name);
                        });
        run.mark = 0;
    });
    set_mark_visible(run.mark, false);
    if (run.manage_undo_button) unlock_undo_button();
    // A boundary picked before (the step asked again without its plane made)
    // is put out before the new pick replaces its profile.
    CMP_unselect_profiles(&run.profiles[0], false);
    const int handle = CALLBACK_add_function(QJUI_UNDO_ask_post_user_undo_reason(), SKIN_undo_post_cb,
                                             const_cast<char*>(mark_name));
    ScopeExit stop_listening([handle] {
        if (handle != 0) CALLBACK_remove_function(handle);
    });
    const int status = CMP_select_profiles_dialog(false, 1, 5, "Bounded Plane*Select bounding string", nullptr, 1, 1,
                                                  0, 0, 0, &run.profiles[1], &run.profiles[2], run.tolerances, false,
                                                  &run.profiles[0], &run.cut, &run.state, &run.error);
    // A selection the host could not run ends the menu: asking again would ask forever.
    if (status != 0) run.state = 2, run.error = status;
    stop_listening.end();
    if (run.error != 0) cmerr(run.error);
    if (!set_mark_visible(run.mark, true)) {
        // A mark the designer cannot see is no step to undo to: it goes, and
        // the attempt joins the step before it.
        const int hidden = run.mark;
        run.mark = 0;
        if (UNDO_QJ_delete_mark(hidden, mark_name) != 0)
            ERROR_internal(__FILE__, __LINE__, "Can't delete mark id %d", hidden);
    }
    if (run.manage_undo_button) lock_undo_button();
    abandon.release();
}

tag_t first_string(const CMP_profile_s& profile) {
    const std::vector<tag_t> strings = SKIN_list_entries(profile.strings);
    return strings.empty() ? NULL_TAG : strings.front();
}

void append_result(BplaneRun& run, FEATURE_RECORD_p_t feature) {
    if (feature == nullptr) return;
    if (run.result == NULL_TAG && KI_crlist(result_list_kind, &run.result) != 0) {
        run.result = NULL_TAG;
        return;
    }
    KI_ptinli(run.result, feature->Tag());
}

// The creation step: the boundary checked, then the plane made.
void create_plane(BplaneRun& run) {
    SKIN_ask_bplane_condition(nullptr, &run.profiles[0], &run.error);
    if (run.error != 0) {
        const tag_t string = first_string(run.profiles[0]);
        CMP_display_string(1, 0, nullptr, string);
        CMERR_print_error(run.error);
        CMP_display_string(0, 0, nullptr, string);
        unselect_and_refresh(run);
        reset_profiles(run);
        run.state = 1;  // back to the selection
        return;
    }
    unselect_and_refresh(run);
    char* const text_pointers[3] = {texts().texts[0], texts().texts[1], texts().texts[2]};
    Norvik::MODL_law* laws[2] = {nullptr, nullptr};
    int created = 0;
    char* const no_parameter_texts[SKIN_PARAMETER_TEXT_COUNT] = {};  // a bounded plane has none
    SKIN_ui_create(5, 0, text_pointers, SKIN_edit_parameters().words, no_parameter_texts, &run.profiles[0],
                   &run.profiles[1], &run.profiles[2], &run.profiles[3], &run.profiles[4], laws, new_feature_version, 0,
                   &created, &run.error);
    unselect_and_refresh(run);
    if (run.error != 0) {
        // Nothing of a failed attempt stays: back to its mark, which the next attempt reuses.
        // The profiles' lists were made after the mark and go with the undo.
        if (run.mark != 0) {
            CMERR_undo_to_mark(run.mark, mark_name);
            for (CMP_profile_s& p : run.profiles) p = CMP_profile_s{};
            run.cut = CMP_profile_s{};
        }
        cmerr(run.error);
        reset_profiles(run);
    } else {
        SKIN_display_body_type();
        free_profiles(run);
        append_result(run, CM_GBL_ask_created_frec());
    }
    run.state = 3;
}

}  // namespace

tag_t SKIN_create_bplane_menu_2(logical manage_undo_button, int* state) {
    HelpContext help("DSN_fff_bounded_plane");
    BplaneRun run;
    prepare_tolerances(run);
    run.manage_undo_button = manage_undo_button;
    const bool was_locked = !undo_is_unlocked();
    if (manage_undo_button) unlock_undo_button();
    bool handed_over = false, ended = false;
    ScopeExit finish([&run, &handed_over, &ended, manage_undo_button, was_locked] {
        // A list nobody receives (the menu left by a host error) goes with the run,
        // and so does the highlight of a boundary picked but not yet made a plane.
        if (!handed_over && run.result != NULL_TAG) KI_delist(run.result);
        if (!ended) CMP_unselect_profiles(&run.profiles[0], false);
        free_profiles(run);
        // The selection step locks the button after each pick: the button
        // found unlocked is unlocked again, not left locked.
        if (manage_undo_button) {
            if (was_locked)
                lock_undo_button();
            else
                unlock_undo_button();
        }
        if (!ended) mtClearStatusArea();
    });
    int done = 0;
    while (!done) {
        if (run.step == SELECT_BOUNDARY)
            select_boundary(run);
        else if (run.step == CREATE_PLANE && (run.state == 3 || run.state == 5))
            create_plane(run);
        if (run.state == 2) unselect_and_refresh(run);
        UI_FEAT_increment_index(run.state, &run.step, UI_FEAT_step_count{STEP_COUNT}, &done);
    }
    if ((run.state == 1 || run.state == 2) && run.mark != 0) CMERR_delete_to_mark(run.mark, mark_name);
    // Before the list is handed over: a host error here leaves it to the guard.
    mtClearStatusArea();
    int count = 0;
    handed_over = run.result != NULL_TAG && KI_colist(run.result, &count) == 0;
    ended = true;
    finish.end();
    if (state) *state = run.state;
    return handed_over ? run.result : NULL_TAG;
}

void ck_modl_demo_flag(int* flag) {
    if (flag == nullptr) return;
    const char* value = ENV_translate_variable("QJOV_MODL_DEMO");
    *flag = value != nullptr && std::strcmp(value, "0") != 0 ? 1 : 0;
}
