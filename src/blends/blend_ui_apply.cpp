// Edge Blend: the values behind the dialog. The radius and tolerance fields
// check what the user types; the preview faces follow the radius; OK and
// Apply check every value, hand the dialog's state to the host's blend
// record and make (or change) the blend under a temporary mark "Blend",
// which a host error, a rejected or a cancelled confirmation takes back.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "analysis/s4010_ui.h"
#include "blends/blend_ui_internal.h"
#include "frame/fixed_text.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/gt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cm_error_feature.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kMarkName = "Blend";
// Stands for "no setback" at an edge end: UI_BLEND__load_ui_data_from_dialog writes it into both
// ends of an entry, and UI_BLEND__load_dialog_from_ui_data compares against it as text. The
// spelling therefore matters; "-1" would be loaded as a real setback.
constexpr const char* kNoSetback = "-1.0";
constexpr double kUnchanged = 1e-10;
// Leave UI_BLEND__apply through the same int as the host's error codes; apply tests for these two
// to skip the error display, since here the user decided and nothing failed.
constexpr int kApplyCancelled = -1, kApplyRejected = -2;
// Accept and cancel have the values of the dialog's own OK (-2) and Cancel (-3) responses.
constexpr int kConfirmAccept = -2, kConfirmCancel = -3, kConfirmReject = -4;
// Menu entries are answered from 5 upward in the order they stand in the text of
// confirm_menu_answer: the first, "Accept Result", gives 5 and the fifth, "Deviation", gives 9.
// Reordering that text means changing these numbers with it.
constexpr int kMenuBack = 1, kMenuCancel = 2, kMenuOk = 3, kMenuAccept = 5, kMenuReject = 6, kMenuInterference = 7,
              kMenuExamine = 8, kMenuDeviation = 9;
constexpr int kErrorOn = 1, kErrorOff = 0, kErrorKeep = 0, kErrorHide = -1;

BLEND_dialog_data_s* record_of(void* data) { return static_cast<BLEND_dialog_data_s*>(data); }
bool creating(const BLEND_dialog_data_s* d) { return UI_BLEND__creating(d); }

// The value of an expression text in the work part; false when it does not evaluate.
bool evaluate(const char* text, double* value) {
    return text != nullptr && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

// A bounded copy: a longer text is cut at the buffer's size.
bool shapes_blocked(const BLEND_dialog_data_s* d) {
    // The preview call takes one radius for the whole edge and knows nothing of points, setbacks
    // or softened vertices, so a preview would show the wrong shape once these matter. Variable
    // mode alone does not block it: with no point and no setback vertex yet, the blend still has
    // one radius.
    return !creating(d) || d->preview_on == 0 || (d->variable != 0 && (d->n_points > 0 || d->n_setback_vertices > 0)) ||
           d->soften_vertices != 0;
}

// One typed tolerance: the text is kept whatever it holds; only a valid new
// value counts as a change.
bool take_tolerance(BLEND_dialog_data_s* d, const char* typed, char* text) {
    double value = 0.0;
    // Invalid text is stored as well, so that the field and the record agree and
    // UI_BLEND__check_values refuses it later. Neither failure path sets the changed flag, and
    // both answer false, which keeps the caller from redrawing previews.
    if (!evaluate(typed, &value)) {
        mtStatusArea("Invalid value");
        brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, typed);
        return false;
    }
    if (value < 0.0) {
        mtStatusArea("Tolerance must be greater than or equal to 0");
        brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, typed);
        return false;
    }
    // Compares texts, not values: "0.010" after "0.01" is a change. It has to be worked out before
    // the copy below makes the two equal.
    const bool differs = std::strcmp(typed, text) != 0;
    if (differs) {
        d->changed = true;
        brevel::copy_cut(text, UI_BLEND_TEXT_SIZE, typed);
    }
    mtClearStatusArea();
    return differs;
}

// Sizes the point array in fill_variable_entry. Both use the same test on the edge, so the fill
// there cannot run past the count made here.
int count_points_of(const BLEND_dialog_data_s* d, tag_t edge) {
    int n = 0;
    for (int i = 0; i < d->n_points; ++i) n += d->points[i].edge == edge ? 1 : 0;
    return n;
}

