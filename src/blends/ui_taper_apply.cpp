// Taper apply: validates the tolerances, turns the selection into collector
// rules, creates a taper of the current type or changes the edited one, all
// under a temporary undo mark; after Apply the user may judge the result
// (accept, reject, analyse, or reverse the draw direction and try again).
// Also the "Preview Faces to Taper" button.
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "analysis/s4010_ui.h"
#include "blends/ui_taper_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_error_feature.h"
#include "hxfeature/cmerr.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

// Turns the state of the taper dialog into a new or changed feature, and previews the faces a
// taper would take. UI_TAPER__apply sets a temporary undo mark, builds collector rules from the
// selection and then creates or edits, depending on whether the record holds a feature. An
// optional confirmation loop may roll back to that mark and try again with the direction reversed.
// Success folds the mark into the result, while a failure or rejection takes the model back to it.
// The rules in the shared record are needed only during one apply and are freed before it returns.
constexpr int kDistanceTooSmall = 674028, kAngleTooSmall = 674029;
// Results of confirmation_loop. They make UI_TAPER__apply roll back like an error, but without
// printing one.
constexpr int kConfirmCancelled = -1, kConfirmRejected = -2;
// Answers of confirm_result, a separate set from the results above: kAccept and kConfirmRejected
// are both -2, so confirmation_loop has to translate one into the other.
constexpr int kAccept = -2, kCancel = -3, kReject = -4, kReverse = -55;
// Higher than each version the preview compares with, so a taper still being created takes the
// newest branches.
constexpr int kNewestVersion = 1000000;

UI_TAPER_kept_s& kept() { return UI_TAPER__kept(); }
bool has_edges_type(int type) { return type == UI_TAPER_FROM_EDGES || type == UI_TAPER_SPLIT_LINE; }

// The angle text and both tolerances: 0 with the values, or the first error.
int check_texts(double* distance, double* angle) {
    const UI_TAPER_kept_s& k = kept();
    double value = 0.0;
    // The angle is evaluated just for its error code, as the text itself is passed on. It comes
    // first, so its error is reported ahead of a bad tolerance.
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), k.angle, &value); code != 0) return code;
    if (const int code = UI_TAPER__check_tolerance(1, k.distance_tolerance, distance); code != 0) return code;
    return UI_TAPER__check_tolerance(2, k.angle_tolerance, angle);
}

// The selection's collector rules, when a reference edge (or face) came from one.
void build_rules(UI_TAPER_data_t* d) {
    // The confirmation loop calls this again for each retry, so the rules of the last pass are
    // freed first.
    SM_free(d->rules);
    d->rules = nullptr, d->n_rules = 0;
    // With no rules, fill_edit_data hands on the feature's own collector, and an edit that did not
    // touch the selection keeps it.
    if (!d->selection_changed) return;
    const int type = kept().type;
    if (has_edges_type(type) && !UI_list_has_no_collector_data(&d->edges)) {
        // When editing, objects that are not solid entities, such as edge snapshots, are kept out
        // of the rules. When creating, the whole list goes in.
        SEL_list_s solids{0, nullptr};
        std::vector<SEL_selected_object_s> kept_objects;
        for (int i = 0; i < d->edges.count; ++i)
            if (UI_TAPER__creating(d) || RM_ask_entity_type(d->edges.objects[i].object) == ENTITY_TYPE_SOLID)
                kept_objects.push_back(d->edges.objects[i]);
        // The list borrows the vector's memory, so it must not be passed to SM_free or outlive the
        // vector.
        solids.count = static_cast<int>(kept_objects.size()), solids.objects = kept_objects.data();
        UI_SC_ask_rules_from_selection_list(&solids, &d->n_rules, &d->rules);
    } else if (!has_edges_type(type) && !UI_list_has_no_collector_data(&d->faces)) {
        UI_SC_ask_rules_from_selection_list(&d->faces, &d->n_rules, &d->rules);
    }
}

tag_t collector_from_rules(UI_TAPER_data_t* d) {
    if (d->n_rules == 0) return NULL_TAG;
    SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), d->n_rules, d->rules);
    return collector != nullptr ? collector->askTag() : NULL_TAG;
}

