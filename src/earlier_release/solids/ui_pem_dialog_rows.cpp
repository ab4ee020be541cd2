// The Replacement Assistant's rows and matches: which row shows which
// match, the icons by match type, the sensitivity of Accept and Delete,
// the group rows' counts and the feature row's icon.
#include "earlier_release/solids/ui_pem_dialog_rows.h"

#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/pem.h"
#include "hxfeature/pem_reparent.h"

namespace brevel::ui_pem_dialog::rows {
namespace {
namespace OM = Norvik::OM;
// These values travel as `group_kind` to the group row's update operation, which compares with 1
// to tell the face group from the curve group. Change them together with that test.
constexpr int kCurveGroup = 0;
constexpr int kFaceGroup = 1;
}  // namespace

// Null gives NULL_TAG, so the result of a refused row creation can be passed straight in and ends
// up as an empty key.
tag_t key_of(UI_PEM_row_p row) { return row != nullptr ? OM_ask_object_tag(row) : NULL_TAG; }

// Doubles as the test for a match row: feature and group rows, a null row and a schema not yet set
// up all give null. Callers use the null result instead of checking the class themselves.
const UI_PEM_pem_node_methods_s* match_methods(UI_PEM_row_p row) {
    const UI_PEM_schema_ids_s& ids = UI_PEM_ask_schema_ids();
    if (row == nullptr || ids.pem_node == 0 || !OM_check_ptr_class(row, ids.pem_node)) return nullptr;
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(row->askClassId());
    // The descriptor holds a bare array of pointers. Its length is compared with the table's size
    // counted in pointers, so that the cast below cannot lead to a read past the end of a shorter
    // table.
    if (descriptor == nullptr || descriptor->methods == nullptr ||
        descriptor->method_count < static_cast<int>(sizeof(UI_PEM_pem_node_methods_s) / sizeof(void*)))
        return nullptr;
    return reinterpret_cast<const UI_PEM_pem_node_methods_s*>(descriptor->methods);
}

// The same checks as for match rows, against the group row class, before the descriptor's array is
// read as the group table.
const UI_PEM_ref_node_methods_s* group_methods(UI_PEM_row_p row) {
    const UI_PEM_schema_ids_s& ids = UI_PEM_ask_schema_ids();
    if (row == nullptr || ids.ref_node == 0 || !OM_check_ptr_class(row, ids.ref_node)) return nullptr;
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(row->askClassId());
    if (descriptor == nullptr || descriptor->methods == nullptr ||
        descriptor->method_count < static_cast<int>(sizeof(UI_PEM_ref_node_methods_s) / sizeof(void*)))
        return nullptr;
    return reinterpret_cast<const UI_PEM_ref_node_methods_s*>(descriptor->methods);
}

// The cast checks no class. A key may belong to the feature row or a group row, so what needs a
// match row has to go through match_methods or match_of_row afterwards.
UI_PEM_row_p row_of_key(tag_t key) {
    return key != NULL_TAG ? static_cast<UI_PEM_row_p>(TAG_ask_pointer_of_tag(key)) : nullptr;
}

// The class check comes first because the "pem" attribute belongs to match rows alone. Null
// therefore means either no match row or a pointer that could not be read.
Norvik::PEM* match_of_row(UI_PEM_row_p row) {
    if (match_methods(row) == nullptr) return nullptr;
    void* match = nullptr;
    if (OM_ask_pointer(row, UI_PEM_ask_schema_ids().pem, &match) != 0) return nullptr;
    return static_cast<Norvik::PEM*>(match);
}

// Uses find, not the index operator, which would leave an empty entry behind for each match
// without a row.
UI_PEM_row_p row_of_match(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    auto it = d->row_of.find(match);
    return it != d->row_of.end() ? it->second : nullptr;
}

// Returns a copy of the set's members, so a caller's loop does not walk the set itself. A dialog
// without a set gives an empty list.
std::vector<Norvik::PEM*> matches_of(UI_PEM_dialog_data_s* d) {
    std::vector<Norvik::PEM*> all;
    if (d->matches != nullptr)
        for (OM::Object* m : *d->matches) all.push_back(as_match(m));
    return all;
}

UI_PEM_row_p selected_match_row(UI_PEM_dialog_data_s* d) {
    if (d->rows.tree == nullptr) return nullptr;
    int count = 0;
    tag_t* keys = nullptr;
    d->rows.tree->AskSelectedNodes(&count, &keys);
    // The key array belongs to this function once it is returned; the guard frees it both on the
    // early return from the loop and at the end.
    brevel::ScopeExit free_keys([keys] { SM_free(keys); });
    for (int i = 0; i < count; ++i)
        if (UI_PEM_row_p row = row_of_key(keys[i]); match_of_row(row) != nullptr) return row;
    return nullptr;
}

// 0 stands both for no match and for a type that could not be asked, so callers need no null check
// of their own.
int match_type(Norvik::PEM* match) {
    int type = 0;
    return match != nullptr && PEM_ask_match_type(match, &type) == 0 ? type : 0;
}

// Index k in both vectors is one pair, and NULL_TAG marks a side still empty. The two vectors have
// equal length; a failed query gives two empty ones.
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

// NULL_TAG is refused at once because half-filled pairs contain it. With a pair (face, NULL_TAG)
// in the set, a search for NULL_TAG would otherwise return that match. The first match in set
// order wins.
Norvik::PEM* match_holding(UI_PEM_dialog_data_s* d, tag_t object) {
    if (object == NULL_TAG) return nullptr;
    for (Norvik::PEM* match : matches_of(d)) {
        const Pairs p = pairs_of(match);
        for (tag_t o : p.old_objects)
            if (o == object || held_form(d, o, true) == object) return match;
        for (tag_t n : p.new_objects)
            if (n == object || held_form(d, n, false) == object) return match;
    }
    return nullptr;
}

// Reads the type and subtype stored when the row was made, not the match's present objects. For a
// row that is no match row both stay 0.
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
    // The question mark is the starting value, so an unresolved match and one of an unknown type
    // both show it; the unknown type is also reported.
    const char* icon = kIcons[2];
    if (type == PEM_MATCH_ACCEPTED || type == PEM_MATCH_BY_NAME)
        icon = kIcons[0];
    else if (type == PEM_MATCH_BY_GEOMETRY)
        icon = kIcons[1];
    else if (type != PEM_MATCH_UNRESOLVED)
        ERROR_note(__FILE__, __LINE__, "PEM has invalid match type %d", type);
    d->rows.tree->SetNodeIcon(key_of(row), icon);
}