// The points and setbacks of one edge entry, in variable mode.
bool fill_variable_entry(const BLEND_dialog_data_s* d, BLEND_ui_edge_s& entry) {
    const int n = count_points_of(d, entry.edge);
    if (n > 0) {
        // Zeroed memory for exactly the points of this edge; an edge without points keeps a null
        // array. On failure the half-filled entry stays in the record, which the guard in
        // UI_BLEND__apply cleans.
        entry.points = static_cast<BLEND_ui_point_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(BLEND_ui_point_s)));
        if (entry.points == nullptr) return false;
        for (int i = 0; i < d->n_points; ++i) {
            const UI_BLEND_point_t& p = d->points[i];
            if (p.edge != entry.edge) continue;
            // The entry's n_points serves as the write index, so the points keep the dialog's
            // order. With dialog points on edges A, B, A, the entry of A gets the first and third
            // in slots 0 and 1.
            BLEND_ui_point_s& out = entry.points[entry.n_points++];
            out.parameter = p.parameter, out.stored_parameter = p.stored_parameter;
            brevel::copy_cut(out.radius, BLEND_POINT_RADIUS_SIZE, p.radius);
        }
    }
    for (int v = 0; v < d->n_setback_vertices; ++v) {
        const UI_BLEND_setback_vertex_t& vertex = d->setback_vertices[v];
        for (int k = 0; k < vertex.n; ++k) {
            // A vertex lists every edge that meets there, and its three arrays run in parallel:
            // at_start[k] picks which end of edges[k] receives distances[k]. Ends that no vertex
            // names keep the "-1.0" the caller wrote.
            if (static_cast<tag_t>(vertex.edges[k]) != entry.edge) continue;
            brevel::copy_cut(vertex.at_start[k] ? entry.start_setback : entry.end_setback, UI_BLEND_TEXT_SIZE,
                             vertex.distances[k]);
        }
    }
    return true;
}

// The edges' collector: the selection list's rules, in the dialog's collector
// or a new one.
void fill_collector(BLEND_dialog_data_s* d, BLEND_ui_data_s* ui) {
    // Set ahead of the early returns, so that a selection without usable rules still passes on the
    // collector the dialog already has.
    ui->collector = d->collector;
    // The host's copy of the selection list goes back however this ends.
    SEL_list_p list = UI_BLEND__ask_selection_list(d);
    brevel::ScopeExit free_list([&list] { SEL_free_list(std::exchange(list, nullptr)); });
    if (!d->collector_used || d->blend_type != BLEND_TYPE_EDGE || UI_list_has_no_collector_data(list)) return;
    // An edited blend can have snapshot curves or points in its selection. They are taken out of
    // the dialog's own list, and the copy is then fetched again so that the rules are read from
    // edges of solids alone.
    if (!creating(d)) {
        for (int i = 0; list != nullptr && i < list->count; ++i) {
            int type = 0, subtype = 0;
            RM_ask_entity_type_and_subtype(list->objects[i].object, &type, &subtype);
            if (type == ENTITY_TYPE_SOLID) continue;
            SEL_selected_object_s o = list->objects[i];
            SEL_unhighlight_single(&o);
            SEL_find_and_remove_from_list(&d->selection, o.object);
        }
        // Emptying the pointer while freeing it keeps the guard from freeing the old copy a second
        // time; the guard holds the variable by reference and so covers the new copy.
        SEL_free_list(std::exchange(list, nullptr));
        list = UI_BLEND__ask_selection_list(d);
    }
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
    UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules);
    free_list.end();
    if (n_rules <= 0) return;
    // The result can bring a temporary collector of its own, kept.joined, which the rules refer
    // to. Someone has to take it over: the guard below deletes it unless one of the two branches
    // succeeds.
    const UI_BLEND_joined_rules_s kept = UI_BLEND__join_tangent_rules(d, n_rules, rules);
    // The joined rule's collector goes again when no collector takes the rules.
    brevel::ScopeExit drop_joined([&kept] {
        if (kept.joined != NULL_TAG) OM_delete_object(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(kept.joined)));
    });
    const int n_kept = static_cast<int>(kept.rules.size());
    // An existing collector gets its rules replaced and keeps its tag; otherwise a new one is
    // built with the first edge as its context object. The guard is released only on success, as
    // from then on the joined collector is in use.
    if (d->collector != NULL_TAG) {
        logical changed = false;
        if (SC_collector_set_rules(d->collector, n_kept, kept.rules.data(), &changed) == 0) drop_joined.release();
    } else if (SC_collector* made = SC_collectorFactory::from_rules(d->edges != nullptr ? d->edges[0] : NULL_TAG, n_kept,
                                                                     kept.rules.data())) {
        d->collector = OM_ask_object_tag(made);
        drop_joined.release();
    }
    ui->collector = d->collector;
}

