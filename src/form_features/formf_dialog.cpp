// Parameter texts, fields, placement and highlight of the form-feature dialogs.
#include "form_features/formf_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "form_features/ui_rpo.h"

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_components.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/formf.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/ui_steps_lists.h"

namespace {

constexpr const char* kSource = "formf_dialog";
constexpr int kExpressionError = 680010;
// The host's answer that a text will not do as an expression; form_feature_make_expressions reacts
// by writing the parameter's value into the text and trying once more.
constexpr int kRetryWithValue = 3270094;

tag_t unit_of(const FormFeatureTexts& t, int i) {
    const tag_t unit = UNIT_ask_default_unit_obj_for_measure(t.measures[i]);
    if (unit == NULL_TAG) ERROR_raise(kSource, __LINE__, kExpressionError, "%s", t.expression_error);
    return unit;
}

}  // namespace

// Works through the parameters in order, creating in the work part and storing each tag in
// t.expressions. The text blocks are rewritten in place, so afterwards they show what was really
// used.
void form_feature_make_expressions(const FormFeatureTexts& t) {
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < t.count; ++i) {
        char* text = t.texts[i];
        char *name = nullptr, *formula = nullptr;
        // A text such as "d=2*5" is cut down to "2*5" here; a text that is no assignment stays as
        // typed.
        if (EXP_dissect_assignment(text, &name, &formula) == 0 && formula)
            std::snprintf(text, static_cast<std::size_t>(t.text_size), "%s", formula);
        SM_free(name);
        SM_free(formula);
        const tag_t unit = unit_of(t, i);
        int code = EXP_create_sys_exp_with_units(part, text, unit, &t.expressions[i]);
        if (code == kRetryWithValue) {
            FORMF_format_doubles(1, t.values + i, &text);
            code = EXP_create_sys_exp_with_units(part, text, unit, &t.expressions[i]);
        }
        if (code != 0) ERROR_raise(kSource, __LINE__, code, "%s", t.expression_error);
    }
}

// All texts are checked before anything changes, so a text failing the check leaves expressions
// and values as they were. A later failure ends the loop at that parameter, and those before it
// keep what they took.
int form_feature_take_texts(const FormFeatureTexts& t, int check, bool keep_formulas, bool* named) {
    if (named) *named = false;
    std::vector<const char*> texts(t.texts, t.texts + t.count);
    if (const int code = UI_FEAT_check_exp_strings(t.count, texts.data(), check); code != 0) return code;
    // The first tag stands for the whole set, so count must be at least 1 and unmade expressions
    // must be NULL_TAG.
    if (t.expressions[0] == NULL_TAG) form_feature_make_expressions(t);
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < t.count; ++i) {
        char* text = t.texts[i];
        char *name = nullptr, *formula = nullptr;
        int code = 0;
        if (EXP_dissect_assignment(text, &name, &formula) == 0 && name) {
            // The new tag goes into a local first, so a failed creation leaves the parameter's
            // present expression in place.
            tag_t made = NULL_TAG;
            // The whole "name=formula" is passed, since the name must reach the new expression;
            // the text is reduced to its formula only after success.
            code = EXP_create_sys_exp_with_units(part, text, unit_of(t, i), &made);
            if (code == 0) {
                t.expressions[i] = made;
                std::snprintf(text, static_cast<std::size_t>(t.text_size), "%s", formula);
                if (named) *named = true;
            }
        } else if (keep_formulas) {
            code = EXP_edit_exp(t.expressions[i], text);
        } else {
            double value = 0.0;
            char number[64] = "";
            // The expression gets the number, not the formula: "2*5" is evaluated to 10 and 10 is
            // written into the expression, while the text still reads "2*5". This is the only
            // branch that refreshes t.values.
            code = EXP_ask_value_of_exp_str(part, text, &value);
            if (code == 0) {
                EXP_format_value(value, number);
                code = EXP_edit_exp(t.expressions[i], number);
                t.values[i] = value;
            }
        }
        // Freed ahead of the error return, so a failing parameter does not leak its two strings.
        SM_free(name);
        SM_free(formula);
        if (code != 0) return code;
    }
    return 0;
}

