// The manager of the splines one run of Studio Spline edits: it makes the
// splines, keeps the current one and hands each user event to it inside
// the event's undo mark. This is the part the command's frame needs: a new
// spline, a position made from a constructed point, the gestures and
// deletions the spline answers itself, the degree, closed and single
// segment options, and the queries the filters ask; the other events
// answer that no method serves them yet.
#include "frame/persistent_class.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxfeature/fmi.h"
#include "hxfeaturebuilders/builder.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/context_callbacks.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_cleanup.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

constexpr int kDeferredGesture = 34;  // a held-back click replayed: no mark of its own
constexpr int kChangeDegree = 10009;
constexpr int kChangePeriodicity = 10010;
constexpr int kChangeSegmentation = 10011;
constexpr int kDatumPicked = 10016;

constexpr int kAfterUndo = 3;
constexpr int kAnyMark = -2;

// The registration of the live manager's host undo callback; 0 = none.
struct ManagerModule {
    int post_undo_id = 0;
};

ManagerModule& module() {
    static ManagerModule m;
    return m;
}

// After the host undid a mark: the spline's fields come down and the
// command's record and dialog follow the undo.
// Only an undo to one of the event marks counts: the spline's operations
// undo their own unnamed marks inside an event, which must not cost the
// event its mark.
int post_undo_cb(int mark, void* client) {
    auto* manager = static_cast<Norvik::STSP_manager*>(client);
    const STSP_UI_data_t* record = manager->get_client_data();
    bool event_mark = false;
    for (int i = 0; record != nullptr && i < record->mark_count; ++i) event_mark |= record->marks[i] == mark;
    if (!event_mark) return 0;
    if (Norvik::STSP* spline = manager->get_current_spline_object()) spline->unmanage_gwifs();
    STSP_UI__update_post_undo(manager->get_client_data());
    return 0;
}

// A new spline becomes a feature: the spline journals its parameters and
// its builder commits. Editing a feature or a loaded spline, the analysis
// record, the sketch and the hand-over of the curve's references come with
// the manager's finishing of edits.
int finish_spline(Norvik::STSP* spline) {
    if (spline == nullptr) return STSP_DONE;
    spline->JournalParameters();
    unsigned feature = 0;
    const int code = JA_FEATURE_BUILDER_commit_feature(spline->GetBuilder(), &feature);
    return code == 0 || code == -2 || code == -3 ? STSP_DONE : STSP_COMMIT_FAILED;
}

[[noreturn]] void no_method(int event) {
    ERROR_raise("stsp_manager", __LINE__, FMI_ERR_NO_METHOD, "no method serves studio spline event %d", event);
}

}  // namespace

