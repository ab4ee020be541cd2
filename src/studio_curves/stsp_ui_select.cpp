// What Studio Spline registers on its selection context: the gesture
// callback that hands each gesture to the spline manager, the selection,
// drag, double-click and snap filters (all sharing one time-stamp rule),
// and the snap toolbar's point constructor.
#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/view_query.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxsketch/sketch_wcs.h"
#include "hxsketch/skutil.h"
#include "hxuihelp/ui_point.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

constexpr int kGestureMask = 25789877;
constexpr int kSnapToolbarMethods = 0x10000;
constexpr int kSnapType = 17;
constexpr int kSketchViewType = 10;
constexpr int kSplineType = 9;
constexpr int kObjectSelectionMode = 15;
constexpr int kXyzToolOwner = 30, kUvToolOwner = 31, kSplineOwner = 32;
constexpr int kInferOnSpline = 0x400;
constexpr int kSelectionOption = 256;

STSP_UI_data_t* record_of(QJUI_selection_s* selection) {
    return static_cast<STSP_UI_data_t*>(GIT_ask_appl_data(selection));
}

// Objects created after the edited feature cannot take part in its edit.
// The command's own handles are display objects, not model objects: they
// are always newer than the feature, and an edit must still be able to
// drag them.
bool time_stamp_allows(const STSP_UI_data_t* data, tag_t object) {
    const bool editing = data->mode == 1 || (data->mode == 2 && data->frec != nullptr);
    return !editing || DISP_OBJ_is_display_object(object) || MODL_check_eid_time_stamp(data->frec, object, 1);
}

tag_t prototype(tag_t object) {
    tag_t p = OCC_ask_prototype_of_occ(object);
    return p != NULL_TAG ? p : object;
}

// A spline of the active sketch that the run started from, or any when the
// run did not start from one.
bool is_spline_sketch(tag_t sketch, tag_t spline) {
    if (!STSP_UI_get_in_sketch()) return false;
    return sketch == NULL_TAG || spline == NULL_TAG || SKET_ask_parent_sketch(spline) == sketch;
}

// In a sketch that infers constraints, only objects the sketch may take
// (or the spline itself) can be snapped to.
bool sketch_allows(const STSP_UI_data_t* data, tag_t object) {
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch == NULL_TAG || data->manager == nullptr) return true;
    if (!is_spline_sketch(sketch, data->manager->GetOriginalSpline())) return true;
    return !(SKUTIL_ask_create_infer_con_state() && object != data->current_spline &&
             SKET_check_object(sketch, object) != 0);
}

int selection_filter(tag_t object, QJUI_selection_s*, void* client) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    object = prototype(object);
    if (DISP_OBJ_is_display_object(object)) {
        const int owner = DISP_OBJ_ask_owner(object);
        if (owner == kXyzToolOwner) {
            bool marker = false;
            int xyz_part = -1, specify_part = -1, uv_part = -1;
            data->manager->get_object_type(object, &marker, &xyz_part, &specify_part, &uv_part);
            return xyz_part != 2;
        }
        // A position's marker is taken too: selecting it is how the user
        // puts the xyz or uv translation tool on that position. Refusing
        // every other display object, as the filter once did, left the
        // tools unreachable. The spline's other display objects (its
        // constraint symbols) stay refused.
        if (owner == kSplineOwner) return data->manager != nullptr && data->manager->is_point_pole_type(object);
        return owner == kUvToolOwner;
    }
    if (SEL_ask_entity_type(object) == kSplineType && !data->inheriting) return 0;
    return time_stamp_allows(data, object) && Norvik::Sketch::IsSplineEditable(object);
}

logical drag_filter(const GIT_pick_s* pick, void* client, int* answer) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    const tag_t object = prototype(pick->object);
    if (object == NULL_TAG) {
        *answer = 1;
        return true;
    }
    const int owner = DISP_OBJ_is_display_object(object) ? DISP_OBJ_ask_owner(object) : 0;
    if ((owner == kSplineOwner || owner == kXyzToolOwner || owner == kUvToolOwner) && time_stamp_allows(data, object)) {
        *answer = 2;
        return true;
    }
    *answer = 0;
    return false;
}

