// Edge Blend: how the dialog takes edges. Picks pass a check of the feature
// model (references, time stamps, one body); an edge may bring its chain of
// tangent-continuous edges; a cliff edge blend takes edges in pairs (the
// edge, then its cliff edge); when editing, a snapshot curve stands for an
// edge that later features replaced. The arrays `edges`, `cliff_edges` and
// `previews` of the record always stay parallel.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "blends/blend_ui_internal.h"
#include "hxassemblyref/occ.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_edge_collect.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kMarkName = "Blend";
constexpr int kGestureMask = 132;
constexpr int kSnapToggles = 312;
constexpr int kTimeStampMode = 1;
constexpr double kRadiansPerDegree = 0.01745329251994328;
constexpr int kWalkBothWays = 1;
constexpr int kFeatureType = SEL_type_feature;
// Gestures every filter lets through: a deselect, and the host's gesture 24.
constexpr int kGestureHost24 = 24;
constexpr int kGesturePreselect2 = 14;

struct Pick {
    tag_t object = NULL_TAG;
    int type = 0;
    int subtype = 0;
};

BLEND_dialog_data_s* record_of(void* data) { return static_cast<BLEND_dialog_data_s*>(data); }

bool creating(const BLEND_dialog_data_s* d) { return UI_BLEND__creating(d); }

Pick pick_of(tag_t object) {
    Pick p{object};
    RM_ask_entity_type_and_subtype(object, &p.type, &p.subtype);
    return p;
}

bool is_edge(const Pick& p) { return p.type == ENTITY_TYPE_SOLID && p.subtype == ENTITY_SUBTYPE_EDGE; }

int index_in(const tag_t* array, int count, tag_t object) {
    for (int i = 0; array != nullptr && i < count; ++i)
        if (array[i] == object) return i;
    return -1;
}

int edge_index(const BLEND_dialog_data_s* d, tag_t object) { return index_in(d->edges, d->n_edges, object); }

void highlight(tag_t object, bool on) {
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, object, 0, 0);
    if (on)
        SEL_highlight_single(&record);
    else
        SEL_unhighlight_single(&record);
}

// The selection list gets the object, highlighted, unless it holds it.
void add_to_selection(BLEND_dialog_data_s* d, tag_t object) {
    if (SEL_add_to_list(&d->selection, object) == 0) highlight(object, true);
}

void remove_from_selection(BLEND_dialog_data_s* d, tag_t object) {
    if (SEL_find_and_remove_from_list(&d->selection, object) == 0) highlight(object, false);
}

// The body reference of the body a picked object lies on; none for objects
// of no solid.
tag_t top_bref_of(const Pick& p) {
    if (p.type == kFeatureType) {
        Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(p.object);
        return frec != nullptr ? BREF_ask_bref_of_frec(frec) : NULL_TAG;
    }
    if (p.type != ENTITY_TYPE_SOLID) return NULL_TAG;
    if (p.subtype == ENTITY_SUBTYPE_BODY) return BREF_ask_bref_of_target(p.object);
    return BREF_ask_bref_of_eidbody(ES_solid_ask_parent_body(p.object));
}

bool UI_BLEND__is_on_blend_body(BLEND_dialog_data_s* d, const Pick& p) {
    tag_t blend_body = NULL_TAG;
    if (!creating(d))
        blend_body = BREF_ask_bref_of_frec(d->frec);
    else if (d->n_edges == 0)
        return true;
    else
        blend_body = top_bref_of(pick_of(d->edges[0]));
    const tag_t picked = top_bref_of(p);
    return picked != NULL_TAG && picked == blend_body;
}

bool UI_BLEND__is_valid_pick(BLEND_dialog_data_s* d, const Pick& p) {
    if (p.type == ENTITY_TYPE_SOLID) {
        const tag_t kernel = ES_solid_ask_keldon_tag(p.object);
        if (kernel != NULL_TAG) {
            tag_t reference = NULL_TAG;
            if (p.subtype == ENTITY_SUBTYPE_EDGE)
                reference = EREF_find_eref_of_edge(p.object);
            else if (p.subtype == ENTITY_SUBTYPE_FACE)
                reference = FREF_find_fref_of_face(kernel);
            else if (p.subtype == ENTITY_SUBTYPE_BODY)
                reference = BREF_ask_bref_of_target(p.object);
            if (reference == NULL_TAG) return false;
        }
    } else if (p.type != kFeatureType) {
        return true;
    }
    const bool older = creating(d) || UPDATE_is_update_in_progress() ||
                       MODL_check_eid_time_stamp(d->frec, p.object, kTimeStampMode);
    return older && UI_BLEND__is_on_blend_body(d, p);
}

