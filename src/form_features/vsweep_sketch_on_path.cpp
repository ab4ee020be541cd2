// Sketch on Path: the on-path dialog places a datum plane (with a datum axis
// as its horizontal reference) along a path; the command then makes a sketch
// on them, named "SKETCH_ON_PATH_" with the first free three-digit number,
// with a point of the plane as a member, and enters the sketch task.
#include "form_features/vsweep_sketch_on_path.h"

#include <string>

#include "form_features/vsweep_ui_classes.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_hidden.h"
#include "hxsketch/sket.h"
#include "hxsketch/skutil.h"
#include "hxsketchui/sketchui.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kMarkName = "SKETCH ON PATH";
constexpr int kSketchApplication = 3073;

// The first name of the series that is not a valid entity name or that no
// sketch bears yet; empty when that name is not valid.
std::string sketch_on_path_name() {
    const std::string prefix = nat110("SKETCH_ON_PATH_");
    for (int n = 0;; ++n) {
        char* formed = SM_sprintf("%s%03d", prefix.c_str(), n);
        const std::string name = formed != nullptr ? formed : "";
        SM_free(formed);
        const bool valid = SKET_is_entity_name_valid(name.c_str());
        if (!valid) return "";
        if (SKET_ask_sketch_tag(name.c_str()) == NULL_TAG) return name;
    }
}

// Takes the command back to its mark: the datums it made go, and the mark.
void roll_back(int mark) {
    UNDO_QJ_undo_to_mark(mark, kMarkName);
    UNDO_QJ_delete_mark(mark, kMarkName);
}

}  // namespace

namespace {
void sketch_on_path(int mark);
}  // namespace

// A host error inside the command takes the model back to the command's
// mark, which goes too, and passes on.
void VSWEEP_sketch_on_path() {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kMarkName);
    try {
        sketch_on_path(mark);
    } catch (...) {
        try {
            roll_back(mark);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
}

namespace {

void sketch_on_path(int mark) {
    Norvik::FEATURE_RECORD* plane = nullptr;
    Norvik::FEATURE_RECORD* axis = nullptr;
    int response = 0;
    Norvik::VSWEEP_ui_on_path* dialog = Norvik::VSWEEP_ui_on_pathFactory::Create(&plane, &axis, &response);
    OM_delete_object(dialog);
    UPDATE_do_delete_no_update();
    if (response != -2) {
        UNDO_QJ_delete_mark(mark, kMarkName);
        return;
    }
    // A datum feature the host could not make leaves nothing to sketch on.
    if (plane == nullptr || axis == nullptr) {
        roll_back(mark);
        return;
    }

    const tag_t plane_entity = FREC_ask_body_eid_p(plane);
    const tag_t axis_entity = FREC_ask_body_eid_p(axis);
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DPLANE_ask_matrix(plane_entity, matrix);
    SKET_attach_data_s attach{};
    SKET_init_attach_data(&attach, plane_entity, axis_entity, &matrix[3]);

    const std::string name = sketch_on_path_name();
    tag_t sketch = NULL_TAG;
    if (const int code = SKUTIL_create_sketch(name.c_str(), matrix, &attach, &sketch); code != 0) {
        // Without a sketch the two datums have no purpose: they go with the
        // mark, and the user hears why.
        roll_back(mark);
        CMERR_print_error(code);
        return;
    }

    const tag_t point = POINT_create_on_dplane(plane_entity, 1, plane_entity);
    SKUTIL_activate_sketch_ext(sketch);
    SKETCH_assoc_point(sketch, point);
    SKET_deactivate_no_update();
    UPDATE_do_update_hidden();

    UI_SKETCH_task_data_s task{};
    UI_SKETCH_initialize_task_data(&task);
    task.sketch = sketch;
    task.reserved = 0;
    for (int i = 0; i < 3; ++i) task.enter_options[i] = 1;
    UI_APP_enter_task_environment(kSketchApplication, UI_SKETCH_TASK_ENVIRONMENT, &task);
    UPDATE_do_update_no_message();
}

}  // namespace