int confirm_menu_answer() {
    const C_MSG_s title = C_MSG_title("Choose option to process or analyze result");
    const C_MSG_s entries = C_MSG_entries("Accept Result*Reject Result*Interference*Examine Geometry*Deviation");
    int default_item = 0, flags = 0, response = 0;
    gt101(&title, &entries, &default_item, &flags, &response);
    return response;
}

// Makes the blend the record describes, or changes the edited one; the
// error code, 0 when it went through.
int make_blend(BLEND_dialog_data_s* d, BLEND_ui_data_s* ui) {
    // Loading comes first for an edit too, even an unchanged one; a failure here ends the call
    // before any feature is made or altered.
    if (const int code = UI_BLEND__load_ui_data_from_dialog(d, ui); code != 0) return code;
    int error = 0;
    if (creating(d)) {
        mtStatusArea("Blending....");
        BLEND_create_feature(ui, nullptr, &error);
    } else if (d->changed) {
        BLEND__load_blend_parms(d->frec, ui, false, &error);
    }
    return error;
}

}  // namespace

int UI_BLEND__radius_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_DEFAULT_RADIUS;
    const char* typed = value->text != nullptr ? value->text : "";
    // The same text again ends here, without a redraw or a change mark. Text that differs is
    // stored even if it does not evaluate, and OK then fails on it in UI_BLEND__check_values.
    if (std::strcmp(typed, d->radius_text) == 0) return 1;
    brevel::copy_cut(d->radius_text, UI_BLEND_TEXT_SIZE, typed);
    d->changed = true;
    if (!d->full_dialog) UI_BLEND__update_gwif_radius_value(d->radius_text);
    double radius = 0.0;
    if (!evaluate(d->radius_text, &radius)) {
        // Previews stay as they are while the radius is unusable. The negated test below also
        // turns away a value that is not a number, which "radius <= 0" would let through.
        mtStatusArea("Invalid radius value");
    } else if (!(radius > 0.0)) {
        mtStatusArea("Radius has to be > 0");
    } else {
        mtClearStatusArea();
        UI_BLEND__preview_all(d);
    }
    return 1;
}

int UI_BLEND__distance_tolerance_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_DISTANCE_TOLERANCE;
    // The distance tolerance is an argument of the preview call, so a valid new one redraws the
    // faces.
    if (take_tolerance(d, value->text != nullptr ? value->text : "", d->distance_tolerance_text)) UI_BLEND__preview_all(d);
    return 1;
}

int UI_BLEND__angle_tolerance_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_ANGLE_TOLERANCE;
    // No redraw follows, as the preview call does not take the angle tolerance.
    take_tolerance(d, value->text != nullptr ? value->text : "", d->angle_tolerance_text);
    return 1;
}

int UI_BLEND__enable_preview_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    BLEND_dialog_data_s* d = record_of(data);
    d->last_action = UI_BLEND_ACTION_ENABLE_PREVIEW;
    // Must be stored before the redraw: UI_BLEND__preview_all asks shapes_blocked, which reads
    // this flag and would otherwise still see the old setting.
    d->preview_on = value->integer;
    if (d->preview_on)
        UI_BLEND__preview_all(d);
    else
        UI_BLEND__blank_preview(d);
    return 1;
}

int UI_BLEND__preview_edge(BLEND_dialog_data_s* d, tag_t edge, tag_t cliff_edge, tag_t current, tag_t* face) {
    *face = NULL_TAG;
    // A blocked preview is no error: the caller gets 0 and a null face.
    if (shapes_blocked(d)) return 0;
    return BLEND_create_preview_blend_with_display(edge, cliff_edge, d->cliff_overflow, d->radius_text,
                                                   d->distance_tolerance_text, current, face);
}