// A curve or point the edited feature takes as input.
bool is_feature_input(BLEND_dialog_data_s* d, const Pick& p) {
    if (p.type == ENTITY_TYPE_SOLID) return false;
    return SEL_find_in_list(&d->feature_inputs, p.object) >= 0;
}

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The picked edge and, when the dialog collects them, the edges tangent to
// it, in the kernel's order. When editing, an edge newer than the feature
// keeps the whole chain out.
std::vector<tag_t> UI_BLEND__ask_tangent_edges(BLEND_dialog_data_s* d, tag_t edge) {
    std::vector<tag_t> chain{edge};
    const tag_t kernel = ES_solid_ask_keldon_tag(edge);
    if (kernel == NULL_TAG || d->collect_tangent == 0 || d->blend_type != BLEND_TYPE_EDGE) return chain;
    int n_found = 0;
    tag_t* found = nullptr;
    try {
        JQ_EDGE_find_g1_edges(kernel, TOLER_ask_angular_tol() * kRadiansPerDegree, kWalkBothWays, &n_found, &found);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note("blend_ui", __LINE__, "tangent edges of %u: error %d", edge, e.askCode());
        return chain;
    }
    std::vector<tag_t> tangent;
    tangent.reserve(static_cast<std::size_t>(n_found));
    for (int i = 0; i < n_found; ++i)
        if (tag_t host = QX_look_checking(found[i]); host != NULL_TAG && host != edge) tangent.push_back(host);
    JQ_MEMORY_free(found);
    if (!creating(d) && !UPDATE_is_update_in_progress()) {
        for (tag_t t : tangent) {
            const tag_t eref = EREF_find_eref_of_edge(t);
            if (eref == NULL_TAG || !MODL_check_ref_time_stamp(d->frec, eref, kTimeStampMode)) {
                mtPromptArea("Tangent edges created later are not selected");
                return chain;
            }
        }
    }
    chain.insert(chain.end(), tangent.begin(), tangent.end());
    return chain;
}

// Grows the three parallel arrays by one slot for `edge`; false (nothing
// added) when no memory could be had.
bool append_edge(BLEND_dialog_data_s* d, tag_t edge) {
    const std::size_t size = sizeof(tag_t) * static_cast<std::size_t>(d->n_edges + 1);
    auto grow = [size](tag_t*& array) {
        auto* grown = static_cast<tag_t*>(SM_realloc(array, size));
        if (grown != nullptr) array = grown;
        return grown != nullptr;
    };
    if (!grow(d->edges) || !grow(d->cliff_edges)) return false;
    if (creating(d) && !grow(d->previews)) return false;
    d->edges[d->n_edges] = edge;
    d->cliff_edges[d->n_edges] = NULL_TAG;
    if (creating(d)) d->previews[d->n_edges] = NULL_TAG;
    ++d->n_edges;
    return true;
}

void close_gap(BLEND_dialog_data_s* d, int j) {
    const std::size_t tail = sizeof(tag_t) * static_cast<std::size_t>(d->n_edges - j - 1);
    std::memmove(d->edges + j, d->edges + j + 1, tail);
    std::memmove(d->cliff_edges + j, d->cliff_edges + j + 1, tail);
    if (d->previews != nullptr) std::memmove(d->previews + j, d->previews + j + 1, tail);
    --d->n_edges;
}

void delete_preview(BLEND_dialog_data_s* d, int j) {
    if (!creating(d) || d->previews == nullptr || d->previews[j] == NULL_TAG) return;
    BLEND_delete_preview_blend(1, &d->previews[j]);
    d->previews[j] = NULL_TAG;
}

