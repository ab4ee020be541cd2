// The clock dialog of an instance: its two clocking values, read in a work
// coordinate system placed at the instance for the dialog's time, shown again
// until the user accepts or backs out.
#include "feature_editing/ui_clock_instance.h"

#include <cstdio>

#include "feature_editing/instance_frame.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxmath/wcs.h"
#include "hxmodel/iset.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

constexpr int kClockTextSize = 133;

// The two clocking texts and the work coordinate system saved while the
// dialog shows, kept by the component as the host's dialogs expect.
char first_text[kClockTextSize];
char second_text[kClockTextSize];
double saved_origin[3];
double saved_matrix[9];

void clock_text(tag_t exp, char text[kClockTextSize]) {
    std::snprintf(text, kClockTextSize, "0.0");
    if (exp == NULL_TAG) return;
    char* formula = EXP_ask_exp_str_of_exp(exp);
    brevel::ScopeExit free_formula{[&] { SM_free(formula); }};
    if (formula) std::snprintf(text, kClockTextSize, "%s", formula);
}

// A circular array whose parameter record has no reference (no rotation axis
// object): the radius is the host's to keep.
bool circular_without_reference(FEATURE_RECORD_p_t iset) {
    tag_t daxis = NULL_TAG;
    return ISET_circular_ask_daxis(iset, &daxis) == 0 && daxis == NULL_TAG;
}

}  // namespace

void ui_clock_instance(Norvik::FEATURE_RECORD* instance) {
    const tag_t root = CONTEXT_ask_root_part();
    const tag_t work = CONTEXT_ask_work_part();
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);

    FEATURE_RECORD_p_t iset = ISET_ask_iset_of_instance(instance);
    if (ISET_is_a_transform_iset_frec(iset)) return;
    tag_t exps[2] = {NULL_TAG, NULL_TAG};
    ISET_ask_clock_exp_of_instance(instance, exps);
    clock_text(exps[0], first_text);
    clock_text(exps[1], second_text);
    const bool circular = ISET_is_a_circular_iset_frec(iset);
    MT_item_s items[2];
    mtVaAddItems(MT_TEXT_ITEM, &items[0], first_text, kClockTextSize, circular ? "Radius" : "DXC", MT_TEXT_ITEM,
                 &items[1], second_text, kClockTextSize, circular ? "Angle" : "DYC", 0);
    if (circular && circular_without_reference(iset)) mtVaAddExtendedAttributes(-2, 1, &items[0], 3, 0, 0, 0);

    WCS_ask_origin(saved_origin);
    WCS_ask_matrix(saved_matrix);
    brevel::feature_editing::InstanceFrame frame;
    const bool placed = circular ? brevel::feature_editing::circular_instance_frame(instance, iset, frame)
                                 : brevel::feature_editing::linear_instance_frame(instance, iset, saved_origin,
                                                                                 saved_matrix, frame);
    const bool in_root_part = work == root;
    brevel::ScopeExit restore_wcs{[&] { v6012(saved_matrix, saved_origin); }};
    if (!in_root_part) restore_wcs.release();
    if (in_root_part && placed) {
        MTX3_ortho_normalize(frame.matrix);
        v6012(frame.matrix, frame.origin);
    }

    for (;;) {
        const int result = mtDialogExtended("Modify Instance parameters", "Clock Instance", 2, items, &attributes);
        if (result == MT_OK_RESPONSE) {
            clock_instance(instance, first_text, second_text);
            break;
        }
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) break;
    }
    restore_wcs.end();
}