int UI_BLEND__make_preview(BLEND_dialog_data_s* d, int j) {
    // The array exists only while creating, so an edit ends here with 0.
    if (d->previews == nullptr || j < 0 || j >= d->n_edges) return 0;
    tag_t face = NULL_TAG;
    const tag_t cliff = d->blend_type == BLEND_TYPE_CLIFF ? d->cliff_edges[j] : NULL_TAG;
    const int code = UI_BLEND__preview_edge(d, d->edges[j], cliff, d->previews[j], &face);
    // On an error the slot keeps the tag it had, so the earlier face can still be blanked or
    // deleted through the array.
    if (code == 0) d->previews[j] = face;
    return code;
}

void UI_BLEND__preview_all(BLEND_dialog_data_s* d) {
    if (shapes_blocked(d) || d->previews == nullptr) return;
    // While a cliff edge is awaited, the last picked edge has no partner yet. With three edges and
    // the pending flag set, only entries 0 and 1 are drawn.
    const int ready = d->blend_type == BLEND_TYPE_CLIFF && d->cliff_pending ? d->n_edges - 1 : d->n_edges;
    if (ready <= 0) return;
    mtClearStatusArea();
    bool failed = false;
    // The call stands on the right of the assignment and so runs for every ready edge; one failing
    // edge does not keep the others from getting their faces, and the message is given once at the
    // end.
    for (int j = 0; j < ready; ++j) failed |= UI_BLEND__make_preview(d, j) != 0;
    if (failed) mtStatusArea("Cannot create all preview faces");
}

void UI_BLEND__blank_preview(BLEND_dialog_data_s* d) {
    if (creating(d) && d->previews != nullptr) BLEND_blank_preview_blend(true, d->n_edges, d->previews);
}

void UI_BLEND__delete_previews(BLEND_dialog_data_s* d) {
    if (!creating(d) || d->previews == nullptr) return;
    bool any = false;
    for (int j = 0; j < d->n_edges; ++j) any |= d->previews[j] != NULL_TAG;
    if (any) BLEND_delete_preview_blend(d->n_edges, d->previews);
    // Slots are cleared so that no later call is handed the tag of a deleted face; the next
    // preview then starts from null.
    for (int j = 0; j < d->n_edges; ++j) d->previews[j] = NULL_TAG;
}

int UI_BLEND__overflow_options(BLEND_dialog_data_s* d) {
    // The toggles work on copies, so leaving with anything but OK changes nothing. This array, the
    // labels and the field pointers further down share one order and must be kept in step.
    int values[4] = {d->smooth_overflow, d->cliff_overflow, d->notch_overflow, d->soften_vertices};
    const char* labels[4] = {"Allow Smooth Overflows", "Allow Cliff Edge Overflows", "Allow Notch Overflows",
                             "Soften Blend Vertices"};
    MT_item_s items[7];
    for (int i = 0; i < 7; ++i) {
        MT_initialize_item(&items[i]);
        // Odd positions are separators and even ones toggles, so i / 2 gives the option: items 0,
        // 2, 4 and 6 show options 0, 1, 2 and 3.
        if (i % 2 == 1) {
            items[i].kind = MT_SEPARATOR_ITEM;
            continue;
        }
        items[i].kind = MT_TOGGLE_ITEM;
        items[i].label = labels[i / 2];
        items[i].value = &values[i / 2];
    }
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    const int response = mtDialogExtended("Choose Overflow options", "Overflow Options", 7, items, &attributes);
    if (response != MT_OK_RESPONSE) return response;
    // Both comparisons have to come before the loop that copies the values into the record, after
    // which they would always find them equal.
    const bool cliff_changed = values[1] != d->cliff_overflow;
    const bool soften_changed = values[3] != d->soften_vertices;
    int* fields[4] = {&d->smooth_overflow, &d->cliff_overflow, &d->notch_overflow, &d->soften_vertices};
    for (int i = 0; i < 4; ++i) {
        if (*fields[i] == values[i]) continue;
        *fields[i] = values[i];
        d->changed = true;
    }
    // The cliff option is passed to the preview call, hence the redraw. If softening was switched
    // on in the same dialog, shapes_blocked already sees it and the redraw does nothing.
    if (cliff_changed) UI_BLEND__preview_all(d);
    // Softened vertices cannot be previewed, so switching them on hides the faces and switching
    // them off draws them again.
    if (soften_changed) {
        if (d->soften_vertices)
            UI_BLEND__blank_preview(d);
        else
            UI_BLEND__preview_all(d);
    }
    return response;
}