// A preview face for the edge at `j`, when previews are on and no points,
// setbacks or softened vertices change the blend's shape.
void preview_edge(BLEND_dialog_data_s* d, int j) {
    if (!creating(d) || d->preview_on == 0 || d->n_points > 0 || d->n_setback_vertices > 0 || d->soften_vertices != 0)
        return;
    mtClearStatusArea();
    if (UI_BLEND__make_preview(d, j) != 0) mtStatusArea("Cannot create preview face");
}

// An edge the record has no room for is not taken: the selection does not
// hold it either, so nothing stays lit that the run would not take off.
void refuse_for_memory(BLEND_dialog_data_s* d, tag_t object) {
    remove_from_selection(d, object);
    mtStatusArea("Not enough memory to add the edge");
}

void UI_BLEND__add_object(BLEND_dialog_data_s* d, const Pick& p) {
    if (is_edge(p) && !UI_BLEND__is_valid_pick(d, p)) {
        remove_from_selection(d, p.object);
        return;
    }
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        if (d->cliff_pending) {
            d->cliff_edges[d->n_edges - 1] = p.object;
            d->cliff_pending = false;
            mtPromptArea("Select an edge");
            preview_edge(d, d->n_edges - 1);
        } else if (append_edge(d, p.object)) {
            d->cliff_pending = true;
            mtPromptArea("Select a cliff edge");
        } else {
            refuse_for_memory(d, p.object);
            return;
        }
        add_to_selection(d, p.object);
        return;
    }
    const std::vector<tag_t> objects = is_edge(p) ? UI_BLEND__ask_tangent_edges(d, p.object) : std::vector<tag_t>{p.object};
    for (tag_t object : objects) {
        if (edge_index(d, object) < 0) {
            if (!append_edge(d, object)) {
                refuse_for_memory(d, object);
                continue;
            }
            preview_edge(d, d->n_edges - 1);
        }
        add_to_selection(d, object);
    }
}

// Takes the edge at `j` out with everything hung on it.
void remove_edge_at(BLEND_dialog_data_s* d, int j) {
    const tag_t edge = d->edges[j];
    if (d->blend_type == BLEND_TYPE_EDGE) {
        // Both kinds go: rows of the mode not shown would otherwise stay on
        // an edge that is no longer picked and reach the host at apply.
        if (d->n_setback_vertices > 0) UI_BLEND__remove_edge_setbacks(d, edge);
        if (d->n_points > 0) UI_BLEND__remove_edge_points(d, edge);
    }
    remove_from_selection(d, edge);
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        if (d->cliff_pending && j == d->n_edges - 1)
            d->cliff_pending = false;
        else
            remove_from_selection(d, d->cliff_edges[j]);
    }
    delete_preview(d, j);
    close_gap(d, j);
}

void UI_BLEND__remove_object(BLEND_dialog_data_s* d, const Pick& p) {
    const std::vector<tag_t> objects =
        is_feature_input(d, p) ? std::vector<tag_t>{p.object} : UI_BLEND__ask_tangent_edges(d, p.object);
    bool removed = false;
    for (tag_t object : objects) {
        const int j = edge_index(d, object);
        if (j < 0) continue;
        remove_edge_at(d, j);
        removed = true;
    }
    if (removed || d->blend_type != BLEND_TYPE_CLIFF) return;
    // The cliff edge of a complete pair: the whole pair goes.
    const int pairs = d->cliff_pending ? d->n_edges - 1 : d->n_edges;
    const int j = index_in(d->cliff_edges, pairs, p.object);
    if (j < 0) return;
    remove_from_selection(d, d->edges[j]);
    remove_from_selection(d, d->cliff_edges[j]);
    delete_preview(d, j);
    close_gap(d, j);
}

// The reference of an edge among those loaded with the edited feature,
// NULL_TAG for none.
tag_t find_loaded_eref(tag_t edge) {
    auto* set = static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(UI_BLEND__statics().loaded_erefs));
    if (set == nullptr) return NULL_TAG;
    int count = 0;
    Norvik::OM::Object** references = nullptr;
    brevel::ScopeExit free_references([&references] { SM_free(references); });
    if (OM_flatten_set(set, &count, &references) != 0) return NULL_TAG;
    for (int i = 0; i < count; ++i) {
        const tag_t eref = OM_ask_object_tag(references[i]);
        if (EREF_ask_qj_eid_of_eref(eref) == edge) return eref;
    }
    return NULL_TAG;
}