// The first pass does not stop at a failure, so every slot holds a block or null when the second
// pass reads it. With two sets of three and the fourth request failing, the other five blocks are
// freed and all six slots end null.
bool form_feature_allocate_texts(std::initializer_list<char**> sets, int count, int text_size) {
    bool ok = true;
    for (char** set : sets)
        for (int i = 0; i < count; ++i) {
            set[i] = static_cast<char*>(SM_alloc_persistent(static_cast<std::size_t>(text_size)));
            ok = ok && set[i];
        }
    for (char** set : sets)
        for (int i = 0; i < count; ++i) {
            if (!ok) {
                SM_free(set[i]);
                set[i] = nullptr;
            } else {
                std::snprintf(set[i], static_cast<std::size_t>(text_size), "0");
            }
        }
    return ok;
}

// The point is left untouched when the object is not in the step's list, so the caller must have
// set it beforehand. If the object is listed twice, the later pick wins.
void form_feature_pick_point(UI_STEPS_data_p engine, int step, tag_t object, double point[3]) {
    SEL_list_p list = nullptr;
    UI_STEPS_ask_selection_list(engine, step, &list);
    for (int i = 0; list && i < list->count; ++i)
        if (list->objects[i].object == object) std::memcpy(point, list->objects[i].pick_point, 3 * sizeof(double));
    if (list) SEL_free_list(list);
}

// Nothing is normalized: the rows are orthonormal only if the two directions are perpendicular
// unit vectors. X (1,0,0) with direction (0,0,1) gives the middle row (0,1,0), a right-handed
// frame.
void form_feature_placement_matrix(const double x_direction[3], const double direction[3], double matrix[9]) {
    const double* x = x_direction;
    const double* z = direction;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int i = 0; i < 3; ++i) matrix[i] = x[i], matrix[3 + i] = y[i], matrix[6 + i] = z[i];
    save_users_x_dir(matrix);
}

void FormFeatureHighlight::show(const std::vector<tag_t>& objects) {
    clear();
    for (tag_t object : objects)
        if (object != NULL_TAG && DSS_HILT_highlight_object(object) == 0) lit_.push_back(object);
}

void FormFeatureHighlight::clear() {
    for (tag_t object : lit_) DSS_HILT_unhighlight_object(object);
    lit_.clear();
}

void form_feature_draw_arrow(const FormFeaturePlacement& p, bool against) {
    const double* n = p.direction;
    const double back[3] = {-n[0], -n[1], -n[2]};
    b601(p.point, against ? back : n);
}

// Works from the present direction, so it must run before that direction is turned.
void form_feature_erase_arrow(const FormFeaturePlacement& p) {
    const double* n = p.direction;
    const double back[3] = {-n[0], -n[1], -n[2]};
    b609(p.point, back);
}

void form_feature_offer_reverse(FormFeaturePlacement& p, bool arrow_against) {
    p.reversible = true;
    p.reversed = false;
    // form_feature_reverse_side negates the direction in place, so this copy is what
    // form_feature_save_side later measures the turn against.
    std::memcpy(p.remembered, p.direction, sizeof p.remembered);
    form_feature_draw_arrow(p, arrow_against);
    mtStatusArea("Use Reverse Side to change feature side");
}

// The order matters: the arrow is erased with the old direction, then the direction turns, then
// the preview is rebuilt. The callbacks take no arguments, so they have to find the turned
// placement themselves. When the build fails the side stays turned and no arrow is drawn.
void form_feature_reverse_side(FormFeaturePlacement& p, bool arrow_against, void (*delete_preview)(),
                               int (*build_preview)()) {
    p.reversed = !p.reversed;
    form_feature_erase_arrow(p);
    for (double& c : p.direction) c = -c;
    delete_preview();
    if (const int code = build_preview(); code != 0)
        CMERR_print_error(code);
    else
        form_feature_draw_arrow(p, arrow_against);
}

void form_feature_save_side(const FormFeaturePlacement& p) {
    if (!p.reversible) return;
    form_feature_erase_arrow(p);
    const double* n = p.direction;
    const double* r = p.remembered;
    // The sign of the dot product tells the side: (0,0,1) against itself gives 1 and saves 0,
    // while after one reversal it gives -1 and saves 1. Two reversals cancel out.
    save_users_z_dir(n[0] * r[0] + n[1] * r[1] + n[2] * r[2] < 0 ? 1 : 0);
}

