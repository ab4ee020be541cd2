// The law surface's height law: the transition may follow a law that the
// host's law dialog defines, optionally along a spine curve shown with a
// direction cone.
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/sweep.h"
#include "hxsteps/law_ui.h"
#include "surfaces_from_curves/law_surf_parts.h"
#include "surfaces_from_curves/law_surf_ui.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

constexpr int kLawBack = 1, kLawCancel = 2;
constexpr int kSpineMode = 3;

// The law dialog's control list: which law types it offers. Each entry is
// counted by its own text.
struct ControlList {
    C_MSG_s entries[8];
    ControlList() {
        const char* texts[8] = {"CONTROL_LAW_TYPES", "NOOP", "NOOP", "NOOP", "NOOP", "ALLOW", "ALLOW", "ALLOW"};
        for (int e = 0; e < 8; ++e) entries[e] = C_MSG_title(texts[e]);
    }
};

// The spine highlighted with a cone at its start while the law dialog runs.
class SpineShown {
public:
    explicit SpineShown(tag_t spine) : spine_(spine) {
        if (spine_ == NULL_TAG) return;
        DSS_HILT_highlight_object(spine_);
        double start[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
        SWEEP_ask_qj_endpoints(spine_, start, direction);
        DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, start, direction);
    }
    ~SpineShown() noexcept(false) {
        if (spine_ == NULL_TAG) return;
        end_.run([this] {
            DSS_TEMP_erase_temp_display(0);
            DSS_HILT_unhighlight_object(spine_);
        });
    }
    SpineShown(const SpineShown&) = delete;
    SpineShown& operator=(const SpineShown&) = delete;

private:
    tag_t spine_;
    brevel::GuardEnd end_;
};

int response_result(int response) {
    if (response == kLawBack) return UI_STEPS_BACK;
    if (response == kLawCancel) return UI_STEPS_CANCEL;
    return UI_STEPS_OK;
}

// The spine as the law's profile: one string of the spine, validated.
CM_profile* spine_profile(tag_t spine) {
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    const int n_items = 1;
    const int direction = 1;
    CMP_profile_s profile{};
    struct Release {
        CMP_STRING_s* strings;
        CMP_profile_s* profile;
        ~Release() {
            CMP_free_string_list(strings);
            CMP_free_cmp_profile(profile);
        }
    } release{&strings, &profile};
    int error = 0;
    const double tolerances[3] = {TOLER_ask_distance_tol(), TOLER_ask_angular_tol(), 0.02};
    if (CMP_create_string_list(1, &n_items, &spine, &direction, &strings) != 0 || CMP_create_cmp_profile(&profile) != 0 ||
        CMP_validate_strings(0, nullptr, 0, 0, 0, &strings, tolerances, &profile, &error) != 0 || error != 0)
        ERROR_raise(__FILE__, __LINE__, error != 0 ? error : 1, "Unexpected error creating spine");
    return CMP_set_cm_from_cmp(&profile, 0, 0, nullptr, TOLER_ask_distance_tol(), 1);
}

}  // namespace

void LAW_SURF_free_law(MODL_law_t_data** law) {
    if (law == nullptr || *law == nullptr) return;
    MODL_law_t_data* freed = *law;
    *law = nullptr;
    MODL_law_td_free_with_section_builder(freed);
}

int LAW_SURF_define_law(int restrict_types, tag_t spine, Norvik::FEATURE_RECORD* frec, MODL_law_t_data** law) {
    const ControlList controls;
    const void* control_list = restrict_types == 0 ? controls.entries : nullptr;
    const bool with_spine = spine != NULL_TAG;
    int response = 0;
    if (*law != nullptr) {
        CM_profile* kept = (*law)->spine;
        {
            SpineShown shown(spine);
            MODL_law_ui_td_edit_ok(false, control_list, with_spine ? kSpineMode : 0, *law, with_spine, &response);
        }
        if (with_spine) (*law)->spine = kept;
        return response_result(response);
    }
    MODL_law_t_data* made = MODL_law_cre_new_td(0);
    if (made == nullptr) return UI_STEPS_CANCEL;
    made->feature = frec;
    *law = made;
    if (with_spine) made->spine = spine_profile(spine);
    logical keep = true;
    {
        SpineShown shown(spine);
        MODL_law_ui_td_cre(false, control_list, with_spine, made, &response, &keep);
    }
    if (response != kLawBack && response != kLawCancel) return UI_STEPS_OK;
    LAW_SURF_free_law(law);
    return response_result(response);
}

namespace law_surf {

int transition_action(UI_STEPS_data_p steps) {
    LAW_SURF_s* r = record_of(steps);
    int result = UI_STEPS_OK;
    if (r->transition == LAW_SURF_LAW) {
        result = LAW_SURF_define_law(0, NULL_TAG, r->frec, &r->height_law);
        if (r->height_law == nullptr) r->transition = LAW_SURF_CURVE_1;
    } else {
        LAW_SURF_free_law(&r->height_law);
    }
    if (const int code = preview(r); code != 0) {
        char text[128] = {};
        UIERROR_decode_error(text, code);
        const char* lines[] = {text};
        UI_show_message_box(QJUI_MESSAGE_BOX_WARNING, "", lines, 1);
    }
    // Cancelling the law dialog leaves only the law dialog: the engine would
    // take a Cancel of its action for the whole page's.
    return result == UI_STEPS_CANCEL ? UI_STEPS_BACK : result;
}

}  // namespace law_surf
