// The replacement assistant's rows: the feature row, the group rows with
// their counts and icons, and the match rows with their texts, acceptance
// and the highlight of their objects.
#include "feature_editing/ui_pem_classes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxfeature/pem.h"
#include "hxmessages/messages.h"

namespace {

// Passed as the last argument of each AddNode call below, so rows appear in the order they are
// made and match_rows_after can read a group as a contiguous run.
constexpr int kAppend = 2;                // EASYTL_APPEND: every row goes after its last sibling
constexpr int kRowTextColumn = 1;
// A match of exactly 11 pairs is listed in full. With 12 pairs, indexes 0 to 10 are read and "..."
// stands for the rest.
constexpr int kNamedEntries = 11;         // the first entry and entries 1 to 10
constexpr const char* kAccepted = "checkgreen";
constexpr const char* kUnresolved = "questionmark2";

// "Face12(name)", "Edge7", "Curve3": the entity word, the sub-file
// identifier and the match name when there is one.
std::string object_name(tag_t object, tag_t occurrence) {
    // An occurrence is named by the object it stands for.
    const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(prototype, &type, &subtype);
    std::string text;
    // Anything that is not a solid entity reads as "Curve". A solid entity that is neither edge
    // nor face leaves the word empty, and its name starts with the number.
    if (type != ENTITY_TYPE_SOLID)
        text = "Curve";
    else if (subtype == ENTITY_SUBTYPE_EDGE)
        text = "Edge";
    else if (subtype == ENTITY_SUBTYPE_FACE)
        text = "Face";
    // The word and number come from the prototype, but the match name is asked of the object as it
    // appears under the given occurrence. If there is no occurrence, or the object is not found
    // under it, the object itself is asked.
    const tag_t asked = occurrence != NULL_TAG ? OCC_find_occurrence(occurrence, object) : NULL_TAG;
    char* match_name = nullptr;
    PEM__ask_entity_match_name(asked != NULL_TAG ? asked : object, &match_name);
    // The lambda copies the pointer, so the guard has to be created after the call that fills
    // match_name.
    brevel::ScopeExit free_name([match_name] { SM_free(match_name); });
    char number[64];
    if (match_name != nullptr)
        std::snprintf(number, sizeof number, "%d(", TAG_ask_sub_file_id_of_tag(prototype));
    else
        std::snprintf(number, sizeof number, "%d", TAG_ask_sub_file_id_of_tag(prototype));
    // The buffer holds only the number and perhaps an opening bracket. The name is appended to the
    // string, so its length is not bound by the 64 bytes.
    text += number;
    if (match_name != nullptr) text += std::string(match_name) + ")";
    return text;
}

// One row per match of a group: the match rows follow their group row in
// tree order up to the next group.
std::vector<Norvik::UI_PEM_pem_node*> match_rows_after(Norvik::EASYTL_app* tree, tag_t group) {
    std::vector<Norvik::UI_PEM_pem_node*> rows;
    for (tag_t key = tree->AskNextNode(group); key != NULL_TAG; key = tree->AskNextNode(key)) {
        void* object = TAG_ask_pointer_of_tag(key);
        // This check ends the group and also protects the cast below: a key whose object is not a
        // match row is never cast. A group without matches gives an empty vector.
        if (!OM_check_ptr_class(object, Norvik::UI_PEM_pem_nodeClassId)) break;
        rows.push_back(static_cast<Norvik::UI_PEM_pem_node*>(object));
    }
    return rows;
}

bool usable(const UI_PEM__data_s* data) { return data != nullptr && data->tree != nullptr; }

}  // namespace

