// The Replacement Assistant's dialog: the correspondence tree (the feature
// row, the group rows with their unmatched counts, one row per match with
// its icon), picks that build, extend or remove matches, the geometric
// match, Accept and Delete, and the switch between the two views and the
// user's layout.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/solids/ui_pem_dialog.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_layout.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"
#include "hxmessages/messages.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extracted_body.h"

namespace brevel::ui_pem_dialog {
namespace {

namespace OM = Norvik::OM;

constexpr int kDialogWidth = 201;
constexpr int kGestureMask = 132;
constexpr int kLayoutKindTwoViews = 2;
constexpr int kLayoutKindRestore = 1;
constexpr int kCurveGroup = 0;
constexpr int kFaceGroup = 1;
constexpr const char* kIcons[] = {"checkgreen", "inferflash", "questionmark2"};

Norvik::OM::Object* as_object(Norvik::PEM* match) { return reinterpret_cast<OM::Object*>(match); }
Norvik::PEM* as_match(OM::Object* object) { return reinterpret_cast<Norvik::PEM*>(object); }
tag_t key_of(UI_PEM_row_p row) { return row != nullptr ? OM_ask_object_tag(row) : NULL_TAG; }

const UI_PEM_pem_node_methods_s* match_methods(UI_PEM_row_p row) {
    const UI_PEM_schema_ids_s& ids = UI_PEM_ask_schema_ids();
    if (row == nullptr || ids.pem_node == 0 || !OM_check_ptr_class(row, ids.pem_node)) return nullptr;
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(row->askClassId());
    if (descriptor == nullptr || descriptor->methods == nullptr ||
        descriptor->method_count < static_cast<int>(sizeof(UI_PEM_pem_node_methods_s) / sizeof(void*)))
        return nullptr;
    return reinterpret_cast<const UI_PEM_pem_node_methods_s*>(descriptor->methods);
}

const UI_PEM_ref_node_methods_s* group_methods(UI_PEM_row_p row) {
    const UI_PEM_schema_ids_s& ids = UI_PEM_ask_schema_ids();
    if (row == nullptr || ids.ref_node == 0 || !OM_check_ptr_class(row, ids.ref_node)) return nullptr;
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(row->askClassId());
    if (descriptor == nullptr || descriptor->methods == nullptr ||
        descriptor->method_count < static_cast<int>(sizeof(UI_PEM_ref_node_methods_s) / sizeof(void*)))
        return nullptr;
    return reinterpret_cast<const UI_PEM_ref_node_methods_s*>(descriptor->methods);
}

UI_PEM_row_p row_of_key(tag_t key) {
    return key != NULL_TAG ? static_cast<UI_PEM_row_p>(TAG_ask_pointer_of_tag(key)) : nullptr;
}

Norvik::PEM* match_of_row(UI_PEM_row_p row) {
    if (match_methods(row) == nullptr) return nullptr;
    void* match = nullptr;
    if (OM_ask_pointer(row, UI_PEM_ask_schema_ids().pem, &match) != 0) return nullptr;
    return static_cast<Norvik::PEM*>(match);
}

UI_PEM_row_p row_of_match(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    auto it = d->row_of.find(match);
    return it != d->row_of.end() ? it->second : nullptr;
}

std::vector<Norvik::PEM*> matches_of(UI_PEM_dialog_data_s* d) {
    std::vector<Norvik::PEM*> all;
    if (d->matches != nullptr)
        for (OM::Object* m : *d->matches) all.push_back(as_match(m));
    return all;
}

// The selected match row, null when the selected row is none or no match row.
UI_PEM_row_p selected_match_row(UI_PEM_dialog_data_s* d) {
    if (d->rows.tree == nullptr) return nullptr;
    int count = 0;
    tag_t* keys = nullptr;
    d->rows.tree->AskSelectedNodes(&count, &keys);
    brevel::ScopeExit free_keys([keys] { SM_free(keys); });
    for (int i = 0; i < count; ++i)
        if (UI_PEM_row_p row = row_of_key(keys[i]); match_of_row(row) != nullptr) return row;
    return nullptr;
}

int match_type(Norvik::PEM* match) {
    int type = 0;
    return match != nullptr && PEM_ask_match_type(match, &type) == 0 ? type : 0;
}

struct Pairs {
    std::vector<tag_t> old_objects, new_objects;
};
Pairs pairs_of(Norvik::PEM* match) {
    Pairs p;
    int count = 0;
    tag_t *old_objects = nullptr, *new_objects = nullptr;
    if (PEM_ask_objects(match, &count, &old_objects, &new_objects) != 0) return p;
    brevel::ScopeExit free_objects([&] {
        SM_free(old_objects);
        SM_free(new_objects);
    });
    p.old_objects.assign(old_objects, old_objects + count);
    p.new_objects.assign(new_objects, new_objects + count);
    return p;
}

bool holds(const std::vector<tag_t>& set, tag_t object) {
    return std::find(set.begin(), set.end(), object) != set.end();
}

Norvik::PEM* match_holding(UI_PEM_dialog_data_s* d, tag_t object) {
    for (Norvik::PEM* match : matches_of(d)) {
        const Pairs p = pairs_of(match);
        if (holds(p.old_objects, object) || holds(p.new_objects, object)) return match;
    }
    return nullptr;
}

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

bool is_face_match_row(UI_PEM_row_p row) {
    const UI_PEM_pem_node_methods_s* methods = match_methods(row);
    int type = 0, subtype = 0;
    if (methods != nullptr) methods->ask_node_object_type_and_subtype(row, &type, &subtype);
    return type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

void set_match_icon(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    UI_PEM_row_p row = row_of_match(d, match);
    if (row == nullptr || d->rows.tree == nullptr) return;
    const int type = match_type(match);
    const char* icon = kIcons[2];
    if (type == PEM_MATCH_ACCEPTED || type == PEM_MATCH_BY_NAME)
        icon = kIcons[0];
    else if (type == PEM_MATCH_BY_GEOMETRY)
        icon = kIcons[1];
    else if (type != PEM_MATCH_UNRESOLVED)
        ERROR_note(__FILE__, __LINE__, "PEM has invalid match type %d", type);
    d->rows.tree->SetNodeIcon(key_of(row), icon);
}

void update_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    UI_PEM_row_p row = row_of_match(d, match);
    if (const UI_PEM_pem_node_methods_s* methods = match_methods(row)) methods->update_pem_node_text(row, &d->rows);
    set_match_icon(d, match);
}

void refresh_sensitivity(UI_PEM_dialog_data_s* d) {
    if (d->dialog == nullptr) return;
    UI_PEM_row_p row = selected_match_row(d);
    mtChangeItemSensitivity(d->dialog, kDeleteItem, row != nullptr);
    mtChangeItemSensitivity(d->dialog, kAcceptItem,
                            row != nullptr && match_type(match_of_row(row)) != PEM_MATCH_UNRESOLVED);
}

void refresh_groups_and_feature(UI_PEM_dialog_data_s* d) {
    Norvik::EASYTL_app* tree = d->rows.tree;
    if (tree == nullptr) return;
    const struct {
        tag_t key;
        int kind, unmatched, total;
    } groups[] = {{d->rows.curve_group, kCurveGroup, d->unmatched_curves, d->curve_total},
                  {d->rows.face_group, kFaceGroup, d->unmatched_faces, d->face_total}};
    for (const auto& g : groups) {
        UI_PEM_row_p row = row_of_key(g.key);
        if (const UI_PEM_ref_node_methods_s* methods = g.key != NULL_TAG ? group_methods(row) : nullptr)
            methods->update_ref_node_text_and_icon(row, tree, g.kind, g.unmatched, g.total);
    }
    if (d->root_row != NULL_TAG)
        tree->SetNodeIcon(d->root_row, d->unmatched_current.empty() ? kIcons[0] : kIcons[2]);
}

void refresh(UI_PEM_dialog_data_s* d) {
    refresh_sensitivity(d);
    refresh_groups_and_feature(d);
}

void unselect_all(UI_PEM_dialog_data_s* d) {
    if (d->rows.tree == nullptr) return;
    int count = 0;
    tag_t* keys = nullptr;
    d->rows.tree->AskSelectedNodes(&count, &keys);
    brevel::ScopeExit free_keys([keys] { SM_free(keys); });
    for (int i = 0; i < count; ++i) {
        d->rows.tree->SelectNode(keys[i], false);
        UI_PEM_row_event(row_of_key(keys[i]), UI_PEM_DESELECT, &d->rows);
    }
}

void select_row(UI_PEM_dialog_data_s* d, UI_PEM_row_p row) {
    if (row == nullptr) return;
    d->rows.tree->SelectNode(key_of(row), true);
    UI_PEM_row_event(row, UI_PEM_SELECT, &d->rows);
}

UI_PEM_row_p add_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    UI_PEM_row_context_s context{&d->rows, match, nullptr};
    UI_PEM_row_p row = UI_PEM_create_row(UI_PEM_ask_schema_ids().pem_node, &context);
    if (row == nullptr) return nullptr;
    d->row_of[match] = row;
    set_match_icon(d, match);
    return row;
}

// Selects the row of the first match after `after` (or from the first)
// whose type is not accepted, walking the set round; none when all are.
void select_next_unaccepted(UI_PEM_dialog_data_s* d, Norvik::PEM* after) {
    const std::vector<Norvik::PEM*> all = matches_of(d);
    if (all.empty()) return;
    std::size_t start = 0;
    if (auto it = std::find(all.begin(), all.end(), after); it != all.end())
        start = static_cast<std::size_t>(it - all.begin()) + 1;
    for (std::size_t k = 0; k < all.size(); ++k) {
        Norvik::PEM* match = all[(start + k) % all.size()];
        if (match_type(match) != PEM_MATCH_ACCEPTED) {
            select_row(d, row_of_match(d, match));
            return;
        }
    }
}

// Puts a match's objects back into the unmatched sets.
void put_back_objects(UI_PEM_dialog_data_s* d, const Pairs& p) {
    for (tag_t object : p.old_objects)
        if (object != NULL_TAG && !holds(d->unmatched_current, object)) {
            d->unmatched_current.push_back(object);
            (is_face(object) ? d->unmatched_faces : d->unmatched_curves) += 1;
        }
    for (tag_t object : p.new_objects)
        if (object != NULL_TAG && !holds(d->unmatched_replacement, object)) d->unmatched_replacement.push_back(object);
}

void delete_match_and_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    if (UI_PEM_row_p row = row_of_match(d, match)) {
        d->rows.tree->RemoveNode(key_of(row));
        d->row_of.erase(match);
        OM_delete_object(row);
    }
    OM_remove_from_set(d->matches, as_object(match));
    OM_delete_object(as_object(match));
}