// Stops at the first bad value, puts the reason in the status area and answers false. A check that
// passes may still alter the record: for an edit it can set the changed flag, on which make_blend
// depends.
bool UI_BLEND__check_values(BLEND_dialog_data_s* d) {
    auto refuse = [](const char* status) {
        mtStatusArea(status);
        return false;
    };
    if (creating(d) && d->n_edges == 0) {
        mtPromptArea("Select edges");
        return refuse("No edges selected");
    }
    if (d->cliff_pending) {
        mtPromptArea("Select a cliff edge");
        return refuse("Need a cliff edge");
    }
    // The angle starts at -1.0 to mean "not collected". With tangent collection off it is compared
    // with -1.0 below, giving a difference of 0 and so no change.
    double radius = 0.0, distance = 0.0, angle = -1.0;
    if (!evaluate(d->radius_text, &radius)) return refuse("Invalid default radius value");
    if (!(radius > 0.0)) return refuse("Default radius has to be > 0");
    if (!evaluate(d->distance_tolerance_text, &distance)) return refuse("Invalid tolerance value");
    if (distance < 0.0) return refuse("Tolerance has to be >= 0");
    if (d->collect_tangent) {
        if (!evaluate(d->angle_tolerance_text, &angle)) return refuse("Invalid tolerance value");
        if (angle < 0.0) return refuse("Tolerance has to be >= 0");
    }
    if (!creating(d) && !d->changed) {
        // The feature as the host reads it back: a value that differs from
        // it by more than rounding is a change, even when the text is the same.
        BLEND_ui_data_s stored{};
        brevel::ScopeExit clean([&stored] { BLEND_clean_ui_data(&stored); });
        // If the feature's values cannot be read, the comparison is skipped and the edit still
        // counts as unchanged.
        if (BLEND__load_ui_data_from_parms(d->frec, &stored) == 0) {
            double stored_radius = 0.0;
            const bool radius_known = evaluate(stored.radius, &stored_radius);
            if ((radius_known && std::abs(radius - stored_radius) > kUnchanged) ||
                std::abs(angle - (d->collect_tangent ? stored.angle_tolerance : -1.0)) > kUnchanged ||
                (stored.n_edges > 0 && std::abs(distance - stored.distance_tolerance) > kUnchanged))
                d->changed = true;
        }
        clean.end();
    }
    // Points are checked in variable mode alone. Unlike the default radius, a point's radius may
    // be 0, which lets the blend run out to nothing there.
    for (int i = 0; d->variable != 0 && i < d->n_points; ++i) {
        double value = 0.0;
        if (!evaluate(d->points[i].radius, &value)) return refuse("Invalid point radius value");
        if (value < 0.0) return refuse("Point radius value has to be >= 0");
    }
    return true;
}

// Expects a record already set up by BLEND_init_ui_data. On a memory error it returns with the
// record partly filled, and cleaning it stays with the caller.
int UI_BLEND__load_ui_data_from_dialog(BLEND_dialog_data_s* d, BLEND_ui_data_s* ui) {
    ui->blend_type = d->blend_type;
    ui->all_instances = d->all_instances != 0;
    ui->smooth_overflow = d->smooth_overflow != 0, ui->cliff_overflow = d->cliff_overflow != 0;
    ui->notch_overflow = d->notch_overflow != 0;
    ui->has_setbacks = d->variable != 0 && d->n_setback_vertices > 0;
    ui->soften_vertices = d->soften_vertices != 0;
    evaluate(d->distance_tolerance_text, &ui->distance_tolerance);
    // Tangent collection belongs to edge blends; a cliff blend switches it off whatever the
    // dialog's toggle says.
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        ui->collect_tangent = false;
    } else {
        evaluate(d->angle_tolerance_text, &ui->angle_tolerance);
        ui->collect_tangent = d->collect_tangent != 0;
    }
    brevel::copy_cut(ui->radius, BLEND_RADIUS_TEXT_SIZE, d->radius_text);
    if (d->n_edges > 0) {
        ui->edges = static_cast<BLEND_ui_edge_s*>(SM_calloc(static_cast<std::size_t>(d->n_edges), sizeof(BLEND_ui_edge_s)));
        if (ui->edges == nullptr) return BLEND_ERR_NO_MEMORY;
    }
    for (int j = 0; j < d->n_edges; ++j) {
        // The count grows with the entries, so after a memory error it covers the entry being
        // filled and none of the untouched ones behind it.
        BLEND_ui_edge_s& entry = ui->edges[ui->n_edges++];
        entry.edge = d->edges[j];
        brevel::copy_cut(entry.start_setback, BLEND_RADIUS_TEXT_SIZE, kNoSetback);
        brevel::copy_cut(entry.end_setback, BLEND_RADIUS_TEXT_SIZE, kNoSetback);
        if (d->blend_type == BLEND_TYPE_CLIFF) entry.cliff_edge = d->cliff_edges[j];
        if (d->blend_type == BLEND_TYPE_EDGE && d->variable != 0 && !fill_variable_entry(d, entry)) return BLEND_ERR_NO_MEMORY;
    }
    // Comes last and reports no error: when no rules can be taken, the record goes on with the
    // edges listed above and whatever collector the dialog had.
    fill_collector(d, ui);
    return 0;
}