// Old objects are listed as often as they occur, replacements once each. Three pairs with old
// edges 5, 5, 6 and the new edge 9 three times give "[3] Edge5, Edge5, Edge6 -> Edge9" when there
// are no match names.
std::string UI_PEM_match_row_text(int count, const tag_t* old_objects, const tag_t* new_objects,
                                  tag_t old_occurrence, tag_t new_occurrence, int* type, int* subtype) {
    // This return leaves *type and *subtype unwritten, so a caller that reads them must give them
    // values first.
    if (count <= 0 || old_objects == nullptr || new_objects == nullptr) return {};
    tag_t last = NULL_TAG;
    std::string text = "[" + std::to_string(count) + "] ";
    const int listed = std::min(count, kNamedEntries);
    bool named = false;
    for (int k = 0; k < listed; ++k) {
        // Null entries still count in "[n]" but get no name. The flag, not the index, decides on
        // the comma, so a null first entry leaves no stray separator.
        if (old_objects[k] == NULL_TAG) continue;
        if (named) text += ", ";
        text += object_name(old_objects[k], old_occurrence);
        named = true;
        last = old_objects[k];
    }
    if (!named)
        text += " ? ";
    else if (count > kNamedEntries)
        text += "...";
    text += " -> ";
    if (new_objects[0] == NULL_TAG) {
        text += " ? ";
    } else {
        std::vector<tag_t> shown;
        for (int k = 0; k < listed; ++k) {
            const tag_t object = new_objects[k];
            if (object == NULL_TAG || std::find(shown.begin(), shown.end(), object) != shown.end()) continue;
            if (!shown.empty()) text += ", ";
            text += object_name(object, new_occurrence);
            shown.push_back(object);
            // A replacement overrides the last old object, so the type reported is that of the
            // last replacement named, and of the last old object only when no replacement is
            // shown.
            last = object;
        }
        if (count > kNamedEntries) text += "...";
    }
    int t = 0, s = 0;
    // An occurrence is again resolved to its prototype. When nothing was named, both values stay
    // 0.
    if (last != NULL_TAG)
        RM_ask_entity_type_and_subtype(OCC_is_occurrence(last) ? OCC_ask_prototype_of_occ(last) : last, &t, &s);
    if (type != nullptr) *type = t;
    if (subtype != nullptr) *subtype = s;
    return text;
}

namespace brevel::ui_pem {

std::string match_text(UI_PEM__data_s* data, Norvik::PEM* match, int* type, int* subtype) {
    int count = 0;
    tag_t* old_objects = nullptr;
    tag_t* new_objects = nullptr;
    // The null tests come before the query, and the guard below is set up only once the query has
    // succeeded and filled both arrays.
    if (data == nullptr || match == nullptr || PEM_ask_objects(match, &count, &old_objects, &new_objects) != 0) return {};
    brevel::ScopeExit free_objects([old_objects, new_objects] {
        SM_free(old_objects);
        SM_free(new_objects);
    });
    return UI_PEM_match_row_text(count, old_objects, new_objects, data->old_occurrence, data->new_occurrence, type,
                                 subtype);
}

// Fills data->selection_list, which stays allocated after the call; put_out_match is what frees it
// and clears the pointer.
void light_match(UI_PEM__data_s* data, Norvik::PEM* match) {
    if (data == nullptr || match == nullptr) return;
    int count = 0;
    tag_t* old_objects = nullptr;
    tag_t* new_objects = nullptr;
    if (PEM_ask_objects(match, &count, &old_objects, &new_objects) != 0) return;
    brevel::ScopeExit free_objects([old_objects, new_objects] {
        SM_free(old_objects);
        SM_free(new_objects);
    });
    // The list is lit once: what it held is taken back before it grows.
    if (data->selection_list != nullptr)
        SEL_unhighlight_list(data->selection_list);
    else if (SEL_initialize_selection_list(&data->selection_list) != 0)
        return;
    // The record holds the object as found under the occurrence, or the object itself without one,
    // while type and subtype are read from the object passed in.
    auto add = [data](tag_t object, tag_t occurrence) {
        const tag_t shown = occurrence != NULL_TAG ? OCC_find_occurrence(occurrence, object) : NULL_TAG;
        SEL_selected_object_s record{};
        SEL_initialize_selected_object(&record, shown != NULL_TAG ? shown : object, 0, 0);
        RM_ask_entity_type_and_subtype(object, &record.type, &record.subtype);
        SEL_add_to_list(data->selection_list, &record);
    };
    std::vector<tag_t> replacements;
    // All pairs are lit, not just the 11 the row text names. Old objects 5, 6, 6 with replacement
    // 9 three times are added as 5, 9, 6, 6.
    for (int k = 0; k < count; ++k) {
        if (old_objects[k] != NULL_TAG) add(old_objects[k], data->old_occurrence);
        const tag_t replacement = new_objects[k];
        if (replacement == NULL_TAG ||
            std::find(replacements.begin(), replacements.end(), replacement) != replacements.end())
            continue;
        replacements.push_back(replacement);
        add(replacement, data->new_occurrence);
    }
    SEL_highlight_list(data->selection_list);
}

void put_out_match(UI_PEM__data_s* data) {
    if (data == nullptr || data->selection_list == nullptr) return;
    SEL_list_p list = data->selection_list;
    // The record lets go of the list before it is unhighlighted and freed, so it never points to
    // freed memory, and the next light_match starts a new list.
    data->selection_list = nullptr;
    brevel::ScopeExit free_list([list] { SEL_free_list(list, true); });
    SEL_unhighlight_list(list);
}

void set_group_text_and_icon(Norvik::EASYTL_app* tree, tag_t row, bool faces, int unmatched, int total) {
    if (tree == nullptr) return;
    char count[128];
    // What nat110 returns is used as the format, so it must take two ints, the matched count
    // first. With 2 unmatched of 5, the row reads "Faces (3 of 5 matched)" and shows the question
    // mark.
    std::snprintf(count, sizeof count, nat110("(%d of %d matched)"), total - unmatched, total);
    const std::string text = std::string(faces ? "Faces" : "Curves/Edges") + " " + count;
    tree->SetColumnText(row, kRowTextColumn, text.c_str());
    // Only the unmatched count decides, so a group with a total of 0 also gets the check mark.
    tree->SetNodeIcon(row, unmatched != 0 ? kUnresolved : kAccepted);
}

// An already accepted match answers false and is not set again, as do a null match and a failed
// query. Callers can therefore take true to mean that the state has just changed.
bool accept(Norvik::PEM* match) {
    int state = 0;
    if (match == nullptr || PEM_ask_match_type(match, &state) != 0 || state == PEM_MATCH_ACCEPTED) return false;
    return PEM_set_match_type(match, PEM_MATCH_ACCEPTED) == 0;
}

std::string feature_row_text(tag_t feature_tag) {
    Norvik::FEATURE_RECORD* feature = FREC_ask_frec_of_tag(feature_tag);
    char* name = feature != nullptr ? FREC_ask_displayed_name(feature) : nullptr;
    brevel::ScopeExit free_name([name] { SM_free(name); });
    // The returned string is built before the guard frees the name.
    return name != nullptr ? name : "";
}

}  // namespace brevel::ui_pem

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_node, Norvik::OM::TaggedObject)

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_pem_node, UI_PEM_node)
Norvik::OM::AttributeId UI_PEM_pem_node::pemAttId = brevel::frame::unresolved_attribute;
// Starts as the unresolved placeholder. The match row's init_add_to_tree writes through this id,
// so it must have its real value before the first row is made.
Norvik::OM::AttributeId UI_PEM_pem_node::node_object_typeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_PEM_pem_node::node_object_subtypeAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_frec_node, UI_PEM_node)
Norvik::OM::AttributeId UI_PEM_frec_node::frecAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_PEM_ref_node, UI_PEM_node)