// The snapshot curve of an edge of the edited feature, NULL_TAG for none.
tag_t snapshot_of(BLEND_dialog_data_s* d, tag_t edge) {
    tag_t eref = find_loaded_eref(edge);
    if (eref == NULL_TAG) eref = ASSO_lookup_into_eid_ref_map(edge);
    if (eref == NULL_TAG || !EREF_is_snapshot_alive(eref, d->frec)) return NULL_TAG;
    return EREF_find_curve_snapshot(eref, d->frec);
}

void add_unique(std::vector<tag_t>& objects, tag_t object) {
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
}

bool is_input(BLEND_dialog_data_s* d, tag_t object) { return SEL_find_in_list(&d->feature_inputs, object) >= 0; }

// Moves the selected edge a deselected snapshot curve stands for (with the
// edges collected by the same rule, and their curves) to `removed_edges`.
void UI_BLEND__remove_snapshot_edges(BLEND_dialog_data_s* d, tag_t curve, std::vector<tag_t>& objects) {
    SEL_list_p list = UI_BLEND__ask_selection_list(d);
    const SEL_selected_object_s* owner = nullptr;
    for (int i = 0; list != nullptr && i < list->count && owner == nullptr; ++i)
        if (is_edge(pick_of(list->objects[i].object)) && snapshot_of(d, list->objects[i].object) == curve)
            owner = &list->objects[i];
    for (int i = 0; owner != nullptr && i < list->count; ++i) {
        const SEL_selected_object_s& o = list->objects[i];
        const bool same_rule = owner->rule != nullptr && o.rule != nullptr && SC_EDGE__is_data_same(owner->rule, o.rule);
        if (&o != owner && !same_rule) continue;
        remove_from_selection(d, o.object);
        SEL_add_to_list(&d->removed_edges, &o);
        if (is_input(d, o.object)) add_unique(objects, o.object);
        if (&o == owner) continue;
        const tag_t own_curve = snapshot_of(d, o.object);
        if (own_curve == NULL_TAG) continue;
        remove_from_selection(d, own_curve);
        if (is_input(d, own_curve)) add_unique(objects, own_curve);
    }
    SEL_free_list(list);
}

// Brings back the removed edge a reselected snapshot curve stands for (and
// the removed edges of the same rule, with their curves).
void UI_BLEND__restore_snapshot_edges(BLEND_dialog_data_s* d, tag_t curve, std::vector<tag_t>& objects) {
    SEL_list_s& removed = d->removed_edges;
    int owner = -1;
    for (int i = 0; i < removed.count && owner < 0; ++i)
        if (snapshot_of(d, removed.objects[i].object) == curve) owner = i;
    if (owner < 0) return;
    const SEL_selected_object_s kept = removed.objects[owner];
    std::vector<tag_t> back;
    for (int i = 0; i < removed.count; ++i) {
        const SEL_selected_object_s& o = removed.objects[i];
        if (i == owner || (kept.rule != nullptr && o.rule != nullptr && SC_EDGE__is_data_same(kept.rule, o.rule)))
            back.push_back(o.object);
    }
    for (tag_t edge : back) {
        SEL_find_and_remove_from_list(&removed, edge);
        add_to_selection(d, edge);
        if (is_input(d, edge)) add_unique(objects, edge);
        const tag_t own_curve = snapshot_of(d, edge);
        if (own_curve == NULL_TAG || own_curve == curve) continue;
        add_to_selection(d, own_curve);
        if (is_input(d, own_curve)) add_unique(objects, own_curve);
    }
}

// The point gesture and the snap toolbar are on while an edge blend in
// variable mode has an edge or a collector.
void follow_variable_mode(BLEND_dialog_data_s* d, bool had_edges) {
    if (d->blend_type != BLEND_TYPE_EDGE || d->variable == 0) return;
    const bool has_edges = d->n_edges > 0 || d->collector != NULL_TAG;
    if (had_edges && !has_edges) {
        GIT_set_snap_toolbar(&d->selection, 0);
        GIT_remove_gesture_bits(&d->selection, UI_BLEND_POINT_GESTURE_BIT);
    } else if (!had_edges && has_edges) {
        GIT_set_snap_toolbar(&d->selection, 1);
        GIT_add_gesture_bits(&d->selection, UI_BLEND_POINT_GESTURE_BIT);
    }
}