int UI_BLEND__confirm_result(BLEND_dialog_data_s*) {
    // The analysis entries do their work and bring the menu up again, so the user can look at the
    // result several times; an accept, reject, back or cancel ends the loop.
    for (;;) {
        const int response = confirm_menu_answer();
        switch (response) {
        case kMenuBack:
        case kMenuReject: return kConfirmReject;
        case kMenuCancel: return kConfirmCancel;
        case kMenuOk:
        case kMenuAccept: return kConfirmAccept;
        case kMenuInterference: UIFW_create_command("Norvik::ModlAOUI::SimpleInterference", nullptr, nullptr); break;
        case kMenuExamine: UIFW_create_command("Norvik::ModlAOUI::ExamineGeometry", nullptr, nullptr); break;
        case kMenuDeviation: {
            int deviation = 0;
            s4010_ui(&deviation);
            break;
        }
        default:
            ERROR_internal("blend_ui", __LINE__, "unknown response = %d", response);
            // Applies if the error call returns. An unknown answer up to 6, such as 4, is handed
            // back as it is, and UI_BLEND__apply treats it as a rejection; a higher one, such as
            // 10, shows the menu again.
            if (response <= kMenuReject) return response;
            break;
        }
    }
}

int UI_BLEND__apply(BLEND_dialog_data_s* d) {
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        SEL_list_p list = UI_BLEND__ask_selection_list(d);
        UI_unhighlight_selection_list(list);
        SEL_free_list(list);
    }
    BLEND_ui_data_s ui{};
    BLEND_init_ui_data(&ui);
    brevel::ScopeExit clean([&ui] { BLEND_clean_ui_data(&ui); });
    // Markers and previews go before the mark is set, so the rollback does not bring them back
    // behind the record, whose preview slots are null by then. The failure path makes them anew.
    UI_BLEND__delete_all_markers(d);
    UI_BLEND__delete_previews(d);
    int mark = 0;
    // A host error before the apply is settled takes back what it made.
    brevel::ScopeExit roll_back([&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    });
    CMERR_set_temp_undo_mark(&mark, kMarkName);
    int result = 0;
    try {
        result = make_blend(d, &ui);
        if (result != 0) {
            d->last_action = UI_BLEND_ACTION_APPLY;
        } else if (creating(d) && d->last_action == UI_BLEND_ACTION_APPLY && d->confirm) {
            const int answer = UI_BLEND__confirm_result(d);
            // Cancel becomes -1 and accept 0; everything else, such as Back or Reject, becomes -2.
            // Both negative results take the rollback path below.
            result = answer == kConfirmCancel ? kApplyCancelled : answer == kConfirmAccept ? 0 : kApplyRejected;
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note("blend_ui", __LINE__, "blend apply: error %d", e.askCode());
        result = e.askCode();
    }
    mtClearStatusArea();
    // Cleaned before the mark is settled, so that anything the clean deletes from the model falls
    // under the mark too.
    clean.end();
    if (result == 0) {
        // The blend stands from here on. The guard is let go first, so that trouble while folding
        // the mark cannot undo a finished blend.
        roll_back.release();
        // A mark that cannot be folded into the step before it goes itself:
        // no hidden mark stays.
        brevel::ScopeExit drop_mark([mark] { UNDO_QJ_delete_mark(mark, kMarkName); });
        if (UNDO_QJ_delete_to_mark(mark, kMarkName) == 0) drop_mark.release();
        drop_mark.end();
        if (creating(d)) unlock_undo_button();
        return 0;
    }
    // Undo first, then the callbacks, then the redraw: listeners and previews must meet the model
    // as it was before the attempt.
    roll_back.end();
    CM_call_undo_frec_cbs();
    if (!creating(d)) {
        CMERR_print_error(result);
    } else {
        UI_BLEND__preview_all(d);
        // The error feature is displayed just for the time the message is up: shown, message,
        // hidden. A cancelled or rejected confirmation has no error to show.
        if (result != kApplyCancelled && result != kApplyRejected) {
            CM__display_error_feature(nullptr, kErrorOn, kErrorKeep);
            CMERR_print_error(result);
            CM__display_error_feature(nullptr, kErrorOff, kErrorHide);
        }
        if (d->variable) UI_BLEND__create_all_markers(d);
    }
    UI_BLEND__clear_point_selection(d);
    return result;
}