logical dbclick_filter(QJUI_selection_s*, tag_t object, void* client) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    object = prototype(object);
    if (!time_stamp_allows(data, object)) return false;
    if (DISP_OBJ_is_display_object(object))
        return DISP_OBJ_ask_owner(object) == kUvToolOwner && data->manager->is_uv_translation_type(object);
    if (!data->allow_dbclick) return false;
    if (FEATURE_RECORD_p_t frec = frec_by_eid(object)) return BCURVE_is_bcurve_frec(frec);
    return Norvik::Sketch::IsSplineEditable(object);
}

logical snap_candidate(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const STSP_UI_data_t* data = record_of(selection);
    const tag_t object = prototype(snap->object);
    return time_stamp_allows(data, object) && sketch_allows(data, object);
}

logical snap_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    const STSP_UI_data_t* data = record_of(selection);
    const tag_t object = prototype(snap->object);
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_PRESELECT && DISP_OBJ_is_display_object(object)) return false;
    const bool dragging = gesture == GIT_GESTURE_BEGIN_DRAG || gesture == GIT_GESTURE_DRAG ||
                          gesture == GIT_GESTURE_END_DRAG || gesture == GIT_GESTURE_SNAP_DRAG ||
                          gesture == GIT_GESTURE_SNAP_END_DRAG;
    if (dragging && object != NULL_TAG && object == data->current_spline) return false;
    return time_stamp_allows(data, object) && sketch_allows(data, object);
}

int snap_filter_mask(QJUI_selection_s* selection, void*) {
    const int spline_type[] = {kSplineType};
    SEL_enable_rm_types(selection, 1, spline_type);
    SEL_bypass_global_filter(selection, true);
    GIT_set_snap_filter(selection, snap_filter);
    return 0;
}

// A snap on the spline being drawn keeps it as the inference object.
logical snap_rectify(QJUI_selection_s*, GIT_snap_data_s* snap, void* client) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    const int methods = INFER_PT_ask_methods_mask();
    if ((methods & kInferOnSpline) == 0 && snap->object != NULL_TAG && snap->object == data->current_spline)
        INFER_PT_set_methods_mask(methods | kInferOnSpline);
    return INFER_PT_rectify_pos(snap);
}

int point_filter(tag_t object, void* client) {
    return time_stamp_allows(static_cast<STSP_UI_data_t*>(client), prototype(object)) ? 1 : 0;
}

void show_cursor_tip(STSP_UI_data_t* data) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    int cursor = 0;
    const char* message = nullptr;
    if (data->manager != nullptr && data->manager->get_cursor_tip_and_msg(pick.object, &cursor, &message)) {
        GIT_set_cursor_tip(data->selection, cursor);
        if (message != nullptr) mtStatusArea(message);
    }
}

int gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    const int gesture = SEL_ask_gesture(selection);
    switch (gesture) {
    case 13:
    case 14: show_cursor_tip(data); return 0;
    case 16: data->drag_modifier = GIT_ask_drag_pos_modifier(selection) == 1; [[fallthrough]];
    case 0: case 1: case 3: case 5: case 6: case 17: case 21:
    case 30: case 31: case 32: case 33: case 34: {
        const int result = data->manager->manage_event(gesture, NULL_TAG, nullptr);
        if (gesture != GIT_GESTURE_DRAG && result != STSP_GESTURE_CACHED)
            STSP_UI__update_client_data_after_event(data, gesture, result);
        return 0;
    }
    default: return 0;
    }
}

// A point an error made: the user sees the error's text, or the error
// goes on when it has none.
void report_point_failure(const Norvik::Error::Exception& e) {
    const char* text = ERROR_decode(e.askCode());
    if (text == nullptr || std::string(text) == "Error " + std::to_string(e.askCode())) throw;
    const char* lines[] = {text};
    mtErrorDialog("Point Creation Failure", lines, 1, false, nullptr);
}

