// Parameter texts, placement and highlight of the form-feature dialogs.
#include "form_features/formf_dialog.h"

#include <cstdio>
#include <cstring>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmodel/formf.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/ui_steps_lists.h"

namespace {

constexpr const char* kSource = "formf_dialog";
constexpr int kExpressionError = 680010;
constexpr int kRetryWithValue = 3270094;

tag_t unit_of(const FormFeatureTexts& t, int i) {
    const tag_t unit = UNIT_ask_default_unit_obj_for_measure(t.measures[i]);
    if (unit == NULL_TAG) ERROR_raise(kSource, __LINE__, kExpressionError, "%s", t.expression_error);
    return unit;
}

}  // namespace

void form_feature_make_expressions(const FormFeatureTexts& t) {
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < t.count; ++i) {
        char* text = t.texts[i];
        char *name = nullptr, *formula = nullptr;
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

int form_feature_take_texts(const FormFeatureTexts& t, int check, bool keep_formulas, bool* named) {
    if (named) *named = false;
    std::vector<const char*> texts(t.texts, t.texts + t.count);
    if (const int code = UI_FEAT_check_exp_strings(t.count, texts.data(), check); code != 0) return code;
    if (t.expressions[0] == NULL_TAG) form_feature_make_expressions(t);
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < t.count; ++i) {
        char* text = t.texts[i];
        char *name = nullptr, *formula = nullptr;
        int code = 0;
        if (EXP_dissect_assignment(text, &name, &formula) == 0 && name) {
            tag_t made = NULL_TAG;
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
            code = EXP_ask_value_of_exp_str(part, text, &value);
            if (code == 0) {
                EXP_format_value(value, number);
                code = EXP_edit_exp(t.expressions[i], number);
                t.values[i] = value;
            }
        }
        SM_free(name);
        SM_free(formula);
        if (code != 0) return code;
    }
    return 0;
}

void form_feature_pick_point(UI_STEPS_data_p engine, int step, tag_t object, double point[3]) {
    SEL_list_p list = nullptr;
    UI_STEPS_ask_selection_list(engine, step, &list);
    for (int i = 0; list && i < list->count; ++i)
        if (list->objects[i].object == object) std::memcpy(point, list->objects[i].pick_point, 3 * sizeof(double));
    if (list) SEL_free_list(list);
}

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
