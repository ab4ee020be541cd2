// Divide and divide-face feature editing.
#include "frame/divide_ui.h"

#include <algorithm>
#include <vector>

#include "feature_editing/ui_editf_choice.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/divide.h"
#include "hxsteps/curve_ui.h"

namespace {

// Lets the user edit a divide feature from a small menu that returns until it is left or a
// replacement is cancelled. MODL_divide_replace_curves collects its picks in a ReplacePairs and
// touches the feature only after the last question, so Back can undo picks without changing the
// model. The selection filters get the feature record as client data and ask it for its curves
// anew on each call. Highlights of the picked curves are taken off on every way out of the
// collecting loop.
constexpr const char* kTitle = " Edit Subdivide Face";  // the host's title begins with a blank
// The row count is repeated as a plain 4 in select_curve, so a row added here also needs that
// number raised.
constexpr int kCurveTriples[][3] = {{3, 0, -1}, {5, 0, -1}, {6, -1, -1}, {9, 0, -1}};

// Answers of the choice menu for its first and second label; the order has to match the labels
// array in MODL_edit_divide_frec_menu.
enum MenuOption { kEditCurve = 5, kReplaceCurve = 6 };

std::vector<tag_t> curves_of(Norvik::FEATURE_RECORD* frec) {
    int count = 0;
    tag_t* curves = nullptr;
    MODL_divide_ask_curves(FREC_ask_parms_of_frec(frec), &count, &curves);
    // Copies the array so that the host's memory can be freed at once; a count of 0 gives an empty
    // vector.
    std::vector<tag_t> out(curves, curves + count);
    SM_free(curves);
    return out;
}

bool is_curve_of(Norvik::FEATURE_RECORD* frec, tag_t object) {
    auto curves = curves_of(frec);
    return std::find(curves.begin(), curves.end(), object) != curves.end();
}

// The pairs chosen so far; replacements never outnumber the curves to remove.
struct ReplacePairs {
    // Entry i belongs to replacement[i]. While a replacement is being asked for, this list is one
    // longer than the other.
    std::vector<tag_t> remove;
    std::vector<tag_t> replacement;

    void unhighlight_all() const {
        for (tag_t c : remove) DSS_HILT_unhighlight_object(c);
        for (tag_t c : replacement) DSS_HILT_unhighlight_object(c);
    }
    // The list must not be empty, since back() and pop_back() need an element.
    static void drop_last(std::vector<tag_t>& list) {
        DSS_HILT_unhighlight_object(list.back());
        list.pop_back();
    }
};

// One single selection; the picked object (4 or 5) goes to *picked.
int select_curve(Norvik::FEATURE_RECORD* frec, const char* cue, int options, SEL_filter_proc_t filter, tag_t* picked) {
    QJUI_selection_s selection{};
    // The feature record goes in as client data; both filters cast it back to FEATURE_RECORD, so
    // no other pointer may be passed here.
    SEL_set_defaults(&selection, 132, options, filter, nullptr, frec);
    SEL_enable_filter_triples(&selection, 4, kCurveTriples);
    SEL_list_p list = nullptr;
    int response = SEL_select_single(cue, kTitle, &selection, &list);
    if ((response == 4 || response == 5) && list != nullptr && list->count > 0)
        *picked = list->objects[list->count - 1].object;
    if (list) SEL_free_list(list);
    return response;
}

}  // namespace

void MODL__divide_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::MODL_divide_feature_parmsClassId, MODL_edit_divide_frec_menu);
}

void MODL__divideface_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::DIVIDEFACE_PARMSClassId, MODL_edit_divideface_frec_menu);
}

int MODL_edit_divideface_frec_menu(Norvik::FEATURE_RECORD* frec, int* response) {
    *response = UIFW_edit_command("UICOMP_divideface", frec, nullptr);
    return 0;
}

int MODL_divide_curve_of_feature_filter(tag_t object, QJUI_selection_s*, void* frec) {
    return is_curve_of(static_cast<Norvik::FEATURE_RECORD*>(frec), object) ? 1 : 0;
}

