// What the hole and boss dialogs share: their parameter texts taken into
// expressions, the pick point of the placement, the placement matrix and
// the highlight of the picks the user is not working on.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxsteps/ui_steps.h"

// A dialog's parameter texts (blocks of `text_size`), one expression and
// one value per text, and the measure of each (0 length, 7 angle).
struct FormFeatureTexts {
    int count;
    char* const* texts;
    tag_t* expressions;
    double* values;
    const int* measures;
    int text_size;
    const char* expression_error;  // the text raised when an expression cannot be made
};

// Makes one system expression per text ("name=formula" keeps the formula);
// a text the host asks to give as a value is formatted from its value and
// tried again. Any other error raises `expression_error`.
void form_feature_make_expressions(const FormFeatureTexts& t);
// Takes the texts into the expressions, making them first when there are
// none: "name=formula" makes a new named expression in the parameter's
// place and leaves the formula in the text (*named true); otherwise the
// expression takes the formula (`keep_formulas`) or the text's value. 0, or
// the first error.
int form_feature_take_texts(const FormFeatureTexts& t, int check, bool keep_formulas, bool* named);

// Where the user picked `object` in the step, from the step's list.
void form_feature_pick_point(UI_STEPS_data_p engine, int step, tag_t object, double point[3]);
// The placement matrix: rows the X direction, the direction crossed with
// it, the direction; the host keeps its X direction (save_users_x_dir).
void form_feature_placement_matrix(const double x_direction[3], const double direction[3], double matrix[9]);

// Highlights the dialog's picks that are not the current step's; what it
// lit before goes dark first, so the highlight stays balanced.
class FormFeatureHighlight {
public:
    void show(const std::vector<tag_t>& objects);
    void clear();

private:
    std::vector<tag_t> lit_;
};