// The kernel tags of a list's objects, in list order from position 1.
tag_t kernel_list_of(const SEL_list_s& list) {
    tag_t kernel_list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &kernel_list);
    // A host error while the list fills gives it back.
    brevel::ScopeExit drop([kernel_list] {
        if (kernel_list != NULL_TAG) KI_delent(kernel_list);
    });
    int position = 1;
    for (int i = 0; i < list.count; ++i) {
        const tag_t kernel = ES_solid_ask_keldon_tag(list.objects[i].object);
        // An object without a kernel tag is skipped without using up a position. If the second of
        // three has none, the other two take positions 1 and 2.
        if (kernel == NULL_TAG) continue;
        KI_pttgli(kernel_list, position++, 1, &kernel);
    }
    // From here the list belongs to the caller; create_feature deletes it with KI_delent.
    drop.release();
    return kernel_list;
}

std::vector<TAPER_vat_point_data_t> point_data(const UI_TAPER_data_t* d) {
    std::vector<TAPER_vat_point_data_t> points(static_cast<std::size_t>(d->n_points));
    for (int i = 0; i < d->n_points; ++i) {
        TAPER_vat_point_data_t& p = points[static_cast<std::size_t>(i)];
        p.edge = d->points[i].edge;
        // The precision limits the read as well as the write, so a longer expression is cut to the
        // field and still ends in a null.
        std::snprintf(p.angle, sizeof p.angle, "%.*s", static_cast<int>(sizeof p.angle) - 1, d->points[i].radius);
        p.parameter = d->points[i].parameter, p.stored_parameter = d->points[i].stored_parameter;
    }
    return points;
}

// Checks the texts before it makes a collector or a kernel list, so bad input returns early with
// nothing to clean up. Otherwise the answer is what the host's create call put into result.
int create_feature(UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    double distance = 0.0, angle = 0.0;
    if (const int code = check_texts(&distance, &angle); code != 0) return code;
    const tag_t collector = collector_from_rules(d);
    const tag_t objects = kernel_list_of(has_edges_type(k.type) ? d->edges : d->faces);
    brevel::ScopeExit drop_list([objects] { KI_delent(objects); });
    int result = 0;
    switch (k.type) {
    case UI_TAPER_FACES:
        ui_create_taper_facs1(d->reference_point, d->draw_direction, k.angle, collector, k.all_instances, objects, distance, &result);
        break;
    case UI_TAPER_FROM_EDGES: {
        std::vector<TAPER_vat_point_data_t> points = point_data(d);
        ui_create_taper_dd(k.method, 1, NULL_TAG, d->draw_direction, k.angle, d->n_points, points.data(), collector,
                           k.all_instances, objects, distance, angle, &result);
        break;
    }
    // The second argument is 0 for a tangent taper and 1 for the types that start from edges. This
    // type passes no points and an angle tolerance of 0.
    case UI_TAPER_TANGENT:
        ui_create_taper_dd(k.method, 0, NULL_TAG, d->draw_direction, k.angle, 0, nullptr, collector, k.all_instances, objects,
                           distance, 0.0, &result);
        break;
    // Split line: like from-edges, but with a reference point in place of the variable-angle
    // points.
    default:
        ui_create_taper_dd(k.method, 1, d->reference_point, d->draw_direction, k.angle, 0, nullptr, collector,
                           k.all_instances, objects, distance, angle, &result);
        break;
    }
    drop_list.end();
    return result;
}

// Fills the record step by step and may stop with an error halfway. The guard in edit_feature
// hands back whatever was attached by then.
int fill_edit_data(UI_TAPER_data_t* d, TAPER_edit_data_t* data) {
    const UI_TAPER_kept_s& k = kept();
    data->feature = d->feature;
    double distance = 0.0, angle = 0.0;
    if (const int code = check_texts(&distance, &angle); code != 0) return code;
    std::snprintf(data->angle, sizeof data->angle, "%s", k.angle);
    data->distance_tolerance = distance;
    if (!d->selection_changed) data->collector = d->feature_collector;
    const SEL_list_s& objects = has_edges_type(k.type) ? d->edges : d->faces;
    if (has_edges_type(k.type)) data->angle_tolerance = angle;
    for (int i = 0; i < objects.count; ++i) CM_add_eid_node_to_tail(&data->objects, objects.objects[i].object);
    if (d->n_rules > 0) {
        // An existing collector gets the new rules in place, so the feature keeps the same
        // collector. A new one is made only if the feature had none.
        if (d->feature_collector != NULL_TAG) {
            logical changed = false;
            SC_collector_set_rules(d->feature_collector, d->n_rules, d->rules, &changed);
            data->collector = d->feature_collector;
        } else {
            data->collector = collector_from_rules(d);
        }
    }
    // For the other two types the field stays as TAPER_init_edit_data left it.
    if (k.type == UI_TAPER_FACES || k.type == UI_TAPER_SPLIT_LINE) data->reference_point = d->reference_point;
    data->draw_direction = d->draw_direction;
    data->method = k.method;
    data->taper_all_instances = k.all_instances != 0;
    if (k.type == UI_TAPER_FROM_EDGES && d->n_points > 0) {
        const std::vector<TAPER_vat_point_data_t> points = point_data(d);
        // The points need memory of their own, because the record is used after the local vector
        // has gone.
        data->points = static_cast<TAPER_vat_point_data_t*>(SM_alloc(sizeof(TAPER_vat_point_data_t) * points.size()));
        if (data->points == nullptr) return 1;
        std::memcpy(data->points, points.data(), sizeof(TAPER_vat_point_data_t) * points.size());
        // Set after the copy, so the count never covers points that are not there.
        data->n_points = d->n_points;
    }
    return 0;
}

