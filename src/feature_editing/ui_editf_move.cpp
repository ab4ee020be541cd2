// Move Feature: the features to move, the offsets dialog with its three
// methods, and the host's move.
#include "feature_editing/ui_editf_move.h"

#include "form_features/iset_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/gt.h"
#include "hxdialog/pscm.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxmath/wcs_map.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

constexpr int kFeatureList = 10001;
constexpr int kSelected = 3, kPicked = 5, kBack = 1, kCancel = 2;
constexpr int kToAPoint = 10, kBetweenAxes = 11, kCsysToCsys = 12;  // 5 + the button's item
constexpr int kItemCount = 7;

// The offsets of the last run, shown again by the next (statics of the component).
double offsets[3] = {0, 0, 0};

// One run's dialog items and the constant expressions they show.
struct MoveItems {
    bool built = false;
    tag_t exps[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
    UI_FEAT_dim_item_s items[kItemCount] = {};

    // 0, or the error of making an expression (those made stay for delete()).
    int build() {
        static const char* const labels[] = {"DXC", "DYC", "DZC"};
        static const char* const buttons[] = {"To a Point", "Rotate Between Two Axes", "Csys to Csys"};
        built = true;
        const tag_t work = CONTEXT_ask_work_part();
        for (int i = 0; i < 3; ++i) {
            char text[133] = "";
            EXP_format_value(offsets[i], text);
            if (const int error = EXP_create_const(work, text, &exps[i])) return error;
            items[i] = {UI_FEAT_DIM_ITEM_EXPRESSION, labels[i], &offsets[i], exps[i]};
        }
        items[3] = {UI_FEAT_DIM_ITEM_SEPARATOR, nullptr, nullptr, NULL_TAG};
        for (int i = 0; i < 3; ++i) items[4 + i] = {UI_FEAT_DIM_ITEM_BUTTON, buttons[i], nullptr, NULL_TAG};
        return 0;
    }
    void delete_expressions() {
        brevel::end_each(exps, [](tag_t exp) {
            if (exp != NULL_TAG) EXP_delete_exp(exp);
        });
    }
};

// Unlights and deletes the list; a list the host failed to delete is kept,
// for the command's end to try again.
void forget_list(tag_t& list) {
    if (list == NULL_TAG) return;
    const tag_t chosen = list;
    brevel::end_all([chosen] { UI_FEAT_unhilite_features(static_cast<int>(chosen)); },
                    [&list, chosen] {
                        if (KI_delent(chosen) == 0) list = NULL_TAG;
                    });
}

// Appends the feature (its instance set for an instance) when the host
// lets the user move it; else shows why.
void add_movable(tag_t list, Norvik::FEATURE_RECORD* feature) {
    MODL_unhighlight_frec(feature);
    if (Norvik::FEATURE_RECORD* set = ISET_ask_set_of_instance(feature)) feature = set;
    logical movable = false;
    int error = 0;
    FREC_is_moveable_by_user(feature, &movable, &error);
    if (!movable) {
        MODL_highlight_frec(feature);
        CMERR_print_error(error);
        MODL_unhighlight_frec(feature);
        return;
    }
    const tag_t tag = feature->Tag();
    int position = 0;
    if (CM_srchtl(list, tag, &position) != 0 || position != 0) return;
    int count = 0;
    KI_colist(list, &count);
    CM_ptcmtgli(list, count + 1, 1, &tag);
}

// What one pass of the offsets dialog decided.
struct Pass {
    bool move = false;
    bool cancelled = false;
    int method = 0;
    double points[MOVE_POINTS_SIZE] = {};
};

// "To a Point": the reference point, then the destination point. True when
// the dialog loop ends (both given, or a Cancel).
bool to_a_point(Pass& pass) {
    static const C_MSG_s reference = C_MSG_title("Reference Point");
    static const C_MSG_s destination = C_MSG_title("Destination Point");
    int mode = 0, option = 0;
    for (;;) {
        int answer = 0;
        b401(&reference, &mode, &option, &answer, pass.points);
        if (answer == kSelected) continue;
        if (answer == kCancel) return pass.cancelled = true;
        if (answer != kPicked) return false;  // Back, and any other, to the dialog
        int second = kSelected;
        while (second == kSelected) b401(&destination, &mode, &option, &second, pass.points + 3);
        if (second == kBack) continue;
        if (second == kCancel) return pass.cancelled = true;
        if (second == kPicked) return pass.move = true;
        return false;
    }
}

// The rotation or coordinate-system sub-dialog. True when the dialog loop ends.
bool sub_dialog(Pass& pass, int (*ask)(double*, int*)) {
    int answer = 0;
    ask(pass.points, &answer);
    if (answer == kCancel) return pass.cancelled = true;
    if (answer == kSelected) return pass.move = true;
    return false;
}

// The offsets as two points: the WCS origin and the offset point, in the
// work part.
void offset_points(Pass& pass) {
    const double origin[3] = {0, 0, 0};
    map10(origin, pass.points);
    map10(offsets, pass.points + 3);
    CONTEXT_adjust_point(3, pass.points, 4, pass.points);
    CONTEXT_adjust_point(3, pass.points + 3, 4, pass.points + 3);
}

void offsets_dialog(MoveItems& items, Pass& pass, int* response) {
    for (;;) {
        int answer = 0, error = 0;
        UI_FEAT_dim_dialog("Enter location parameters or choose method", "Move Feature", nullptr, &answer, kItemCount,
                           items.items, &error);
        if (error != 0) cmbail(&error);
        switch (answer) {
            case kSelected:
                pass.method = 0;
                offset_points(pass);
                pass.move = true;
                return;
            case kToAPoint:
                pass.method = 0;
                if (to_a_point(pass)) return;
                break;
            case kBetweenAxes:
                pass.method = 1;
                if (sub_dialog(pass, get_raxis_daxis_data)) return;
                break;
            case kCsysToCsys:
                pass.method = 2;
                if (sub_dialog(pass, get_csys_data)) return;
                break;
            case kBack:
                return;
            case kCancel:
                *response = kCancel;
                pass.cancelled = true;
                return;
            default:
                break;
        }
    }
}

}  // namespace