// A snapshot curve or point of the feature sleeps while the feature does
// not need it shown; the edit shows it so that the user can pick it.
static void show_non_solid_input(tag_t object) {
    // Edges of solids are visible already. Other inputs go through a fixed order: the display
    // change within its own series, then waking the object, then the redraw, which has to find it
    // awake.
    if (RM_ask_entity_type(object) == ENTITY_TYPE_SOLID) return;
    DSS_ATTR_begin_series_of_changes(1);
    brevel::ScopeExit series([] { DSS_ATTR_end_series_of_changes(); });
    gt315s(object);
    series.end();
    RM_set_sleep_state(object, false);
    DSS_regenerate_object(object);
}

static void select_highlighted(BLEND_dialog_data_s* d, tag_t object) {
    // An object the list does not accept is not highlighted either, so what the user sees lit
    // matches what is selected.
    if (SEL_add_to_list(&d->selection, object) != 0) return;
    SEL_selected_object_s o{};
    SEL_initialize_selected_object(&o, object, 0, 0);
    SEL_highlight_single(&o);
}

// The edges of an edge blend's solids come from its collector's rules, as
// they give them on the model now, or else from its edge references.
static void select_feature_edges(BLEND_dialog_data_s* d, tag_t collector, tag_t erefs) {
    // A collector takes precedence: if its rules cannot be read, nothing is selected and the edge
    // references are not tried as a substitute.
    if (collector != NULL_TAG) {
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        brevel::ScopeExit free_rules([&rules] { SM_free(rules); });
        if (SC_collector_ask_rules(collector, &n_rules, &rules) != 0) return;
        std::vector<SC_rule_s> flat;
        std::vector<SC_rule_s*> member_blocks;
        // The flattened rules may rely on these host blocks, so they are freed at the end of the
        // scope, after the selection list has been worked out from the rules.
        brevel::ScopeExit free_member_blocks([&member_blocks] {
            for (SC_rule_s* block : member_blocks) SM_free(block);
        });
        UI_BLEND__flatten_joined_rules(n_rules, rules, flat, member_blocks);
        SEL_list_s members{0, nullptr};
        brevel::ScopeExit free_members([&members] { SM_free(members.objects); });
        if (UI_SC_ask_selection_list_from_rules(static_cast<int>(flat.size()), flat.data(), &members) != 0) return;
        for (int i = 0; i < members.count; ++i) select_highlighted(d, members.objects[i].object);
        return;
    }
    auto* set = static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(erefs));
    if (set == nullptr) return;
    int count = 0;
    Norvik::OM::Object** references = nullptr;
    brevel::ScopeExit free_references([&references] { SM_free(references); });
    if (OM_flatten_set(set, &count, &references) != 0) return;
    for (int i = 0; i < count; ++i) {
        // A reference that no longer leads to an edge gives a null tag and is passed over; the
        // remaining edges are still selected.
        const tag_t edge = EREF_ask_qj_eid_of_eref(OM_ask_object_tag(references[i]));
        if (edge != NULL_TAG) select_highlighted(d, edge);
    }
}