// ---- picks ---------------------------------------------------------------------------

// A pick joins the selected match on its side: the first pair with that
// side empty takes it, else a new pair.
void join_match(Norvik::PEM* match, tag_t object, bool current_side) {
    Pairs p = pairs_of(match);
    std::vector<tag_t>& side = current_side ? p.old_objects : p.new_objects;
    auto empty = std::find(side.begin(), side.end(), NULL_TAG);
    if (empty != side.end()) {
        *empty = object;
    } else {
        p.old_objects.push_back(current_side ? object : NULL_TAG);
        p.new_objects.push_back(current_side ? NULL_TAG : object);
    }
    PEM__sort_arrays_and_add_to_pem(match, static_cast<int>(p.old_objects.size()), p.old_objects.data(),
                                    p.new_objects.data());
    // A match built by hand is the designer's own once both sides hold objects.
    const bool both = std::any_of(p.old_objects.begin(), p.old_objects.end(), [](tag_t t) { return t != NULL_TAG; }) &&
                      std::any_of(p.new_objects.begin(), p.new_objects.end(), [](tag_t t) { return t != NULL_TAG; });
    if (both && match_type(match) == PEM_MATCH_UNRESOLVED) PEM_set_match_type(match, PEM_MATCH_ACCEPTED);
}