// ---- factories -----------------------------------------------------------------------

UI_PEM_frec_node* UI_PEM_frec_nodeFactory::add_to_tree(UI_PEM__data_s* data) {
    return brevel::frame::create_object<UI_PEM_frec_node>(UI_PEM_frec_nodeClassId,
                                                         [data](UI_PEM_frec_node* made) { made->init_add_to_tree(data); });
}
UI_PEM_pem_node* UI_PEM_pem_nodeFactory::add_to_tree(UI_PEM__data_s* data, PEM* match) {
    return brevel::frame::create_object<UI_PEM_pem_node>(
        UI_PEM_pem_nodeClassId, [data, match](UI_PEM_pem_node* made) { made->init_add_to_tree(data, match); });
}
UI_PEM_ref_node* UI_PEM_ref_nodeFactory::add_to_tree(UI_PEM__data_s* data, const char* text) {
    return brevel::frame::create_object<UI_PEM_ref_node>(
        UI_PEM_ref_nodeClassId, [data, text](UI_PEM_ref_node* made) { made->init_add_to_tree(data, text); });
}

// ---- the base row: no event does anything -------------------------------------------

void UI_PEM_node::on_select(UI_PEM__data_s*) {}
void UI_PEM_node::on_deselect(UI_PEM__data_s*) {}
void UI_PEM_node::on_double_click(UI_PEM__data_s*) {}
// No row class below overrides preselection or checking, so these events change neither the tree
// nor the selection list.
void UI_PEM_node::on_preselect(UI_PEM__data_s*) {}
void UI_PEM_node::on_depreselect(UI_PEM__data_s*) {}
void UI_PEM_node::on_check(UI_PEM__data_s*) {}
void UI_PEM_node::on_uncheck(UI_PEM__data_s*) {}

// ---- feature row ---------------------------------------------------------------------

void UI_PEM_frec_node::init_add_to_tree(UI_PEM__data_s* data) {
    if (!usable(data)) return;  // no assistant: a node of no row
    // The object needs its tag before AddNode, because that tag becomes the row's key.
    OM_init_tagged_object(this, data->tag);
    OM_set_pointer(this, frecAttId, FREC_ask_frec_of_tag(data->tag));
    // The null parent puts the feature row at the top level of the tree.
    data->tree->AddNode(NULL_TAG, OM_ask_object_tag(this), brevel::ui_pem::feature_row_text(data->tag).c_str(), kAppend);
}

