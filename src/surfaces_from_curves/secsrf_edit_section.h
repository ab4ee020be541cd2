// The "Edit Section" dialog of the classic section-surface edit: one button
// per control string, buttons for the faces, spine, law and drag edits the
// method supports, the rho, section type and fitting (rebuild) options. A
// button closes the dialog with its item index, which the edit loop turns
// into an action.
#pragma once

#include "hxfeature/frec.h"
#include "hxmodelgeom/rebuild.h"

// What the edit works on, filled before the loop and kept across displays.
struct SECSRF_edit_data {
    Norvik::FEATURE_RECORD* feature;
    int creation_method;
    int section_type;
    int rho_option;     // 0 Constant, 1 Least Tension, 2 General
    double rho_value;
    double tolerance;
    int button_count;   // control strings + 1
    int side;           // method 19: 1 Cover Arc, 0 Fillet Arc
    int fitting_type;
    int drag_result;
    int confirm;        // methods 18 and 19
};

void SECSRF_init_edit_data(Norvik::FEATURE_RECORD* frec, SECSRF_edit_data* data);
// Shows the dialog: a button's item index, -2 OK, -3 Cancel or -4 Back.
// *limit is the button count: results 1 .. *limit - 1 are control strings.
int SECSRF_edit_section_dialog(Norvik::FEATURE_RECORD* frec, int* limit, SECSRF_edit_data* data);

namespace brevel::secsrf {

// The item index of each optional button of the last display, 0 when it
// was not shown.
struct EditButtons {
    int first_faces, second_faces, reverse_side, spine, rho_law, radius, angle, drag;
};
const EditButtons& edit_buttons();

// The edit's shared state: the rebuild record of the displays (null until
// the first display; freed with release_edit_rebuild), whether the shape
// drag may still be offered, and the remembered rho value.
struct EditShared {
    REBUILD_data_s* rebuild = nullptr;
    bool drag_allowed = true;
    double remembered_rho = 0.5;
};
EditShared& edit_shared();
void release_edit_rebuild();

// The method's labels of its control strings, as many as it keeps and
// never more than its list holds.
int control_string_labels(int method, int count, const char** labels, int capacity);

// Stored rho definition methods 1, 4, 5 as the dialog's options 0, 1, 2
// (anything else 0), and back.
int rho_option_of(int rho_defn_method);
int rho_method_of(int rho_option);

// The double array's length that carries G1 as its last element (19 for
// methods 16 and 21, 1 for 22, else 0).
int g1_array_length(int method);

}  // namespace brevel::secsrf