int edit_feature(UI_TAPER_data_t* d) {
    // Answers 0, which counts as success, so OK on an untouched edit closes the dialog without
    // changing the feature.
    if (!d->ready || !d->modified) return 0;
    TAPER_edit_data_t data{};
    // A record the host could not clear holds nothing to hand back.
    if (const int code = TAPER_init_edit_data(&data); code != 0) return code;
    brevel::ScopeExit release([&data] { TAPER_free_edit_data(&data); });
    if (const int code = fill_edit_data(d, &data); code != 0) return code;
    int code = 0;
    switch (kept().type) {
    case UI_TAPER_FACES: code = TAPER_edit_face_parms(&data); break;
    case UI_TAPER_TANGENT: code = TAPER_edit_tangent_parms(&data); break;
    // From-edges and split-line tapers share this edit, just as they share one parameter class.
    default: code = TAPER_edit_edge_parms(&data); break;
    }
    // Logged only after a successful edit; after a failure the caller rolls back instead.
    if (code == 0) UPDATE_log_object_to_update(d->feature->Tag());
    release.end();
    return code;
}

int create_or_edit(UI_TAPER_data_t* d) { return UI_TAPER__creating(d) ? create_feature(d) : edit_feature(d); }

// Asks until the user decides. The six entries answer from 5 upwards in the order of the text:
// Accept is 5, Reject 6, the three analyses 7 to 9 and Reverse Draw Direction 10. The analyses
// return to the question, so the result can be examined several times before a choice.
int confirm_result() {
    static const C_MSG_s title = C_MSG_title("Choose option to process or analyze result");
    static const C_MSG_s options = C_MSG_entries(
        "Accept Result*Reject Result*Interference*Examine Geometry*Deviation*Reverse Draw Direction*");
    for (;;) {
        int flags[1] = {1}, response = 0;
        // The default choice lives in the kept values, so it lasts from one confirmation to the
        // next.
        gt101(&title, &options, &kept().confirmation_default, flags, &response);
        switch (response) {
        case 1:
        case 6: return kReject;
        case 2: return kCancel;
        case 3:
        case 5: return kAccept;
        case 7: UIFW_create_command("Norvik::ModlAOUI::SimpleInterference", nullptr, nullptr); continue;
        case 8: UIFW_create_command("Norvik::ModlAOUI::ExamineGeometry", nullptr, nullptr); continue;
        case 9: {
            int deviation = 0;
            s4010_ui(&deviation);
            continue;
        }
        case 10: return kReverse;
        default:
            ERROR_internal("ui_taper", __LINE__, "unknown response = %d", response);
            // An unknown answer above 6 asks again. A lower one, such as 4, is returned as it is,
            // and confirmation_loop then treats it as a rejection.
            if (response > 6) continue;
            return response;
        }
    }
}

// Reverses the direction, or puts back the one the last pass reversed.
struct Reversal {
    tag_t saved_direction = NULL_TAG, saved_parent = NULL_TAG;
    bool reversed = false;
    // Two calls bring the direction back by reversing it twice. The parent is restored from the
    // copy saved by the first call, as a second reversal does not set it to that value by itself.
    void toggle(UI_TAPER_data_t* d) {
        if (!reversed) {
            saved_direction = d->draw_direction, saved_parent = d->direction_parent;
            UI_TAPER__reverse_direction(d);
        } else {
            UI_TAPER__reverse_direction(d);
            d->direction_parent = saved_parent;
        }
        reversed = !reversed;
    }
};

