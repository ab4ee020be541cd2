// The parameters of an existing instance array: the number and offset of a
// rectangular array, the number, angle (and radius and reference point) of a
// circular one, edited as expression texts in the array dialog and applied
// on OK where the user changed them.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "feature_editing/edit_frec_items.h"
#include "feature_editing/instance_edit.h"
#include "form_features/iset_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"

namespace {

using brevel::feature_editing::ParmItems;

constexpr int kOk = 3;
constexpr int kHiddenKey = 2;
constexpr const char* kDialogTitle = "Edit Parameters";

// How the array dialog shows an array: its layout and how many value texts
// it reads.
struct ArrayLayout {
    int layout;
    int values;
};

// Circular arrays: five items show the reference point, six also the
// radius; fewer show number and angle only.
ArrayLayout circular_layout(int item_count) {
    if (item_count == 5) return {ISET_DIALOG_CIRCULAR_POINT, 5};
    if (item_count == 6) return {ISET_DIALOG_CIRCULAR_RADIUS, 6};
    return {ISET_DIALOG_CIRCULAR, 2};
}

// The value texts: each the expression text of its item, and a copy kept
// unedited to find what the user changed.
struct ValueTexts {
    std::vector<std::array<char, ISET_VALUE_SIZE>> edited;
    std::vector<std::array<char, ISET_VALUE_SIZE>> original;
    std::vector<char*> pointers;

    ValueTexts(const ParmItems& items, int count)
        : edited(static_cast<std::size_t>(count)), original(static_cast<std::size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            edited[at][0] = '\0';
            if (i < items.count) {
                char* text = EXP_ask_exp_str_of_exp(items.items[at].exp);
                brevel::ScopeExit free_text([text] { SM_free(text); });
                std::snprintf(edited[at].data(), ISET_VALUE_SIZE, "%s", text ? text : "");
            }
            original[at] = edited[at];
            pointers.push_back(edited[at].data());
        }
    }
    bool changed(int i) const {
        const auto at = static_cast<std::size_t>(i);
        return std::string(edited[at].data()) != original[at].data();
    }
};

// The current rotation axis of a circular array as an entity, 0 for none.
tag_t current_axis(Norvik::FEATURE_RECORD* iset) {
    tag_t daxis = NULL_TAG;
    if (ISET_circular_ask_daxis(iset, &daxis) != 0 || daxis == NULL_TAG) return NULL_TAG;
    return EREF_ask_qj_eid_of_eref(daxis);
}

// Another rotation axis of a circular array: its edge reference becomes
// the array's reference.
void store_axis(Norvik::FEATURE_RECORD* iset, tag_t axis) {
    const int status = OM_set_tag(FREC_ask_parms_of_frec(iset), Norvik::CIRCULAR_ISET_PARMS::reference_idAttId,
                                  EREF_ask_eref_of_daxis(axis));
    if (status != 0) {
        cmerr(status);
        return;
    }
    UPDATE_log_object_to_update(iset->Tag());
}

void apply_changes(const ParmItems& items, const ValueTexts& texts, int count) {
    const tag_t work = CONTEXT_ask_work_part();
    for (int i = 0; i < count && i < items.count; ++i) {
        if (!texts.changed(i)) continue;
        const int error = EXP_UI_edit_exp(work, items.items[static_cast<std::size_t>(i)].exp,
                                          texts.edited[static_cast<std::size_t>(i)].data());
        if (error != 0) EXP_display_error(error);
    }
}

}  // namespace

void instance_dialog(Norvik::FEATURE_RECORD* instance_set, Norvik::UICOMP_iset* command, int* response, int* error) {
    *error = 0;
    ParmItems items;
    build_frec_parm_items(instance_set, kHiddenKey, items);
    ArrayLayout shape{};
    tag_t axis_before = NULL_TAG;
    if (ISET_is_a_linear_iset_frec(instance_set)) {
        shape = {ISET_DIALOG_RECTANGULAR, 4};
    } else if (ISET_is_a_circular_iset_frec(instance_set)) {
        shape = circular_layout(items.count);
        axis_before = current_axis(instance_set);
    } else {
        UI_FEAT_dim_dialog(items.title, kDialogTitle, nullptr, response, items.count, items.items.data(), error);
        if (*error != 0) EXP_display_error(*error);
        return;
    }
    ValueTexts texts(items, shape.values);
    // The host keeps no boolean flag in the array's parameters to start from.
    int flag = 0;
    unsigned axis = 0;
    char title[] = "Edit Parameters";
    UI_FEAT_build_iset_menu(instance_set, command, items.title, title, shape.layout, texts.pointers.data(), &flag,
                            &axis, response);
    if (*response != kOk) return;
    apply_changes(items, texts, shape.values);
    if (flag != 0) {
        ISET_set_boolean_flag(instance_set, true);
        UPDATE_log_object_to_update(instance_set->Tag());
    }
    if (axis != 0 && static_cast<tag_t>(axis) != axis_before) store_axis(instance_set, static_cast<tag_t>(axis));
}