// A match without a row passes through harmlessly: match_methods gives null for a null row, and
// set_match_icon returns early.
void update_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    UI_PEM_row_p row = row_of_match(d, match);
    if (const UI_PEM_pem_node_methods_s* methods = match_methods(row)) methods->update_pem_node_text(row, &d->rows);
    set_match_icon(d, match);
}

void refresh_sensitivity(UI_PEM_dialog_data_s* d) {
    // The dialog pointer is null before construction and after destruction, when there are no
    // items to change.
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
    // A kind with no objects at all never got a group row, so its key is NULL_TAG and it is
    // skipped.
    for (const auto& g : groups) {
        UI_PEM_row_p row = row_of_key(g.key);
        if (const UI_PEM_ref_node_methods_s* methods = g.key != NULL_TAG ? group_methods(row) : nullptr)
            methods->update_ref_node_text_and_icon(row, tree, g.kind, g.unmatched, g.total);
    }
    // Only the current side decides the feature's icon: it turns to the check mark once
    // `unmatched_current` is empty, even if replacement objects are left over.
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
    // The tree's selection and the row's own operation are separate steps: SelectNode clears the
    // node, and the DESELECT event makes a match row put out its highlight.
    for (int i = 0; i < count; ++i) {
        d->rows.tree->SelectNode(keys[i], false);
        UI_PEM_row_event(row_of_key(keys[i]), UI_PEM_DESELECT, &d->rows);
    }
}

// A null row is ignored, so the result of row_of_match can be passed directly. The tree is not
// checked here and must exist.
void select_row(UI_PEM_dialog_data_s* d, UI_PEM_row_p row) {
    if (row == nullptr) return;
    d->rows.tree->SelectNode(key_of(row), true);
    UI_PEM_row_event(row, UI_PEM_SELECT, &d->rows);
}

UI_PEM_row_p add_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    UI_PEM_row_context_s context{&d->rows, match, nullptr};
    UI_PEM_row_p row = UI_PEM_create_row(UI_PEM_ask_schema_ids().pem_node, &context);
    if (row == nullptr) return nullptr;
    // The entry has to be in the map before set_match_icon runs, since that finds the row through
    // the map. A refused row leaves the map untouched.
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
    // With four matches and `after` at index 1, start is 2 and the walk visits 2, 3, 0, 1, so
    // `after` itself comes last. A null or removed `after` is not found, and the walk begins at 0.
    if (auto it = std::find(all.begin(), all.end(), after); it != all.end())
        start = static_cast<std::size_t>(it - all.begin()) + 1;
    for (std::size_t k = 0; k < all.size(); ++k) {
        Norvik::PEM* match = all[(start + k) % all.size()];
        // Only an accepted match is passed over; matches by name or by geometry are still offered,
        // though the former carry the same icon as accepted ones.
        if (match_type(match) != PEM_MATCH_ACCEPTED) {
            select_row(d, row_of_match(d, match));
            return;
        }
    }
}

// Puts a match's objects back into the unmatched sets.
void put_back_objects(UI_PEM_dialog_data_s* d, const Pairs& p) {
    // Each object is first turned into the form the unmatched sets hold. The check against the set
    // then prevents a double entry, and with it a double count in the face or curve counter.
    for (tag_t object : p.old_objects) {
        object = held_form(d, object, true);
        if (object != NULL_TAG && !holds(d->unmatched_current, object)) {
            d->unmatched_current.push_back(object);
            (is_face(object) ? d->unmatched_faces : d->unmatched_curves) += 1;
        }
    }
    // Only the current side has unmatched counters, so the replacement side just fills its set.
    for (tag_t object : p.new_objects) {
        object = held_form(d, object, false);
        if (object != NULL_TAG && !holds(d->unmatched_replacement, object)) d->unmatched_replacement.push_back(object);
    }
}

// Does not return the match's objects to the unmatched sets: call put_back_objects first, while
// the pairs can still be read.
void delete_match_and_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match) {
    if (UI_PEM_row_p row = row_of_match(d, match)) {
        // The node goes while the row still exists to give its key, and the map entry goes before
        // the row it points to is deleted.
        d->rows.tree->RemoveNode(key_of(row));
        d->row_of.erase(match);
        OM_delete_object(row);
    }
    // Taken out of the set before deletion, so that the set never holds a pointer to a deleted
    // match.
    OM_remove_from_set(d->matches, as_object(match));
    OM_delete_object(as_object(match));
}

}  // namespace brevel::ui_pem_dialog::rows