void add_object(UI_PEM_dialog_data_s* d, tag_t object) {
    const bool current_side = holds(d->unmatched_current, object);
    const bool unmatched = current_side || holds(d->unmatched_replacement, object);
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = nullptr;
    if (unmatched && row != nullptr) {
        match = match_of_row(row);
        if (!leave_unmatched(d, object, current_side))
            ERROR_note(__FILE__, __LINE__, "PEM Dialog: Unexpected eid %u was selected", object);
        join_match(match, object, current_side);
    } else if (unmatched) {
        unselect_all(d);
        const tag_t none = NULL_TAG;
        if (PEM_create(1, current_side ? &object : &none, current_side ? &none : &object, PEM_MATCH_UNRESOLVED,
                       &match) != 0)
            return;
        if (OM_insert_into_set(d->matches, as_object(match)) != 0) {
            OM_delete_object(as_object(match));
            return;
        }
        leave_unmatched(d, object, current_side);
        row = add_match_row(d, match);
        if (row == nullptr) return;
        d->rows.tree->SelectNode(key_of(row), true);
    } else {
        unselect_all(d);
        match = match_holding(d, object);
        row = row_of_match(d, match);
        if (row == nullptr) return;
        d->rows.tree->SelectNode(key_of(row), true);
    }
    UI_PEM_row_event(row, UI_PEM_SELECT, &d->rows);
    update_match_row(d, match);
}