bool is_deselect(int gesture) { return gesture == GIT_GESTURE_DESELECT || gesture == GIT_GESTURE_RECT_DESELECT; }

// Selects (or releases) the objects of a gesture: snapshot curves first
// bring back (or take away) their edges, then each object is added unless
// held, or removed if held.
void take_objects(BLEND_dialog_data_s* d, bool deselect, std::vector<tag_t> objects) {
    const int previous = d->n_edges;
    const bool had_edges = previous > 0;
    for (std::size_t i = 0, n = objects.size(); i < n; ++i) {
        const Pick p = pick_of(objects[i]);
        if (p.type == ENTITY_TYPE_SOLID || creating(d)) continue;
        if (deselect)
            UI_BLEND__remove_snapshot_edges(d, p.object, objects);
        else
            UI_BLEND__restore_snapshot_edges(d, p.object, objects);
    }
    for (tag_t object : objects) {
        const Pick p = pick_of(object);
        const bool held = edge_index(d, object) >= 0;
        if (!deselect && !held) UI_BLEND__add_object(d, p);
        if (deselect && held) UI_BLEND__remove_object(d, p);
    }
    d->changed = true;
    follow_variable_mode(d, had_edges);
    if (!d->full_dialog) UI_BLEND__place_radius_gwif(previous, d);
}

// The objects of a list, each once.
std::vector<tag_t> unique_objects(const SEL_list_s* list) {
    std::vector<tag_t> objects;
    for (int i = 0; list != nullptr && i < list->count; ++i) add_unique(objects, list->objects[i].object);
    return objects;
}

void UI_BLEND__edge_gesture(BLEND_dialog_data_s* d, int gesture) {
    const bool deselect = is_deselect(gesture);
    SEL_list_p list = nullptr;
    if (deselect)
        SEL_ask_deselected_objects(&d->selection, &list);
    else
        SEL_ask_selected_objects(&d->selection, &list);
    std::vector<tag_t> objects = unique_objects(list);
    SEL_free_list(list);
    take_objects(d, deselect, std::move(objects));
}

// The selection list gets a collected edge, highlighted, carrying a new
// rule record of its tangent rule (the seed, the tolerance) from the
// collectors' allocator; the selection owns the record once it holds the
// edge. Without memory for a record the edge comes alone, as a plain pick.
void add_with_tangent_rule(BLEND_dialog_data_s* d, tag_t edge, tag_t seed, double angle) {
    auto* rule = static_cast<SC_rule_s*>(UI_SC_calloc(1, sizeof(SC_rule_s)));
    brevel::ScopeExit free_rule([&rule] { SM_free(rule); });
    if (rule == nullptr) {
        add_to_selection(d, edge);
        return;
    }
    rule->type = SC_RULE_TANGENT;
    rule->seed = seed;
    rule->angle_tolerance = angle;
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, edge, 0, 0);
    record.rule = rule;
    if (SEL_add_to_list(&d->selection, &record) != 0) return;
    rule = nullptr;
    highlight(edge, true);
}

// A preselected object expanded by the tangent rule: its collected edges
// go into the selection list, highlighted, each with the rule's record.
void UI_BLEND__add_collected_tangent_edges(BLEND_dialog_data_s* d, tag_t object, std::vector<tag_t>& expanded) {
    double angle = 0.0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d->angle_tolerance_text, &angle) != 0)
        angle = TOLER_ask_angular_tol();
    int n_edges = 0;
    tag_t* edges = nullptr;
    brevel::ScopeExit free_edges([&edges] { SM_free(edges); });
    if (SC_EDGE_find_collected_edges_from_qjeids(SC_EDGE_COLLECT_TANGENT, 1, &object, angle, &n_edges, &edges) != 0) {
        add_to_selection(d, object);
        return;
    }
    for (int i = 0; i < n_edges; ++i) {
        add_with_tangent_rule(d, edges[i], object, angle);
        add_unique(expanded, edges[i]);
    }
}