// ---- group row -----------------------------------------------------------------------

void UI_PEM_ref_node::init_add_to_tree(UI_PEM__data_s* data, const char* text) {
    if (!usable(data)) return;
    OM_init_tagged_object(this, data->tag);
    // data->group_parent must already hold the key of the row the group belongs under.
    data->tree->AddNode(data->group_parent, OM_ask_object_tag(this), text != nullptr ? text : "", kAppend);
}

void UI_PEM_ref_node::update_ref_node_text_and_icon(EASYTL_app* tree, bool faces, int unmatched, int total) {
    brevel::ui_pem::set_group_text_and_icon(tree, OM_ask_object_tag(this), faces, unmatched, total);
}

void UI_PEM_ref_node::on_select(UI_PEM__data_s* data) {
    if (!usable(data)) return;
    // The rows share one selection list: the first creates it if there is none, and each later one
    // unhighlights it, adds its objects and lights it again.
    for (UI_PEM_pem_node* row : match_rows_after(data->tree, OM_ask_object_tag(this))) row->on_select(data);
}

void UI_PEM_ref_node::on_deselect(UI_PEM__data_s* data) {
    if (!usable(data)) return;
    // The first row's call already frees the shared list; the remaining calls find it null and
    // return.
    for (UI_PEM_pem_node* row : match_rows_after(data->tree, OM_ask_object_tag(this))) row->on_deselect(data);
}

// ---- match row -----------------------------------------------------------------------

std::string UI_PEM_pem_node::row_text(UI_PEM__data_s* data, int* type, int* subtype) {
    return brevel::ui_pem::match_text(data, pem, type, subtype);
}

void UI_PEM_pem_node::init_add_to_tree(UI_PEM__data_s* data, PEM* match) {
    if (!usable(data) || match == nullptr) return;
    // The match's own tag is used here, not data->tag as for the feature and group rows.
    OM_init_tagged_object(this, OM_ask_object_tag(reinterpret_cast<Norvik::OM::Object*>(match)));
    // This has to precede row_text, which reads the match from the pem member.
    OM_set_pointer(this, pemAttId, match);
    // The zeros matter: row_text leaves both untouched when the host cannot answer for the match
    // or it has no pairs.
    int type = 0, subtype = 0;
    const std::string text = row_text(data, &type, &subtype);
    OM_set_int(this, node_object_typeAttId, type);
    OM_set_int(this, node_object_subtypeAttId, subtype);
    // Whatever is not a face goes under the curve group. Both group rows must be in the tree, with
    // their keys in the record, before the first match row is added.
    const tag_t parent = subtype == ENTITY_SUBTYPE_FACE ? data->face_group : data->curve_group;
    data->tree->AddNode(parent, OM_ask_object_tag(this), text.c_str(), kAppend);
}

void UI_PEM_pem_node::update_pem_node_text(UI_PEM__data_s* data) {
    if (!usable(data)) return;
    // Only the text is renewed. The stored type and subtype, and the group the row sits under,
    // stay as they were when the row was made.
    const std::string text = row_text(data, nullptr, nullptr);
    data->tree->SetColumnText(OM_ask_object_tag(this), kRowTextColumn, text.c_str());
}

void UI_PEM_pem_node::accept_match(UI_PEM__data_s* data) {
    // The match is accepted even without a usable tree; only the icon needs one. The group row's
    // count is not touched here.
    if (!brevel::ui_pem::accept(pem)) return;
    if (usable(data)) data->tree->SetNodeIcon(OM_ask_object_tag(this), kAccepted);
}

void UI_PEM_pem_node::on_double_click(UI_PEM__data_s* data) { accept_match(data); }

// Answers what was stored when the row was made, without asking the host again. Either pointer may
// be null.
void UI_PEM_pem_node::ask_node_object_type_and_subtype(int* type, int* subtype) {
    if (type != nullptr) *type = node_object_type;
    if (subtype != nullptr) *subtype = node_object_subtype;
}

void UI_PEM_pem_node::on_select(UI_PEM__data_s* data) { brevel::ui_pem::light_match(data, pem); }

// Puts out the whole shared list, including objects that other rows added to it.
void UI_PEM_pem_node::on_deselect(UI_PEM__data_s* data) { brevel::ui_pem::put_out_match(data); }

}  // namespace Norvik
