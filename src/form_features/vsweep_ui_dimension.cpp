// The dimension element of the variational-sweep dialog: a temporary copy of
// a sketch dimension that shows the section's own expression for it, with
// the expression element's widget to edit the value. A typed value updates
// the section, which evaluates the sweep again and hands a fresh copy back.
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "hxannotation/annotation.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_refresh.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"

namespace Norvik {

namespace {

// The pick that hands the dimension's value to the user (a pick, or the
// host's second form of it).
bool is_pick(int code) { return code == GIT_GESTURE_SELECT || code == 2; }

}  // namespace

VSWEEP_ui_dimension* VSWEEP_ui_dimensionFactory::Create(tag_t dimension, EXP_expression* expression, int index,
                                                        Norvik::OM::Object* update_object) {
    return brevel::vsweep::create_owned<VSWEEP_ui_dimension>(
        VSWEEP_ui_dimensionClassId, update_object,
        [&](VSWEEP_ui_dimension* element) { element->InitCreate(dimension, expression, index, update_object); });
}

void VSWEEP_ui_dimension::InitCreate(tag_t dimension_copy, EXP_expression* expression, int widget_index,
                                     Norvik::OM::Object* owner) {
    OM_set_tag(this, dimensionAttId, dimension_copy);
    if (dimension_copy == NULL_TAG) return;
    char no_unit[] = "";
    OM_set_pointer(this, expAttId, VSWEEP_ui_expressionFactory::Create(expression, widget_index, no_unit, this, true));
    show_expression();
    OM_set_pointer(this, update_objectAttId, owner);
    UPDATE_do_delete_no_update();
}

// The copy shows exp's expression in place of the sketch's own.
void VSWEEP_ui_dimension::show_expression() {
    const tag_t expression = exp != nullptr ? EXP_ask_exp_of_object(exp->ask_exp()) : NULL_TAG;
    DIM_MODL_edit_text(dimension, 1, 0, expression);
    ANN_REGEN_regenerate_annotation(dimension);
    DSS_REGEN_regen_object(dimension);
}

void VSWEEP_ui_dimension::update_dimension(tag_t new_dimension) {
    if (dimension == NULL_TAG) return;
    DSS_ATTR_begin_series_of_changes(-1);
    UPDATE_log_entity_to_delete(dimension);
    gt316(dimension);
    DSS_ATTR_end_series_of_changes();
    OM_set_tag(this, dimensionAttId, new_dimension);
    if (new_dimension == NULL_TAG) return;
    show_expression();
    if (exp != nullptr) exp->hide_gwif();
}

bool VSWEEP_ui_dimension::gesture(QJUI_selection_s* selection) {
    if (exp == nullptr || selection == nullptr) return false;
    const int code = SEL_ask_gesture(selection);
    if (code == GIT_GESTURE_PRESELECT) {
        exp->focus();
        return false;
    }
    if (!is_pick(code)) return false;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    if (pick.object != dimension || dimension == NULL_TAG) {
        exp->hide_gwif();
        return false;
    }
    exp->show_gwif();
    exp->focus();
    int at_cursor[2] = {0, 0};
    exp->cursor_position(at_cursor);
    SEL_selected_object_s picked{};
    picked.object = dimension;
    SEL_unhighlight_single(&picked);
    SEL_find_and_remove_from_list(selection, dimension);
    return true;
}

bool VSWEEP_ui_dimension::filter(tag_t object) { return dimension != NULL_TAG && object == dimension; }

void VSWEEP_ui_dimension::apply() {
    if (exp != nullptr) exp->apply();
}

void VSWEEP_ui_dimension::cancel() {
    if (exp != nullptr) exp->cancel();
}

void VSWEEP_ui_dimension::on_change() {
    brevel::vsweep::update_object(static_cast<Norvik::OM::Object*>(update_object));
}

// A destroy lets no host error out: the object manager goes on with the
// rest of the chain (the expression element and its field box), and every
// step here runs even when another fails.
void VSWEEP_ui_dimension::implement_destroy() {
    try {
        brevel::end_all(
            [this] {
                if (dimension != NULL_TAG) UPDATE_log_entity_to_delete(dimension);
            },
            [this] { OM_set_tag(this, dimensionAttId, NULL_TAG); });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

}  // namespace Norvik
