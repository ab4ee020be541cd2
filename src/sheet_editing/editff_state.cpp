// The free-form editor's shared numbers and module state.
#include "sheet_editing/editff_state.h"

namespace {

struct OptionTitle {
    int option;
    const char* title;
};

constexpr OptionTitle option_titles[] = {
    {UI_EDITF_BY_DIMENSIONS, "Edit Freeform"},
    {UI_EDITF_MOVE_DEFINING_POINT, "Move Defining Point"},
    {UI_EDITF_MOVE_POLE, "Move Pole"},
    {UI_EDITF_CHANGE_DEGREE, "Change Degree"},
    {UI_EDITF_CHANGE_STIFFNESS, "Change Stiffness"},
    {5, " "},
    {UI_EDITF_CHANGE_EDGE, "Change Edge"},
    {UI_EDITF_TRIM_DIVIDE, "Trim/Divide"},
    {UI_EDITF_SHEET_BOUNDARY, nullptr},
    {UI_EDITF_DEFORM, "Deform Surface"},
    {UI_EDITF_TRANSFORM, "Transform Surface"},
};

// Versions from this one on extract faces in the newer modes.
constexpr int newer_extraction_version = 40;

// The one instance the editor and its option editors share.
struct EditffState {
    tag_t original_face = NULL_TAG;
    int fit_version = EDITFF_FIT_VERSION_CURRENT;
};
EditffState state;

}  // namespace

const char* editff_option_title(int option) {
    for (const OptionTitle& row : option_titles)
        if (row.option == option) return row.title;
    return "Edit Freeform";
}

tag_t get_editff_original_face() { return state.original_face; }
void set_editff_original_face(tag_t face) { state.original_face = face; }

int editff_fit_version() { return state.fit_version; }
void editff_set_fit_version(int version) { state.fit_version = version; }
int editff_feature_extraction_mode() { return state.fit_version >= newer_extraction_version ? 12 : 2; }
int editff_record_extraction_mode() { return state.fit_version >= newer_extraction_version ? 10 : 0; }