// Answers 0 for an accepted result, one of the two confirm codes, or the host's error if even the
// original direction cannot be built again. The mark is reused on each pass, so it must still
// exist when this returns.
int confirmation_loop(UI_TAPER_data_t* d, int mark, int* result) {
    Reversal reversal;
    for (;;) {
        const int answer = confirm_result();
        if (answer != kReverse) {
            // Without an accept, the dialog should go on with the direction the user had chosen.
            // After one Reverse the flag is true and the direction is turned back; after two it is
            // false and nothing needs doing.
            if (*result == 0 && reversal.reversed && answer != kAccept) reversal.toggle(d);
            return answer == kAccept ? 0 : answer == kCancel ? kConfirmCancelled : kConfirmRejected;
        }
        // The earlier taper has to go first, or the reversed one would be built on top of its
        // result.
        CMERR_undo_to_mark(mark);
        build_rules(d);
        reversal.toggle(d);
        *result = create_or_edit(d);
        if (*result == 0) continue;
        const char* lines[] = {"Could not create taper with reversed draw direction"};
        mtErrorDialog("Error", lines, 1, false, nullptr);
        // The failed attempt is undone, then the previous direction is restored and its taper
        // built again. If that works, the question is asked once more.
        CMERR_undo_to_mark(mark);
        reversal.toggle(d);
        *result = create_or_edit(d);
        if (*result != 0) return *result;
    }
}

// Ends the temporary mark through `end` (fold it into the result, or take
// the model back to it); when the host refuses, the mark goes alone, so that
// no hidden mark stays.
template <typename End>
void end_temp_mark(int mark, End end) {
    try {
        if (end() == 0) return;
    } catch (...) {
        // An exception from the ending call still removes the mark before it travels on.
        UNDO_QJ_delete_mark(mark, nullptr);
        throw;
    }
    UNDO_QJ_delete_mark(mark, nullptr);
}

}  // namespace

// Kind 1 checks a distance and kind 2 an angle. The value is written only when the text passes,
// and the pointer may be null. Each failure also leaves a message in the status area, which
// callers checking silently have to clear.
int UI_TAPER__check_tolerance(int kind, const char* text, double* value) {
    double v = 0.0;
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v); code != 0) {
        mtStatusAreaImmediate("Invalid distance tolerance");
        return code;
    }
    // A value exactly at the floor passes. With a scaled precision of 0.01 and a length tolerance
    // of 0.001, 0.009 is accepted and 0.008 answers kDistanceTooSmall.
    if (kind == 1 && v < JQ_SESSION_ask_precision() * qxsfac.kernel_to_part - EQ_ask_length_tolerance()) {
        mtStatusAreaImmediate("Distance tolerance too small");
        return kDistanceTooSmall;
    }
    if (kind == 2 && v < JQ_SESSION_ask_angle_precision() * UI_TAPER_DEGREES - EQ_ask_number_tolerance()) {
        mtStatusAreaImmediate("Anlge tolerance too small");
        return kAngleTooSmall;
    }
    if (value != nullptr) *value = v;
    return 0;
}

int UI_TAPER__apply(UI_TAPER_data_t* d, bool with_confirmation) {
    UI_TAPER_kept_s& k = kept();
    UI_unhighlight_selection_list(UI_TAPER__step_list(d, d->step, k.type));
    // While editing, the temporary reversed direction is removed before the mark is set, so a
    // rollback does not bring it back.
    if (!UI_TAPER__creating(d) && k.reversed_direction != NULL_TAG) {
        UI_TAPER__delete_temp_object(k.reversed_direction);
        k.reversed_direction = NULL_TAG;
    }
    UPDATE_do_delete_no_update();
    DSS_REFRSH_refresh_display();
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    int result = 0;
    try {
        logical was_important = false;
        UNDO_QJ_set_mark_importance(mark, nullptr, &was_important);
        // A smart direction is evaluated first, so that the taper is built on its current vector.
        if (d->draw_direction != NULL_TAG && SO_is_so(d->draw_direction)) SO_evaluate(d->draw_direction);
        build_rules(d);
        result = create_or_edit(d);
        // Asked only for Apply, with the user's confirm setting on and a taper that was built
        // without error.
        if (result == 0 && with_confirmation && k.confirm_upon_apply) result = confirmation_loop(d, mark, &result);
    } catch (const Norvik::Error::Exception& e) {
        // Turns a host exception into a result code, so that it takes the same rollback path as a
        // returned error.
        result = e.askCode();
    }
    SM_free(d->rules);
    d->rules = nullptr, d->n_rules = 0;
    if (result != 0) {
        // The call takes the mark's address, so the lambda is mutable and works on its own copy;
        // end_temp_mark still has the original number to delete.
        end_temp_mark(mark, [mark]() mutable { return CMERR_undo_and_delete_mark(&mark); });
        CM_call_undo_frec_cbs();
        // A cancel or reject is the user's own choice, so no error is shown for it.
        if (result != kConfirmCancelled && result != kConfirmRejected) CMERR_print_error(result);
        UI_TAPER__redisplay_references(d);
        // Puts back the highlighting taken away at the start, as the dialog reopens with the same
        // selection.
        UI_highlight_selection_list(UI_TAPER__step_list(d, d->step, k.type));
        return result;
    }
    end_temp_mark(mark, [mark] { return UNDO_QJ_delete_to_mark(mark, nullptr); });
    if (UI_TAPER__creating(d)) unlock_undo_button();
    return 0;
}