void UI_BLEND__cliff_gesture(BLEND_dialog_data_s* d, int gesture) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(&d->selection, &pick);
    const Pick p = pick_of(pick.object);
    const int previous = d->n_edges;
    if (gesture == GIT_GESTURE_SELECT) {
        d->changed = true;
        UI_BLEND__add_object(d, p);
    } else if (is_deselect(gesture)) {
        mtClearStatusArea();
        d->changed = true;
        UI_BLEND__remove_object(d, p);
        if (p.type != ENTITY_TYPE_SOLID) mtStatusArea("Snapshot curve is deselected");
    }
    if (!d->full_dialog) UI_BLEND__place_radius_gwif(previous, d);
}

// Snapping of the point gesture: a snap counts on a point or on an object
// already selected, and the snapped position moves onto the closest
// selected edge.
logical snap_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    BLEND_dialog_data_s* d = record_of(GIT_ask_appl_data(selection));
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_DESELECT || gesture == kGestureHost24) return true;
    if (d == nullptr || snap->object == NULL_TAG) return false;
    const Pick p = pick_of(prototype_of(snap->object));
    if (!UI_BLEND__is_valid_pick(d, p)) return false;
    if (p.type == ENTITY_TYPE_POINT) return true;
    SEL_list_p list = UI_BLEND__ask_selection_list(d);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    return list != nullptr && SEL_find_in_list(list, p.object) >= 0;
}

int snap_filter_mask_cb(QJUI_selection_s* selection, void*) {
    GIT_set_appl_data(selection, &UI_BLEND__record());
    GIT_set_snap_filter(selection, snap_filter);
    return 0;
}

logical snap_rectify_cb(QJUI_selection_s*, GIT_snap_data_s* snap, void* data) {
    BLEND_dialog_data_s* d = record_of(data);
    if (d == nullptr) return true;
    int index = 0;
    double foot[3];
    if (BLEND_find_closest_edge(d->n_edges, d->edges, snap->position, &index, foot) == 0)
        for (int i = 0; i < 3; ++i) snap->position[i] = foot[i];
    return true;
}

void focus_after_gesture(BLEND_dialog_data_s* d) {
    if (!d->full_dialog && d->n_edges > 0) {
        UI_BLEND__set_gwif_focus();
        return;
    }
    if (d->dialog == nullptr) return;
    const bool one_row = d->n_selected_points == 1 || d->n_selected_setbacks == 1;
    mtSetFocusToItem(d->dialog, one_row ? UI_BLEND_ITEM_VARIABLE_RADIUS : UI_BLEND_ITEM_DEFAULT_RADIUS);
}

}  // namespace

void UI_BLEND__register_gestures(BLEND_dialog_data_s* d) {
    QJUI_selection_s* selection = &d->selection;
    GIT_init_context(selection, d);
    GIT_register_gesture_cb(selection, UI_BLEND__gesture_cb);
    GIT_set_gesture_mask(selection, kGestureMask);
    GIT_register_snap_filter_mask_cb(selection, snap_filter_mask_cb);
    GIT_register_snap_rectify_cb(selection, snap_rectify_cb);
    if (UI_BLEND__statics().first_use) GIT_set_snap_toggles_mask(selection, kSnapToggles);
    SEL_set_filter_proc(selection, UI_BLEND__selection_filter, d);
    SEL_disable_all_types(&selection->type_filter);
}

void UI_BLEND__enable_collectors(BLEND_dialog_data_s* d) { UI_SC_enable_collectors(&d->collector_data); }

void UI_BLEND__disable_collectors(BLEND_dialog_data_s* d) {
    UI_SC_disable_collectors(&d->selection);
    if (d->blend_type == BLEND_TYPE_EDGE) d->collector_data.curve_rule = UI_BLEND__statics().remembered_rule;
}

void UI_BLEND__set_filters(BLEND_dialog_data_s* d) {
    SEL_disable_all_types(&d->selection.type_filter);
    if (!creating(d) && UI_list_has_non_solid_object(&d->feature_inputs)) SEL_enable_all_wires(&d->selection, false);
    if (d->blend_type == BLEND_TYPE_EDGE) {
        UI_BLEND__enable_collectors(d);
    } else {
        UI_BLEND__disable_collectors(d);
        SEL_enable_all_edges(&d->selection, true);
    }
}