int UI_EDITF__features_to_move(char* name_buffer, tag_t* list, int* answer, bool* preselected) {
    *list = NULL_TAG;
    *preselected = false;
    int count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    brevel::ScopeExit free_features{[&] { SM_free(features); }};
    if (SEL_PSCM_ask_psl_obj_category() != 0) {
        count = SEL_inherit_frecs(MODL_is_feature_valid_to_move, 0, &features);
        *answer = count > 0 ? kSelected : kBack;
        *preselected = count > 0;
    } else {
        UI_MODL_frec_list_sel_menu("Select one or more features to move", "Move Feature", 2, 0, filter_move_feature,
                                   name_buffer, &count, &features, answer);
    }
    if ((*answer == kSelected || *answer == kPicked) && count > 0) {
        KI_crlist(kFeatureList, list);
        for (int i = 0; i < count; ++i) add_movable(*list, features[i]);
        count = 0;
        KI_colist(*list, &count);
    }
    if (count == 0) *answer = kBack;
    return count;
}

void UI_EDITF__move_feature(int* response) {
    *response = -1;
    MoveItems items;
    tag_t list = NULL_TAG;
    brevel::ScopeExit end_run{[&] {
        brevel::end_all([&] { if (items.built) items.delete_expressions(); }, [&] { forget_list(list); });
    }};
    for (;;) {
        forget_list(list);
        if (list != NULL_TAG) break;  // the host kept the last pass's list: end
        char name_buffer[133] = "";
        int answer = 0;
        bool preselected = false;
        set_iset_flag(1);
        {
            brevel::ScopeExit reset_flag{[] { set_iset_flag(0); }};
            UI_EDITF__features_to_move(name_buffer, &list, &answer, &preselected);
        }
        if (list == NULL_TAG) break;
        Pass pass;
        if (answer == kSelected || answer == kPicked) {
            *response = answer;
            if (!items.built)
                if (const int error = items.build()) {
                    cmerr(error);
                    *response = kCancel;
                    break;
                }
            offsets_dialog(items, pass, response);
            if (pass.move) {
                UI_FEAT_unhilite_features(static_cast<int>(list));
                int error = 0;
                ui_move_feature(list, pass.method, pass.points, &error);
                if (error != 0) cmerr(error);
                break;
            }
        }
        if (pass.cancelled || preselected) break;
    }
    end_run.end();
}
