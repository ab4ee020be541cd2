// Editing sketch features (see sketch_ui_method.h).
#include "frame/sketch_ui_method.h"

#include <exception>
#include <vector>

#include "feature_editing/edit_feature_sketch.h"
#include "feature_editing/ui_extract.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelcore/shd.h"
#include "hxnavigator/partnav.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"

namespace {

// Where a foreign exception caught while editing is marked as coming from.
constexpr const char* exception_source = "sketch_ui_method";
constexpr int exception_line = 132;

constexpr int constraint_sketch_type = 1;

// The sketch task runs only for a constraint-solved sketch of the feature the
// host is redefining, in a part with history, outside an edit during update.
bool runs_in_task_environment(Norvik::FEATURE_RECORD* frec, tag_t sketch) {
    if (SKET_ask_sketch_type(sketch) != constraint_sketch_type) return false;
    if (CM_ask_redef_frec() != frec) return false;
    if (CM_ask_no_history(CM_ask_cm_part_of_tag(sketch))) return false;
    return CM_update_ask_edu_frec() == nullptr;
}

// Edit Sketch works on a kernel list holding the sketch.
void edit_in_classic_editor(Norvik::FEATURE_RECORD* frec, tag_t sketch, int* response) {
    tag_t list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_ENTITIES, &list);
    brevel::ScopeExit delete_list([list] { KI_delist(list); });
    KI_ptinli(list, sketch);
    CMP_ask_logged_by_strings(frec, 1);
    edit_feature_sketch(list, response);
}

int edit_shown_sketch(Norvik::FEATURE_RECORD* frec, tag_t sketch, int* response) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(sketch, &type, &subtype);
    if (subtype == SKET_LINKED_SKETCH_SUBTYPE) return UI_EXTRACT_sketch_edit(frec, response);
    if (runs_in_task_environment(frec, sketch))
        *response = SKETCH_enter_task_environment(sketch);
    else
        edit_in_classic_editor(frec, sketch, response);
    return 0;
}

// Hides the sketch on its layer and refreshes the navigator rows of the
// sketch and everything in it.
void hide_and_refresh(tag_t sketch, logical shown_flag) {
    SHD_hide_sketch(sketch, ES_ask_entity_layer(sketch), shown_flag);
    int count = 0;
    tag_t* members = nullptr;
    SKET_ask_all_members(sketch, &count, &members);
    std::vector<tag_t> objects(members, members + (members ? count : 0));
    SM_free(members);
    objects.push_back(sketch);
    PN_refresh_for_objects(static_cast<int>(objects.size()), objects.data());
}

}  // namespace

void SKETCH_init_ui_method() { FMI_set_do_edit_dialog(Norvik::SKETCH_PARMSClassId, SKETCH_edit_sketch_cb); }

int SKETCH_edit_sketch_cb(Norvik::FEATURE_RECORD* frec, int* response) {
    tag_t sketch = FREC_ask_body_eid_p(frec);
    int layer = 0;
    logical shown_flag = false;
    SHD_show_sketch(sketch, &layer, &shown_flag);

    int result = 0;
    std::exception_ptr caught;
    try {
        result = edit_shown_sketch(frec, sketch, response);
    } catch (...) {
        caught = std::current_exception();
    }

    hide_and_refresh(sketch, shown_flag);
    if (caught) brevel::rethrow_as_host(caught, exception_source, exception_line);
    return result;
}

int SKETCH_enter_task_environment(tag_t sketch) {
    UI_SKETCH_task_data_s task;
    UI_SKETCH_initialize_task_data(&task);
    task.sketch = sketch;
    task.reserved = 0;
    for (auto& option : task.enter_options) option = 1;
    task.sketch_on_path = SKET_is_sop(sketch) ? 1 : 0;
    UI_APP_enter_task_environment(UI_SKETCH_TASK_APPLICATION, UI_SKETCH_TASK_ENVIRONMENT, &task);
    return task.cancelled ? MT_CANCEL_RESPONSE : MT_OK_RESPONSE;
}