void UI_BLEND__set_undo_mark(BLEND_dialog_data_s* d) {
    if (!creating(d) || d->undo_mark != 0) return;
    // The mark goes under the highlight, so that undoing to it leaves the highlight alone.
    SEL_list_p list = UI_BLEND__ask_selection_list(d);
    UI_unhighlight_selection_list(list);
    d->undo_mark = CMERR_set_undo_mark(kMarkName);
    logical was_important = false;
    UNDO_QJ_set_mark_importance(d->undo_mark, kMarkName, &was_important);
    UI_highlight_selection_list(list);
    SEL_free_list(list);
    lock_undo_button();
}

bool UI_BLEND__inherit_preselection(BLEND_dialog_data_s* d) {
    static const int kSolidBodies[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY, 1}};
    SEL_enable_filter_triples(&d->selection, 1, kSolidBodies);
    if (PSCM_ask_num_objects_in_list(false) > 0) UI_BLEND__set_undo_mark(d);
    if (SEL_inherit_persistent_list(0, 0, &d->selection) == 0) return false;
    SEL_list_p taken = UI_BLEND__ask_selection_list(d);
    brevel::ScopeExit free_taken([&taken] { SEL_free_list(std::exchange(taken, nullptr)); });
    SEL_clear_list(&d->selection);
    std::vector<tag_t> expanded;
    for (tag_t object : unique_objects(taken)) {
        const bool known = std::find(expanded.begin(), expanded.end(), object) != expanded.end();
        if (d->collector_data.curve_rule != SC_RULE_TANGENT || known) {
            d->collector_data.curve_rule = SC_RULE_SINGLE;
            SEL_add_to_list(&d->selection, object);
        } else {
            UI_BLEND__add_collected_tangent_edges(d, object, expanded);
        }
    }
    free_taken.end();
    // What the selection list now holds is taken as one pick.
    SEL_list_p result = UI_BLEND__ask_selection_list(d);
    brevel::ScopeExit free_result([&result] { SEL_free_list(std::exchange(result, nullptr)); });
    std::vector<tag_t> objects = unique_objects(result);
    free_result.end();
    if (d->blend_type == BLEND_TYPE_CLIFF) {
        for (tag_t object : objects) UI_BLEND__add_object(d, pick_of(object));
        SEL_list_p list = UI_BLEND__ask_selection_list(d);
        UI_highlight_selection_list(list);
        SEL_free_list(list);
    } else {
        d->collector_used = true;
        take_objects(d, false, std::move(objects));
    }
    d->last_action = UI_BLEND_ACTION_SELECTION;
    return true;
}

int UI_BLEND__selection_filter(tag_t object, QJUI_selection_s* selection, void* client_data) {
    BLEND_dialog_data_s* d = record_of(client_data);
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_DESELECT || gesture == kGestureHost24) return 1;
    if (object == NULL_TAG) return 0;
    const Pick p = pick_of(prototype_of(object));
    if (!UI_BLEND__is_valid_pick(d, p)) return 0;
    if (creating(d)) return 1;
    return p.type == ENTITY_TYPE_SOLID || p.type == kFeatureType || is_feature_input(d, p) ? 1 : 0;
}

int UI_BLEND__collector_filter(tag_t object, void*, void*, void* client_data) {
    BLEND_dialog_data_s* d = record_of(client_data);
    return UI_BLEND__selection_filter(object, &d->selection, d);
}

int UI_BLEND__gesture_cb(void* client_data, QJUI_selection_s* selection) {
    BLEND_dialog_data_s* d = record_of(client_data);
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_PRESELECT || gesture == kGesturePreselect2) return 0;
    if (gesture == GIT_GESTURE_SELECT) UI_BLEND__set_undo_mark(d);
    if (gesture == GIT_GESTURE_SNAP_POSITION && d->variable == 1) {
        UI_BLEND__point_gesture(d);
    } else if (d->blend_type == BLEND_TYPE_CLIFF) {
        UI_BLEND__cliff_gesture(d, gesture);
    } else {
        d->collector_used = true;
        UI_BLEND__edge_gesture(d, gesture);
    }
    d->last_action = UI_BLEND_ACTION_SELECTION;
    UI_BLEND__update_sensitivity(d);
    focus_after_gesture(d);
    return 0;
}