// Does nothing when no preview is shown, so callers need not test first. The label changes only
// while a dialog is open, because free_dialog_data also comes here after it has closed.
void UI_TAPER__remove_preview(UI_TAPER_data_t* d) {
    if (!d->preview_shown) return;
    for (int i = 0; i < d->n_preview_faces; ++i) DSS_HILT_unhighlight_object(d->preview_faces[i]);
    SM_free(d->preview_faces);
    d->preview_faces = nullptr, d->n_preview_faces = 0;
    d->preview_shown = false;
    if (d->dialog != nullptr) mtChangeItemLabel(d->dialog, UI_TAPER_ITEM_PREVIEW, "Preview Faces to Taper");
}

int UI_TAPER__preview_faces_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_TAPER_data_t*>(data);
    // The button is a toggle: a second press removes the preview.
    if (d->preview_shown) return UI_TAPER__remove_preview(d), 1;
    if (d->edges.count == 0 || d->draw_direction == NULL_TAG) {
        mtStatusAreaImmediate("Need edges and direction to determine faces");
        return 1;
    }
    // An edited taper is previewed with its own algorithm version, so the faces shown follow the
    // rules that feature was built with.
    int version = kNewestVersion;
    if (!UI_TAPER__creating(d)) {
        Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(d->feature);
        if (parms != nullptr && OM_check_ptr_class(parms, Norvik::DD_taper_body_parmsClassId))
            version = static_cast<Norvik::DD_taper_body_parms*>(parms)->algorithm_version;
    }
    double vector[3] = {0, 0, 0}, angle = 0.0;
    DIRR_ask_direction(d->draw_direction, vector);
    UI_TAPER__check_tolerance(2, kept().angle_tolerance, &angle);
    // Each edge of a face already found names that face (the first found
    // wins), so that every reference edge is looked up once.
    std::unordered_map<tag_t, tag_t> face_of_edge;
    // One slot for each edge is enough, because an edge adds at most one face.
    d->preview_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(d->edges.count)));
    if (d->preview_faces == nullptr) return 1;
    for (int i = 0; i < d->edges.count; ++i) {
        const tag_t edge = d->edges.objects[i].object;
        const tag_t kernel = RM_ask_entity_type(edge) == ENTITY_TYPE_SOLID ? ES_solid_ask_keldon_tag(edge) : NULL_TAG;
        if (kernel == NULL_TAG) continue;
        tag_t face = NULL_TAG;
        // For two edges of one face, the first lookup stores all of that face's edges and the
        // second edge is answered from the map. The face is then listed twice, which still fits
        // the array. Versions up to 7 look up each edge on its own.
        if (version > 7)
            if (auto it = face_of_edge.find(kernel); it != face_of_edge.end()) face = it->second;
        if (face == NULL_TAG) {
            tag_t other = NULL_TAG;
            int third = 0;
            DD__get_face_and_edge_to_taper(kernel, vector, angle, version < 16, false, false, &face, &other, &third);
            if (face == NULL_TAG) continue;
            int n = 0;
            tag_t* edges = nullptr;
            JQ_FACE_ask_edges(face, &n, &edges);
            for (int j = 0; j < n; ++j) face_of_edge.emplace(edges[j], face);
            SM_free(edges);
        }
        const tag_t shown = qxlook(face);
        DSS_HILT_highlight_object(shown);
        d->preview_faces[d->n_preview_faces++] = shown;
    }
    // preview_shown stays false here, so the next press tries again instead of removing a preview.
    if (d->n_preview_faces == 0) {
        mtStatusAreaImmediate("Edge does not exist in current model");
        SM_free(d->preview_faces);
        d->preview_faces = nullptr;
        return 1;
    }
    d->preview_shown = true;
    mtChangeItemLabel(dialog, UI_TAPER_ITEM_PREVIEW, "Dehighlight Faces");
    return 1;
}