int UI_BLEND__load_dialog_from_ui_data(BLEND_ui_data_s* ui, BLEND_dialog_data_s* d) {
    d->confirm = false;
    d->blend_type = ui->blend_type == BLEND_TYPE_CLIFF ? BLEND_TYPE_CLIFF : BLEND_TYPE_EDGE;
    d->all_instances = ui->all_instances ? 1 : 0;
    d->setback_mode = ui->has_setbacks ? 1 : 0;
    // Overflow options are only ever cleared here and softening only ever set, so the outcome also
    // depends on what the dialog's record held before the load.
    if (!ui->smooth_overflow) d->smooth_overflow = 0;
    if (!ui->cliff_overflow) d->cliff_overflow = 0;
    if (!ui->notch_overflow) d->notch_overflow = 0;
    if (ui->soften_vertices) d->soften_vertices = 1;
    if (d->blend_type == BLEND_TYPE_EDGE) {
        d->collect_tangent = ui->collect_tangent ? 1 : 0;
        EXP_format_value(ui->angle_tolerance, d->angle_tolerance_text);
        EXP_format_value(ui->distance_tolerance, d->distance_tolerance_text);
    }
    d->collector = ui->collector;
    if (d->blend_type == BLEND_TYPE_EDGE) {
        // The set leaves the record, so that its clean does not delete it.
        UI_BLEND__statics().loaded_erefs = ui->edge_references;
        ui->edge_references = NULL_TAG;
        select_feature_edges(d, ui->collector, UI_BLEND__statics().loaded_erefs);
    }
    if (ui->n_edges > 0) {
        const std::size_t size = sizeof(tag_t) * static_cast<std::size_t>(ui->n_edges);
        // The two arrays run in parallel and are left unset by the allocation; n_edges stays as it
        // was until the loop below fills them.
        d->edges = static_cast<tag_t*>(SM_alloc(size));
        d->cliff_edges = static_cast<tag_t*>(SM_alloc(size));
        if (d->edges == nullptr || d->cliff_edges == nullptr) return BLEND_ERR_NO_MEMORY;
    }
    auto take = [d](tag_t object) {
        // An input is listed before it is woken, so that the close puts back
        // to sleep whatever a failing load woke.
        SEL_selected_object_s input{};
        SEL_initialize_selected_object(&input, object, 0, 0);
        SEL_add_to_list(&d->feature_inputs, &input);
        show_non_solid_input(object);
        // An edge blend's edges of solids came from its collector or references.
        if (d->blend_type == BLEND_TYPE_CLIFF || RM_ask_entity_type(object) != ENTITY_TYPE_SOLID) select_highlighted(d, object);
    };
    for (int i = 0; i < ui->n_edges; ++i) {
        const BLEND_ui_edge_s& entry = ui->edges[i];
        d->edges[i] = entry.edge;
        d->cliff_edges[i] = entry.cliff_edge;
        // Raised entry by entry, so that a load ending early leaves a count that covers filled
        // slots only.
        d->n_edges = i + 1;
        take(entry.edge);
        // A cliff blend's entry is a pair of edges, both of them inputs to select; points and
        // setbacks are loaded for edge blends alone.
        if (d->blend_type == BLEND_TYPE_CLIFF) {
            take(entry.cliff_edge);
            continue;
        }
        for (int k = 0; k < entry.n_points; ++k)
            if (UI_BLEND__load_point(d, entry.edge, entry.points[k].parameter, entry.points[k].stored_parameter,
                                     entry.points[k].radius) != 0)
                return BLEND_ERR_NO_MEMORY;
        // An entry with "0.25" at the start and "-1.0" at the end loads one setback, at the start.
        // An end without a setback must be skipped, or the dialog would show a vertex with the
        // distance -1.0.
        if (std::strcmp(entry.start_setback, kNoSetback) != 0 && UI_BLEND__load_setback(d, entry.edge, true, entry.start_setback) != 0)
            return BLEND_ERR_NO_MEMORY;
        if (std::strcmp(entry.end_setback, kNoSetback) != 0 && UI_BLEND__load_setback(d, entry.edge, false, entry.end_setback) != 0)
            return BLEND_ERR_NO_MEMORY;
    }
    // Variable mode is not read from the record but follows from what was loaded: one point or one
    // setback vertex is enough to switch it on.
    if (d->n_setback_vertices > 0 || d->n_points > 0) d->variable = 1;
    // Goes into whichever of the two unit buffers radius_text points to, so that pointer must be
    // set before the load.
    brevel::copy_cut(d->radius_text, UI_BLEND_TEXT_SIZE, ui->radius);
    return 0;
}