// Only the return code counts; the flags and directions the host fills in are dropped, and the
// kept placement does not change.
int form_feature_check_placement(tag_t face, const double point[3]) {
    logical target_needed = false, reversible = false;
    double direction[3], x_direction[3];
    return FORMF_process_link_face(face, point, &target_needed, &reversible, direction, x_direction);
}

void form_feature_position(const FormFeaturePlacement& p, int* response, int* error) {
    static const int hidden[] = {4, 5, 8};
    *response = 0;
    *error = 0;
    UI_RPO_create(1, p.matrix, p.point, 3, hidden, response, error);
}

const char* const form_feature_filter_names[4] = {"Any", "Face", "Datum Plane", "Solid"};
// The "Any" mask is the union of the other two: 0x100 | 0x2 = 0x102.
const UI_STEPS_sel_filter_s form_feature_placement_filters[3] = {
    {"Any", 0x102, nullptr, nullptr}, {"Face", 0x2, nullptr, nullptr}, {"Datum Plane", 0x100, nullptr, nullptr}};
const UI_STEPS_sel_filter_s form_feature_solid_filters[1] = {{"Solid", 0x18, nullptr, nullptr}};

void form_feature_add_items(const FormFeatureItems& f, Norvik::UIFW_Component* const* blocks, int blocks_given,
                            void* client) {
    const int type = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    for (int i = 0; i < f.count; ++i) {
        // The fields lie next to each other from first_item on; form_feature_show_texts counts on
        // the same order when it addresses them by index.
        MT_item_s* item = f.first_item + i;
        mtVaAddItems(type, item, f.texts[i], f.text_size, f.label(i), 0);
        // With three fields and two blocks given, the third field gets no application data here.
        if (i < blocks_given) item->application_data = blocks[i];
        mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_FOCUS_IN, f.entered, client, 0, 0, 1, item, 5,
                                  MT_REASON_FIELD_LEFT, f.left, client, 0, 0, 1, item, 5, MT_REASON_ACTIVATE,
                                  f.activated, client, 0, 0, 0);
    }
    static int reverse = 0;
    // The toggle is handed the variable's address, so it must outlive this call. A static is
    // initialized only once, hence the reset for each new dialog.
    reverse = 0;
    mtVaAddItems(MT_TOGGLE_ITEM, f.toggle, &reverse, "Reverse Side", MT_EXIT_HOOK_CB_ITEM, f.exit_item, f.exit_hook,
                 client, 0);
}

void form_feature_show_texts(UI_STEPS_data_p engine, int first_item, int count, char* const* texts) {
    DLG_cb_data_s* dialog = engine ? UI_STEPS_ask_dialog_data(engine) : nullptr;
    if (dialog == nullptr) return;
    for (int i = 0; i < count; ++i) {
        QJUI_value_cb_s value{};
        value.text = texts[i];
        mtSetItemValue(dialog, first_item + i, &value);
    }
}

// The typed text is stored before it is judged, and stays there even when refused. An unchanged
// text skips both check and take; a changed one is taken by value, as keep_formulas is false.
void form_feature_leave_field(DLG_cb_data_s* dialog, int item, char* text, const char* backup, int text_size,
                              int (*take)(int check, bool keep_formulas), const char* invalid) {
    QJUI_value_cb_s now{};
    mtAskItemValue(dialog, item, &now);
    if (now.text) std::snprintf(text, static_cast<std::size_t>(text_size), "%s", now.text);
    if (std::strcmp(text, backup) == 0) return;
    const char* t = text;
    if (UI_FEAT_check_exp_strings(1, &t, 1) != 0 || take(1, false) != 0) {
        const std::string message = std::string(invalid) + " " + text;
        mtStatusArea(message.c_str());
    }
}

// Zero means no field has the focus, so item indices must not be 0. Moving from 12 to 13 calls
// left with item_index 12 while *focused is still 12, then stores 13. The result of left is
// ignored, so a refused text does not hold the focus back.
void form_feature_focus_field(DLG_cb_data_s* dialog, void* client, int item, int* focused, MT_callback_t left) {
    if (*focused != 0 && *focused != item) {
        QJUI_value_cb_s previous{};
        previous.item_index = *focused;
        left(dialog, client, &previous);
    }
    *focused = item;
}