void remove_object(UI_PEM_dialog_data_s* d, tag_t object) {
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = row != nullptr ? match_of_row(row) : match_holding(d, object);
    if (match == nullptr) return;
    row = row_of_match(d, match);
    if (row != nullptr) {
        d->rows.tree->SelectNode(key_of(row), false);
        UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    }
    Pairs kept, removed;
    const Pairs p = pairs_of(match);
    for (std::size_t k = 0; k < p.old_objects.size(); ++k) {
        tag_t o = p.old_objects[k], n = p.new_objects[k];
        if (o == object) removed.old_objects.push_back(o), o = NULL_TAG;
        if (n == object) removed.new_objects.push_back(n), n = NULL_TAG;
        if (o == NULL_TAG && n == NULL_TAG) continue;
        kept.old_objects.push_back(o);
        kept.new_objects.push_back(n);
    }
    put_back_objects(d, removed);
    if (kept.old_objects.empty()) {
        delete_match_and_row(d, match);
        return;
    }
    PEM__sort_arrays_and_add_to_pem(match, static_cast<int>(kept.old_objects.size()), kept.old_objects.data(),
                                    kept.new_objects.data());
    update_match_row(d, match);
    select_row(d, row);
}

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

int selection_filter(tag_t* candidate, int, void* client_data, QJUI_selection_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 0;
    const tag_t object = prototype_of(*candidate);
    UI_PEM_row_p selected = selected_match_row(d);
    if (!holds(d->unmatched_current, object) && !holds(d->unmatched_replacement, object))
        return selected == nullptr && row_of_match(d, match_holding(d, object)) != nullptr ? 1 : 0;
    if (selected == nullptr) return 1;
    return is_face(object) == is_face_match_row(selected) ? 1 : 0;
}

int gesture_cb(DLG_cb_data_s*, void* client_data, SEL_pick_data_s* pick) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (pick == nullptr) return 0;
    if (d->rows.tree == nullptr) return 0;  // no tree: nothing to match in
    // Picks are judged and matched as the prototypes the reference sets hold.
    const tag_t object = prototype_of(pick->object);
    if (pick->reason == SEL_REASON_SELECT)
        add_object(d, object);
    else if (pick->reason == SEL_REASON_DESELECT)
        remove_object(d, object);
    else
        ERROR_note(__FILE__, __LINE__, "Unrecognized selection event %d", pick->reason);
    refresh(d);
    return 0;
}

// ---- buttons -------------------------------------------------------------------------

double allowance_of(UI_PEM_dialog_data_s* d) {
    QJUI_value_cb_s value{};
    if (d->dialog == nullptr || mtAskItemValue(d->dialog, kAllowanceItem, &value) != 0) return 0.0;
    return value.real;
}

int geometric_match_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(d->rows.tag);
    PEM_geom_match_options_s options{true, EXTRACT_is_face_frec(frec), true, true, allowance_of(d), nullptr};
    if (PEM_do_geom_based_match(d->rows.tag, d->new_parent, &options, d->matches) != 0) return 1;
    for (Norvik::PEM* match : matches_of(d)) {
        if (row_of_match(d, match) == nullptr) add_match_row(d, match);
        update_match_row(d, match);
    }
    UI_PEM_row_p selected = selected_match_row(d);
    if (selected != nullptr) UI_PEM_row_event(selected, UI_PEM_SELECT, &d->rows);
    take_out_matched_objects(d);
    Norvik::PEM* after = match_of_row(selected);
    if (selected != nullptr) {
        d->rows.tree->SelectNode(key_of(selected), false);
        UI_PEM_row_event(selected, UI_PEM_DESELECT, &d->rows);
    }
    select_next_unaccepted(d, after);
    refresh(d);
    return 1;
}