void point_constructor_cb(QJUI_selection_s* selection, void*, void*) {
    STSP_UI_data_t* data = record_of(selection);
    if (data == nullptr || data->manager == nullptr) return;  // the host lost the command's record: nothing to add to
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    options.repeat = 1;  // one point after another until the user ends the dialog
    options.create = 1;
    options.filter = point_filter;
    options.filter_data = data;
    bool created = false;
    int last = 0;
    qjUIbeginSpecial();
    try {
        for (;;) {
            tag_t point = NULL_TAG;
            int answer = UI_POINT_construct("Point", &options, &point);
            if (answer != UI_POINT_MORE || point == NULL_TAG) break;
            // A position must not depend on the spline it defines.
            tag_t curve = NULL_TAG, parameter = NULL_TAG;
            if (POINT_ask_on_curve(point, &curve, &parameter) == 0 && curve != NULL_TAG &&
                curve == data->current_spline)
                JA_SMART_OBJECT_remove_parameters(point);
            last = data->manager->manage_event(STSP_EVENT_CREATE_POSITION, point, nullptr);
            if (last <= 200)
                created = true;
            else
                UPDATE_log_entity_to_delete(point);
        }
    } catch (const Norvik::Error::Exception& e) {
        try {
            report_point_failure(e);
        } catch (...) {
            qjUIendSpecial();
            throw;
        }
    }
    qjUIendSpecial();
    if (created) STSP_UI__update_client_data_after_event(data, STSP_EVENT_CREATE_POSITION, last);
}

bool sketch_view_of_type_10() {
    if (!DSS_LYT_is_drawing()) return false;
    const tag_t sketch = SKET_ask_active_sketch();
    if (sketch == NULL_TAG) return false;
    const tag_t view = SKET_ask_view_tag(sketch);
    return view != NULL_TAG && VIEW_ask_type(view) == kSketchViewType;
}

}  // namespace

void STSP_UI__configure_selection(STSP_UI_data_t* data) {
    QJUI_selection_s* s = data->selection;
    GIT_register_gesture_cb(s, gesture_cb);
    SEL_add_to_options_mask(s, kSelectionOption);
    SEL_set_filter_proc(s, selection_filter, data);
    GIT_register_drag_filter_cb(s, drag_filter, data);
    GIT_register_dbclick_filter_cb(s, dbclick_filter, data);
    GIT_set_appl_data(s, data);
    GIT_set_gesture_mask(s, kGestureMask);
    GIT_set_drag_modifiers(s, 1);
    GIT_set_drag_presel_delay(s, 0);
    if (!sketch_view_of_type_10()) {
        GIT_add_snap_toolbar_methods(s, kSnapToolbarMethods);
        GIT_add_snap_type(s, kSnapType);
    }
    GIT_set_snap_toolbar(s, 1);
    GIT_set_snap_toggles_mask(s, data->settings->snap_toggles);
    GIT_set_snap_dialog_data(s, data->dialog, point_constructor_cb);
    GIT_register_snap_candidate_cb(s, snap_candidate);
    GIT_register_snap_filter_mask_cb(s, snap_filter_mask);
    GIT_register_snap_rectify_cb(s, snap_rectify);
    GIT_register_popup_callback(s, STSP_UI__popup_cb, static_cast<GIT_popup_choice_cb_t>(nullptr), data);
    SEL_disable_all_types(&s->type_filter);
    const int spline_type[] = {kSplineType};
    SEL_enable_rm_types(s, 1, spline_type);
    SEL_set_object_selection(s, kObjectSelectionMode);
    SEL_bypass_global_filter(s, true);
    if (data->mode == 1) {
        GIT_remove_gesture_bits(s, GIT_MASK_DOUBLE_CLICK);
        data->allow_dbclick = false;
    }
}
