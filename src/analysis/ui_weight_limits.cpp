// "Weight Limits": the minimum and maximum weight of a part, shown and
// entered in the current weight units (0 for no limit), listed in the
// listing window, and stored through the host's weight service.
#include <cmath>
#include <cstdio>

#include "analysis/ui_weight.h"
#include "analysis/ui_weight_output.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_free.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/mt.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"

namespace {

// Lets a user view, list and change the weight limits of the parts in a set. The dialog turns
// stored limits into the current units, with 0 standing for none, and loops until the user
// confirms or leaves. Confirming hands both values to the apply function, which checks the pair
// before it stores anything. The list function prints what is stored and can be called from inside
// the loop. Nothing is kept between calls: the set is flattened anew for reading, listing and
// storing.
enum LimitItem { MAXIMUM, MINIMUM, SUPPRESSED_LABEL, SEPARATOR, LIST_LIMITS, OPENED_CALLBACK, LIMIT_ITEM_COUNT };

// The margin serves twice: a value this close to 0 counts as no limit, and a stored value this
// close to the no-limit marker is taken for it.
constexpr double kNoLimitTolerance = 1e-10;

bool is_limit(double value) { return std::fabs(value) > kNoLimitTolerance; }

QF_WEIGHT_units_type_e current_units() { return MASSPR__decode_modl_units(MODL_ui_get_units()); }

// A stored limit in the current units; 0 for none.
double shown_limit(double stored, QF_WEIGHT_units_type_e units) {
    if (std::fabs(stored - MASSPR_NO_LIMIT) <= kNoLimitTolerance) return 0.0;
    return MASSPR__conv_weight_limits(stored, QF_WEIGHT_units_lbm_in, units);
}

// A negative entry is put back to 0 in the field, which the dialog shows as no limit. It returns 1
// in both cases, so the dialog carries on.
int not_negative(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value->real >= 0) return 1;
    QJUI_value_cb_s zero{};
    zero.real = 0;
    mtSetItemValue(dialog, value->item_index, &zero);
    return 1;
}

int opened(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// Owns the flat tag array of a set for one scope. Copying is barred because two copies would
// release the same array.
struct Members {
    int count = 0;
    tag_t* tags = nullptr;
    explicit Members(Norvik::OM::Set* set) { OM_flatten_tag_set(set, &count, &tags); }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;
    ~Members() { UI_UTIL_free_indirect(&tags); }
};

}  // namespace

bool UI_WEIGHT__apply_limits(Norvik::OM::Set* set, double maximum, double minimum) {
    // The pair is compared only when both are real limits, and before any write, so a refusal
    // leaves every part as it was. Maximum 10 with minimum 12 is refused, 10 with 10 passes, and
    // maximum 0 with minimum 5 passes because 0 is no limit.
    if (is_limit(maximum) && is_limit(minimum) && minimum >= maximum + kNoLimitTolerance) return false;
    const QF_WEIGHT_units_type_e units = current_units();
    const Members members(set);
    for (int i = 0; i < members.count; ++i) {
        // The no-limit marker goes out in pounds and inches whatever the current units are, since
        // shown_limit looks for the unscaled marker before it converts.
        if (is_limit(minimum))
            MASSPR_set_min_weight(members.tags[i], units, minimum);
        else
            MASSPR_set_min_weight(members.tags[i], QF_WEIGHT_units_lbm_in, MASSPR_NO_LIMIT);
    }
    for (int i = 0; i < members.count; ++i) {
        if (is_limit(maximum))
            MASSPR_set_max_weight(members.tags[i], units, maximum);
        else
            MASSPR_set_max_weight(members.tags[i], QF_WEIGHT_units_lbm_in, MASSPR_NO_LIMIT);
    }
    return true;
}