int accept_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    UI_PEM_row_p row = selected_match_row(d);
    const UI_PEM_pem_node_methods_s* methods = match_methods(row);
    if (methods == nullptr || match_type(match_of_row(row)) == PEM_MATCH_UNRESOLVED) return 1;
    Norvik::PEM* match = match_of_row(row);
    methods->accept_match(row, &d->rows);
    d->rows.tree->SelectNode(key_of(row), false);
    UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    select_next_unaccepted(d, match);
    refresh(d);
    return 1;
}

int delete_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->rows.tree == nullptr) return 1;  // no tree: nothing to match in
    UI_PEM_row_p row = selected_match_row(d);
    Norvik::PEM* match = match_of_row(row);
    if (match == nullptr) return 1;
    d->rows.tree->SelectNode(key_of(row), false);
    UI_PEM_row_event(row, UI_PEM_DESELECT, &d->rows);
    put_back_objects(d, pairs_of(match));
    delete_match_and_row(d, match);
    select_next_unaccepted(d, nullptr);
    refresh(d);
    return 1;
}

int context_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    if (d->two_view_layout == NULL_TAG) return 1;
    if (d->showing_two_views) {
        if (DSS_LYT_change_layout(d->user_layout, kLayoutKindRestore) != 0) return 1;
        d->showing_two_views = false;
        mtChangeItemLabel(dialog, kContextItem, "Hide Context");
    } else {
        if (DSS_LYT_change_layout(d->two_view_layout, kLayoutKindTwoViews) != 0) return 1;
        d->showing_two_views = true;
        mtChangeItemLabel(dialog, kContextItem, "Show Context");
    }
    return 1;
}

int always_one(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// ---- the tree ------------------------------------------------------------------------

int row_event_of(int easytl_event) {
    switch (easytl_event) {
        case Norvik::EASYTL_SELECTED: return UI_PEM_SELECT;
        case Norvik::EASYTL_DESELECTED: return UI_PEM_DESELECT;
        case Norvik::EASYTL_PRESELECTED: return UI_PEM_PRESELECT;
        case Norvik::EASYTL_DEPRESELECTED: return UI_PEM_DEPRESELECT;
        case Norvik::EASYTL_DOUBLE_CLICKED: return UI_PEM_DOUBLE_CLICK;
        case Norvik::EASYTL_CHECKED: return UI_PEM_CHECK;
        case Norvik::EASYTL_UNCHECKED: return UI_PEM_UNCHECK;
        default: return -1;
    }
}

void tree_event_cb(Norvik::EASYTL_app*, void* client_data, tag_t key, int event) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    const int row_event = row_event_of(event);
    if (row_event < 0) return;
    UI_PEM_row_event(row_of_key(key), row_event, &d->rows);
    if (row_event == UI_PEM_SELECT || row_event == UI_PEM_DESELECT || row_event == UI_PEM_DOUBLE_CLICK ||
        row_event == UI_PEM_UNCHECK)
        refresh_sensitivity(d);
}

tag_t add_group_row(UI_PEM_dialog_data_s* d, const char* title) {
    UI_PEM_row_context_s context{&d->rows, nullptr, title};
    return key_of(UI_PEM_create_row(UI_PEM_ask_schema_ids().ref_node, &context));
}

int construction_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    d->dialog = dialog;
    Norvik::EASYTL_init_schema();
    if (UI_PEM_init_schema() == nullptr) return 1;
    mtSetDialogWidth(dialog, kDialogWidth);
    Norvik::EASYTL_description_s description{3, {kDialogWidth, {false, false, false}, dialog}, &tree_event_cb};
    d->rows.tree = Norvik::EASYTL_appFactory::Create(MT_ask_tree_control(dialog, kTreeItem), "", d, &description);
    if (d->rows.tree == nullptr) return 1;
    for (const char* icon : kIcons) d->rows.tree->RegisterIcon(icon);
    UI_PEM_row_context_s feature{&d->rows, nullptr, nullptr};
    d->root_row = key_of(UI_PEM_create_row(UI_PEM_ask_schema_ids().frec_node, &feature));
    d->rows.group_parent = d->root_row;
    if (d->curve_total > 0) d->rows.curve_group = add_group_row(d, "Matched Edges/Curves");
    if (d->face_total > 0) d->rows.face_group = add_group_row(d, "Matched Faces");
    refresh_groups_and_feature(d);
    for (Norvik::PEM* match : matches_of(d)) add_match_row(d, match);
    mtChangeItemSensitivity(dialog, kAcceptItem, true);
    MT_set_default_action(dialog, kAcceptItem, 0);
    mtChangeItemSensitivity(dialog, kAcceptItem, false);
    refresh_sensitivity(d);
    return 1;
}