int MODL_divide_replacement_filter(tag_t object, QJUI_selection_s*, void* frec) {
    auto* feature = static_cast<Norvik::FEATURE_RECORD*>(frec);
    // A curve that already divides the feature cannot stand in for another one. Past this test, a
    // nonzero dependency check also turns the object down.
    if (is_curve_of(feature, object)) return 0;
    return MODL_divide_check_dependency(feature, object) ? 0 : 1;
}

// Switches between two questions, the curve to remove and its replacement. With A and B picked as
// a pair, Back at the first question drops B and asks again for A's replacement; a second Back
// drops A as well and asks for a curve to remove.
void MODL_divide_replace_curves(Norvik::FEATURE_RECORD* frec, int* result) {
    ReplacePairs pairs;
    bool asking_replacement = false;
    for (;;) {
        tag_t picked = NULL_TAG;
        if (!asking_replacement) {
            int response = select_curve(frec, "Select curve To remove", 4, MODL_divide_curve_of_feature_filter, &picked);
            // Both lists are equally long at this question, so a non-empty remove list means there
            // is a replacement to drop. Back with nothing picked falls through and ends the loop
            // with answer 1.
            if (response == 1 && !pairs.remove.empty()) {
                ReplacePairs::drop_last(pairs.replacement);
                asking_replacement = true;
                continue;
            }
            if (response == 4 || response == 5) {
                // A curve chosen twice would be replaced twice; the pick is not taken.
                if (std::find(pairs.remove.begin(), pairs.remove.end(), picked) != pairs.remove.end()) {
                    DSS_HILT_unhighlight_object(picked);
                    continue;
                }
                pairs.remove.push_back(picked);
                asking_replacement = true;
                continue;
            }
            pairs.unhighlight_all();
            // The replacements are made here in the order picked, and both lists have the same
            // length, so index i is valid in each. Back and Cancel skip this and discard the
            // pairs.
            if (response == 3) {
                for (std::size_t i = 0; i < pairs.remove.size(); ++i)
                    MODL_divide_replace_curve(frec, pairs.remove[i], pairs.replacement[i]);
            }
            *result = response;
            return;
        }
        int response = select_curve(frec, "Select replacement curve", 0, MODL_divide_replacement_filter, &picked);
        if (response == 1) {
            // This question is asked only after a curve was added to remove, so there is an
            // element to drop.
            ReplacePairs::drop_last(pairs.remove);
            asking_replacement = false;
        } else if (response == 4 || response == 5) {
            pairs.replacement.push_back(picked);
            asking_replacement = false;
        } else {
            pairs.unhighlight_all();
            *result = response;
            return;
        }
    }
}

int MODL_edit_divide_frec_menu(Norvik::FEATURE_RECORD* frec, int* response) {
    static constexpr const char* labels[] = {"Edit Curve", "Replace Curve"};
    static constexpr int sensitive[] = {1, 1};
    bool cancelled = false;
    for (;;) {
        int choice = 0;
        UI_EDITF_choice_menu("Edit Parameters - Choose option", 2, sensitive, -1, labels, &choice);
        if (choice == kEditCurve) {
            // The feature's highlight is taken off before the curve tool opens; afterwards the
            // menu comes up again.
            MODL_unhighlight_frec(frec);
            CURVE_UI_edit_tool_no_update(FREC_ask_feature_tag(frec), true);
        } else if (choice == kReplaceCurve) {
            int result = 0;
            MODL_divide_replace_curves(frec, &result);
            // Only a cancel inside the replacement ends the menu too; after 1 or 3 the loop shows
            // it again.
            if (result == 2) {
                cancelled = true;
                break;
            }
        } else if (choice >= 1 && choice <= 3) {
            // Choices 1 to 3 close the menu: 2 counts as cancelled and gives *response 2, while 1
            // and 3 give 3. A choice outside the handled values, such as the initial 0, shows the
            // menu again.
            cancelled = choice == 2;
            break;
        }
    }
    MODL_unhighlight_frec(frec);
    *response = cancelled ? 2 : 3;
    return 0;
}