void UI_WEIGHT__list_limits(Norvik::OM::Set* set) {
    const QF_WEIGHT_units_type_e units = current_units();
    BASE_LISTWIN_open_device();
    // Set right after the opening, so the window is also closed when a later call leaves by an
    // error.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    base_ListWin_OutputSep(-1);
    base_ListWin_OutputLine("Weight limits");
    UI_WEIGHT__list_part_date();
    const char* label = MODL_ui_make_units_label(2);
    base_ListWin_OutputLine(label ? label : "");
    base_ListWin_OutputSep(0);
    const Members members(set);
    for (int i = 0; i < members.count; ++i) MASSPR_display_limits(members.tags[i], units);
    base_ListWin_OutputSep(-1);
    base_ListWin_OutputSep(0);
    close.end();
}

int UI_WEIGHT__create_limit_dialog(Norvik::OM::Set* set, const char* cue) {
    const QF_WEIGHT_units_type_e units = current_units();
    const char* units_text = MODL_ui_get_units_string(2);
    char cue_line[133];
    std::snprintf(cue_line, sizeof cue_line, "%s (%s %s)", UI_WEIGHT__tr(cue), UI_WEIGHT__tr("in"),
                  UI_WEIGHT__tr(units_text ? units_text : ""));
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    double maximum = 0.0, minimum = 0.0;
    {
        // The inner block releases the tag array before the dialog opens; the two limits outlive
        // it.
        const Members members(set);
        if (members.count != 1)
            ERROR_internal(__FILE__, __LINE__, "UI_WEIGHT__create_limit_dialog() called with more than one object");
        // The limits shown come from the first member. With an empty set both stay 0.
        if (members.count > 0) {
            maximum = shown_limit(MASSPR_ask_maximum_limit(members.tags[0]), units);
            minimum = shown_limit(MASSPR_ask_minimum_limit(members.tags[0]), units);
        }
    }
    // Each round rebuilds the items around the same two variables, so their values survive a
    // listing or a refused pair.
    for (;;) {
        MT_item_s items[LIMIT_ITEM_COUNT];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        items[MAXIMUM].kind = MT_REAL_ITEM;
        items[MAXIMUM].label = "Maximum";
        items[MAXIMUM].value = &maximum;
        items[MINIMUM].kind = MT_REAL_ITEM;
        items[MINIMUM].label = "Minimum";
        items[MINIMUM].value = &minimum;
        items[SUPPRESSED_LABEL].kind = MT_LABEL_ITEM;
        items[SUPPRESSED_LABEL].label = "(Limit is suppressed on 0.0)";
        items[SEPARATOR].kind = MT_SEPARATOR_ITEM;
        items[LIST_LIMITS].kind = MT_BUTTON_ITEM;
        items[LIST_LIMITS].label = "List Limits";
        items[OPENED_CALLBACK].kind = MT_OPEN_CB_ITEM;
        items[OPENED_CALLBACK].callback = opened;
        mtVaAddExtendedAttributes(-2, 1, &items[MAXIMUM], 5, MT_REASON_VALUE_CHANGED, not_negative, nullptr, 0, 0,
                                  1, &items[MINIMUM], 5, MT_REASON_VALUE_CHANGED, not_negative, nullptr, 0, 0, 0);
        // The answer is compared with item positions, so the enum order must stay the order of the
        // items array.
        const int response = mtDialogExtended(cue_line, "Weight Limits", LIMIT_ITEM_COUNT, items, &attributes);
        switch (response) {
            // This lists the stored limits, not values still waiting in the dialog.
            case LIST_LIMITS: UI_WEIGHT__list_limits(set); break;
            case MT_CANCEL_RESPONSE:
            case MT_BACK_RESPONSE: return response;
            case MT_OK_RESPONSE: {
                // A refused pair shows the error and returns to the dialog with nothing stored.
                if (UI_WEIGHT__apply_limits(set, maximum, minimum)) return MT_OK_RESPONSE;
                const char* lines[] = {UI_WEIGHT__tr("Minimum weight exceeds Maximum weight")};
                mtErrorDialog(UI_WEIGHT__tr("Weight Limit Error"), lines, 1, true, nullptr);
                break;
            }
            default: ERROR_assertion_failed(__FILE__, __LINE__, "FALSE"); break;
        }
    }
}