int destruction_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* d = static_cast<UI_PEM_dialog_data_s*>(client_data);
    // A selected match row puts its objects' highlight out first.
    unselect_all(d);
    brevel::ui_pem::put_out_match(&d->rows);  // also when the tree could not tell its selection
    std::vector<tag_t> keys = {d->root_row, d->rows.curve_group, d->rows.face_group};
    for (const auto& [match, row] : d->row_of) keys.push_back(key_of(row));
    d->row_of.clear();
    d->root_row = d->rows.curve_group = d->rows.face_group = NULL_TAG;
    brevel::end_each(keys, [](tag_t key) {
        if (UI_PEM_row_p row = row_of_key(key)) OM_delete_object(row);
    });
    if (Norvik::EASYTL_app* tree = d->rows.tree) {
        d->rows.tree = nullptr;
        tree->Destroy();
    }
    d->dialog = nullptr;
    return 1;
}

void set_up_selection(UI_PEM_dialog_data_s* d) {
    SEL_set_defaults(&d->selection, kGestureMask, 0, &selection_filter, &gesture_cb, d);
    if (d->faces_and_edges) {
        const int subtypes[] = {73, 72};
        SEL_enable_rm_subtypes(&d->selection, 2, subtypes);
    } else {
        SEL_enable_all_wires_and_edges(&d->selection.type_filter, true);
    }
}

}  // namespace

int run_dialog(UI_PEM_dialog_data_s* d, const char* cue) {
    double allowance = 0.0;
    PEM_ask_recommended_deviation_allowance(d->rows.tag, d->rows.old_occurrence, d->new_parent, &allowance);
    char suggested[128];
    std::snprintf(suggested, sizeof suggested, "%s: %.3f", nat110("Suggested"), allowance);
    set_up_selection(d);
    // The destruction item runs when the dialog closes; should the host
    // fail before, the rows go here.
    brevel::ScopeExit rows_gone([d] { destruction_cb(nullptr, d, nullptr); });

    MT_item_s items[kItemCount];
    MT_initialize_item(&items[kAllowanceItem]);
    items[kAllowanceItem].kind = MT_REAL_ITEM;
    items[kAllowanceItem].label = "Deviation Allowance";
    items[kAllowanceItem].value = &allowance;
    items[kAllowanceItem].callback_count = 1;
    items[kAllowanceItem].callbacks[0] = {MT_REASON_ACTIVATE, &geometric_match_cb, d};
    MT_initialize_item(&items[kSuggestedItem]);
    items[kSuggestedItem].kind = MT_LABEL_ITEM;
    items[kSuggestedItem].label = suggested;
    brevel::button_item(items[kGeometricMatchItem], "Geometric Match", nullptr, &geometric_match_cb, d);
    MT_initialize_item(&items[kSeparatorItem]);
    items[kSeparatorItem].kind = MT_SEPARATOR_ITEM;
    MT_initialize_item(&items[kCorrespondenciesItem]);
    items[kCorrespondenciesItem].kind = MT_LABEL_ITEM;
    items[kCorrespondenciesItem].label = "Correspondencies";
    MT_initialize_item(&items[kTreeItem]);
    items[kTreeItem].kind = MT_TREE_LIST_ITEM;
    items[kTreeItem].label = "";
    brevel::button_item(items[kAcceptItem], "Accept", "checkgreen_lc.bmp", &accept_cb, d);
    brevel::button_item(items[kDeleteItem], "Delete", "delete_lc.bmp", &delete_cb, d);
    brevel::button_item(items[kContextItem], "Show Context", nullptr, &context_cb, d);
    brevel::callback_item(items[kCancelHookItem], MT_CANCEL_CB_ITEM, &always_one, d);
    brevel::callback_item(items[kConstructionItem], MT_OPEN_CB_ITEM, &construction_cb, d);
    brevel::callback_item(items[kDestructionItem], MT_CLOSE_CB_ITEM, &destruction_cb, d);
    MT_initialize_item(&items[kSelectionItem]);
    items[kSelectionItem].kind = MT_SELECTION_ITEM;
    items[kSelectionItem].value = &d->selection;
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended(cue, "Replacement Assistant", kItemCount, items, &attributes);
}

}  // namespace brevel::ui_pem_dialog
