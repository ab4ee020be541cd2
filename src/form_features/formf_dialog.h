// What the hole and boss dialogs share: their parameter texts taken into
// expressions and their fields, the placement with its Reverse Side
// toggle and arrow, the positioning after the apply and the highlight of
// the picks the user is not working on.
#pragma once

#include <initializer_list>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxmodel/formf.h"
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

// Gives every set of `count` texts its host persistent blocks of
// `text_size`, each holding "0"; all or none: false, and every set
// cleared, when one could not be had.
bool form_feature_allocate_texts(std::initializer_list<char**> sets, int count, int text_size);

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

// The placement a form-feature dialog keeps: the picked point, the
// direction and X direction of the face, the direction the face gave
// (`remembered`), the matrix handed to positioning and the side.
struct FormFeaturePlacement {
    double point[3] = {};
    double direction[3] = {0, 0, 1};
    double x_direction[3] = {1, 0, 0};
    double remembered[3] = {0, 0, 1};
    double matrix[9] = {};
    bool reversible = false, reversed = false;
};

// The direction arrow at the placement point; `against` draws it against
// the direction. The erase takes away the arrow drawn against it.
void form_feature_draw_arrow(const FormFeaturePlacement& p, bool against);
void form_feature_erase_arrow(const FormFeaturePlacement& p);
// A reversible placement starts on the face's side: the direction is
// remembered, the arrow drawn and the user told of Reverse Side.
void form_feature_offer_reverse(FormFeaturePlacement& p, bool arrow_against);
// Reverse Side: the side and direction turn, the preview is made again
// and the arrow drawn when it could be; a failure is printed.
void form_feature_reverse_side(FormFeaturePlacement& p, bool arrow_against, void (*delete_preview)(),
                               int (*build_preview)());
// At the apply of a reversible placement the arrow goes and the host hears
// whether the user turned the side against the face's.
void form_feature_save_side(const FormFeaturePlacement& p);
// The placement face asked again at the apply: 0 or the host's code.
int form_feature_check_placement(tag_t face, const double point[3]);
// Hands the placement to positioning (create mode); *response and *error
// are positioning's.
void form_feature_position(const FormFeaturePlacement& p, int* response, int* error);

// The selection filters of the placement and target steps.
extern const char* const form_feature_filter_names[4];
extern const UI_STEPS_sel_filter_s form_feature_placement_filters[3];
extern const UI_STEPS_sel_filter_s form_feature_solid_filters[1];

// The items both dialogs have: `count` expression fields from
// `first_item` on, each showing its text block, with the callbacks of
// focus in, field left and activate; and the Reverse Side toggle (unset)
// with the dialog's exit hook.
struct FormFeatureItems {
    MT_item_s* first_item;
    int count;
    char* const* texts;
    int text_size;
    const char* (*label)(int index);
    MT_callback_t entered, left, activated;
    MT_item_s* toggle;
    MT_item_s* exit_item;
    MT_callback_t exit_hook;
};
// Adds the items; the component's expression blocks, where given, go to
// their fields in order.
void form_feature_add_items(const FormFeatureItems& f, Norvik::UIFW_Component* const* blocks, int blocks_given,
                            void* client);
template <int N>
void form_feature_add_items(const FormFeatureItems& f, Norvik::UICOMP_form_feature<N>* component, void* client) {
    Norvik::UIFW_Component* blocks[N] = {};
    const int given = component ? component->AskBlocks(N, blocks) : 0;
    form_feature_add_items(f, blocks, given, client);
}
// The exit hook of a dialog with a preview: the previous preview goes; on
// any exit but the plain one the current preview goes too.
template <void (*DeletePrevious)(), void (*DeletePreview)()>
int form_feature_exit_hook(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    DeletePrevious();
    if (value && value->reason != 0) DeletePreview();
    return 1;
}
// Shows `count` texts in their fields from `first_item` on again, while
// the engine has its dialog.
void form_feature_show_texts(UI_STEPS_data_p engine, int first_item, int count, char* const* texts);

// The user leaves the field `item`: its text goes into `text`; a text that
// differs from `backup` is checked and taken (`take`, 0 or an error) and
// the user hears "<invalid> <text>" when either fails.
void form_feature_leave_field(DLG_cb_data_s* dialog, int item, char* text, const char* backup, int text_size,
                              int (*take)(int check, bool keep_formulas), const char* invalid);
// The focus comes to the field `item`: the field that had it (*focused)
// is left first through `left`.
void form_feature_focus_field(DLG_cb_data_s* dialog, void* client, int item, int* focused, MT_callback_t left);