namespace Norvik {

STSP_manager* STSP_managerFactory::create(STSP_UI_data_t* record) {
    return brevel::frame::create_object<STSP_manager>(STSP_managerClassId,
                                                      [&](STSP_manager* m) { m->init_create(record); });
}

void STSP_manager::init_create(STSP_UI_data_t* record) {
    Norvik::OM::log(this);
    client_data = record;
    spline_objects = OM_create_set();
    edit_set = OM_create_set();
    OM_set_pointer(this, current_spline_objectAttId, nullptr);
    OM_set_tag(this, orig_splineAttId, NULL_TAG);
    OM_set_tag(this, focusAttId, NULL_TAG);
    if (module().post_undo_id == 0)
        UNDO_QJ_register_misc_cb(kAfterUndo, kAnyMark, 0, post_undo_cb, this, &module().post_undo_id);
}

void STSP_manager::implement_destroy() {
    brevel::stsp::CleanupSteps steps;
    // The undo callback goes first: nothing may call back into a manager on its way out.
    if (module().post_undo_id != 0) {
        const int id = module().post_undo_id;
        module().post_undo_id = 0;
        steps.run([&] { UNDO_QJ_unregister_misc_cb(id); });
    }
    Norvik::OM::Set* splines = spline_objects;
    Norvik::OM::Object* held = edit_set;
    // Written without a log entry: the object is going away.
    spline_objects = nullptr;
    edit_set = nullptr;
    current_spline_object = nullptr;
    // A deleted member leaves the set: no copy of the members is needed.
    while (splines != nullptr && splines->count() > 0) {
        Norvik::OM::Object* spline = splines->at(0);
        OM_remove_from_set(splines, spline);
        steps.run([&] { OM_delete_object(spline); });
    }
    for (Norvik::OM::Object* set : {static_cast<Norvik::OM::Object*>(splines), held})
        if (set != nullptr) steps.run([&] { OM_delete_object(set); });
    steps.finish();
}

void STSP_manager::init_spline() {
    if (spline_objects == nullptr) return;
    STSP* spline = STSPFactory::create(static_cast<STSP_UI_data_t*>(client_data), 1);
    OM_insert_into_set(spline_objects, spline);
    OM_set_pointer(this, current_spline_objectAttId, spline);
}

int STSP_manager::load_frec(FEATURE_RECORD_p_t) {
    ERROR_raise("stsp_manager", __LINE__, FMI_ERR_NO_METHOD, "no method loads a feature into the studio spline");
}

int STSP_manager::manage_event(int event, tag_t object, void*) {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    mtClearStatusArea();
    if (event != kDeferredGesture) STSP_UI__set_incremental_undo(record, event);
    STSP* spline = current_spline_object;
    if (spline != nullptr && event >= STSP_EVENT_CREATE_POSITION && event <= STSP_EVENT_INHERIT)
        spline->unmanage_gwifs();
    int status = STSP_DONE;
    const bool to_spline = event < STSP_EVENT_CREATE_POSITION ||
                           (event >= STSP_EVENT_DELETE_SELECTED && event <= STSP_EVENT_DELETE_G3) ||
                           event == kDatumPicked || event == STSP_EVENT_CACHED;
    if (event == STSP_EVENT_CREATE_POSITION && spline != nullptr && object != NULL_TAG)
        status = spline->create_g0_constraint(object, true);
    else if (event == STSP_EVENT_FINISH)
        status = finish_spline(spline);
    else if (to_spline)
        status = spline ? spline->manage_constraint(event, object) : STSP_DONE;
    else if (event == kChangeDegree)
        status = spline ? spline->change_degree() : STSP_DONE;
    else if (event == kChangePeriodicity)
        status = spline ? spline->change_periodicity() : STSP_DONE;
    else if (event == kChangeSegmentation)
        status = spline ? spline->change_segmentation() : STSP_DONE;
    else
        no_method(event);
    const int application_status = spline ? spline->get_constr_appln_status() : 0;
    if (stsp_refused(status)) {
        STSP_UI__undo_and_delete_last(record);
        if (spline != nullptr && current_spline_object == spline) spline->set_constr_appln_status(application_status);
    }
    return status;
}

void STSP_manager::update_ui_data(bool into_object) {
    if (current_spline_object != nullptr) current_spline_object->UpdateUIData(into_object);
}

void STSP_manager::remove_dbclick() {
    auto* record = static_cast<STSP_UI_data_t*>(client_data);
    if (record != nullptr && record->selection != nullptr) GIT_remove_gesture_bits(record->selection, GIT_MASK_DOUBLE_CLICK);
}

tag_t STSP_manager::get_current_spline() {
    return current_spline_object ? current_spline_object->get_spline_tag() : NULL_TAG;
}

int STSP_manager::get_current_spline_size() { return current_spline_object ? current_spline_object->get_size() : 0; }

int STSP_manager::get_current_spline_degree() {
    return current_spline_object ? current_spline_object->get_degree() : 0;
}

tag_t STSP_manager::GetOriginalSpline() { return orig_spline; }

// The tool the handle belongs to, and the spline's second answer about it
// (the specify-constraint tool part).
int STSP_manager::get_object_type(tag_t handle, int* tool, int* part) {
    *tool = current_spline_object ? current_spline_object->get_tool_type(handle) : STSP_UI_TOOL_NONE;
    *part = -1;
    if (current_spline_object != nullptr) current_spline_object->get_object_type(handle, nullptr, part, nullptr, nullptr);
    return *tool;
}

bool STSP_manager::is_uv_translation_type(tag_t handle) {
    return current_spline_object != nullptr && current_spline_object->is_uv_translation_type(handle);
}

bool STSP_manager::get_cursor_tip_and_msg(tag_t handle, int* cursor, const char** message) {
    return current_spline_object != nullptr && current_spline_object->get_cursor_tip_and_msg(handle, cursor, message);
}

}  // namespace Norvik
