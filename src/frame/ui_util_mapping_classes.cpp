// Identifiers, construct and size callbacks and destroy chains of the
// classes declared in ui_util_mapping_classes.h.
#include "frame/ui_util_mapping_classes.h"

namespace Norvik {

// The ids start out as unresolved_attribute; the object manager's set calls further down name the
// attribute they write by these ids.
BREVEL_DEFINE_PERSISTENT_CLASS(UI_UTIL_MAPPING_node, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::directionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::pick_pointAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::left_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::right_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::left_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::right_objectAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_node::flip_flagAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(UI_UTIL_MAPPING_mapper, Norvik::OM::TaggedObject)
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::left_setsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::right_setsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::required_setAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::set_to_mapAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::tree_appAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::dialog_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_functionsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_appl_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_filter_cb_fnAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::ext_filter_appl_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::display_dataAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::resultsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::initial_mappingAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::left_partAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::right_partAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::auto_mapping_optionAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::last_nodeAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::num_initial_mappingsAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_by_usageAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_by_usersAttId = brevel::frame::unresolved_attribute;
Norvik::OM::AttributeId UI_UTIL_MAPPING_mapper::scope_option_required_setAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_DESTROY_CHAIN(UI_UTIL_MAPPING_mapper, Norvik::OM::TaggedObject)

void UI_UTIL_MAPPING_mapper::implement_destroy() {
    // The mapper has nothing of its own to release: its nodes and sets are the
    // object manager's and go with their own destroy chains.
}

}  // namespace Norvik

// ---------------------------------------------------------------------------
// Behaviour of the mapper and its nodes. Persistent attributes are written
// only through the object manager's set calls, so that undo restores them.

#include <cstdio>
#include <cstring>
#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_hilt.h"
#include "hxpartdoc/part.h"

namespace {

// Nodes store prototypes and the searches compare prototypes, so an occurrence finds the node of
// its prototype. An object that is no occurrence passes unchanged.
tag_t prototype(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The class is tested before the cast, so the tag of anything but a node gives null instead of a
// wrongly typed pointer.
Norvik::UI_UTIL_MAPPING_node* node_of(tag_t tag) {
    if (!OM_check_tag_class(tag, Norvik::UI_UTIL_MAPPING_nodeClassId)) return nullptr;
    return static_cast<Norvik::UI_UTIL_MAPPING_node*>(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(tag)));
}

}  // namespace

namespace brevel::mapping {
void highlight(tag_t object, bool on);
}  // namespace brevel::mapping

namespace {

// Only a selected node's objects are lit: unhighlighting dark ones changes nothing.
void unhighlight_objects(Norvik::UI_UTIL_MAPPING_node* node) {
    // A node without right object needs no test here: can_highlight refuses NULL_TAG.
    tag_t left, right;
    node->ask_objects(&left, &right);
    brevel::mapping::highlight(left, false);
    brevel::mapping::highlight(right, false);
}

}  // namespace

namespace brevel::mapping {

// Goes from an occurrence to its prototype, then asks the three reference kinds in turn; the first
// id that is not NULL_TAG wins. An object that none of them knows is taken as the entity itself.
tag_t entity_id(tag_t object) {
    object = prototype(object);
    if (object == NULL_TAG) return NULL_TAG;
    if (tag_t e = BREF_ask_qjeid_of_bref(object)) return e;
    if (tag_t e = FREF_ask_qj_eid_of_fref(object)) return e;
    if (tag_t e = EREF_ask_qj_eid_of_eref(object)) return e;
    return object;
}

// The sleep state is asked of the object as given, an occurrence included, while the type test
// uses the entity behind it. Entities of types other than solid pass without the second lookup.
bool can_highlight(tag_t object) {
    if (object == NULL_TAG || RM_ask_sleep_state(object)) return false;
    const tag_t e = entity_id(object);
    return RM_ask_entity_type(e) != ENTITY_TYPE_SOLID || ES_solid_ask_keldon_tag(e) != NULL_TAG;
}

void highlight(tag_t object, bool on) {
    if (!can_highlight(object)) return;
    // Inside an assembly context the occurrence itself is lit, else the entity.
    const tag_t shown = CONTEXT_ask_in_context() ? object : entity_id(object);
    if (on)
        DSS_HILT_highlight_object(shown);
    else
        DSS_HILT_unhighlight_object(shown);
}

// Compares the tags as given, without resolving occurrences or references, so a reference has to
// go through entity_id first. A type query that fails, with a code other than 0, answers false.
bool same_kind(tag_t a, tag_t b) {
    int ta = 0, sa = 0, tb = 0, sb = 0;
    return RM_is_entity(a) && RM_is_entity(b) && RM_ask_entity_type_and_subtype(a, &ta, &sa) == 0 &&
           RM_ask_entity_type_and_subtype(b, &tb, &sb) == 0 && ta == tb && sa == sb;
}

}  // namespace brevel::mapping

namespace Norvik {

UI_UTIL_MAPPING_node* UI_UTIL_MAPPING_nodeFactory::create_node(EASYTL_app* tree, Norvik::OM::Set* left,
                                                              Norvik::OM::Set* right, tag_t left_object,
                                                              tag_t right_object) {
    return brevel::frame::create_object<UI_UTIL_MAPPING_node>(UI_UTIL_MAPPING_nodeClassId, [&](UI_UTIL_MAPPING_node* node) { node->init_create_node(tree, left, right, left_object, right_object); });
}

// Both objects are reduced to prototypes before anything is stored, as find_node compares with
// prototypes. The tagged object is initialised ahead of the attribute writes.
void UI_UTIL_MAPPING_node::init_create_node(EASYTL_app* tree, Norvik::OM::Set* left, Norvik::OM::Set* right,
                                            tag_t left_obj, tag_t right_obj) {
    left_obj = prototype(left_obj);
    right_obj = prototype(right_obj);
    if (left_obj == NULL_TAG) ERROR_internal(__FILE__, __LINE__, "Has to have left object to create a node");
    OM_init_tagged_object(this, left_obj);
    OM_set_pointer(this, left_setAttId, left);
    OM_set_pointer(this, right_setAttId, right);
    OM_set_tag(this, left_objectAttId, left_obj);
    OM_set_tag(this, right_objectAttId, right_obj);
    if (tree) {
        // The node's own tag is the row's key, which lets the mapper's walk turn rows back into
        // nodes. Appending keeps the rows in order of creation, and the row has to exist before
        // update_name writes its icon and text.
        tree->AddNode(NULL_TAG, askTag(), "", EASYTL_APPEND);
        update_name(tree);
    }
}

void UI_UTIL_MAPPING_node::ask_sets(Norvik::OM::Set** left, Norvik::OM::Set** right) const {
    *left = left_set;
    *right = right_set;
}
// The setters change the attributes only; update_name has to be called for the row to show the new
// pair.
void UI_UTIL_MAPPING_node::set_left_object(tag_t object) { OM_set_tag(this, left_objectAttId, prototype(object)); }
void UI_UTIL_MAPPING_node::set_right_object(tag_t object) { OM_set_tag(this, right_objectAttId, prototype(object)); }
void UI_UTIL_MAPPING_node::set_right_set(Norvik::OM::Set* set) { OM_set_pointer(this, right_setAttId, set); }
void UI_UTIL_MAPPING_node::ask_objects(tag_t* left, tag_t* right) const {
    *left = left_object;
    *right = right_object;
}
void UI_UTIL_MAPPING_node::ask_pick_point(double point[3]) const { std::memcpy(point, pick_point, sizeof pick_point); }
void UI_UTIL_MAPPING_node::set_pick_point(const double point[3]) { OM_set_reals(this, pick_pointAttId, 3, point); }
bool UI_UTIL_MAPPING_node::ask_flip_flag() const { return flip_flag; }
void UI_UTIL_MAPPING_node::set_flip_flag(bool flip) { OM_set_logical(this, flip_flagAttId, flip); }

// Shows the pairing in the row: no right object gives questionmark2, the left object itself
// arrowright, both with the left name alone. Another right object gives "left -> right" with
// checkgreen, or with starburst when it is asleep.
void UI_UTIL_MAPPING_node::update_name(EASYTL_app* tree) const {
    if (tree == nullptr) return;
    char left_name[CMCP_name_size] = "";
    CMCP_get_entity_name(left_object, left_name);
    std::string text = left_name;
    const char* icon = "questionmark2";
    if (right_object != NULL_TAG && right_object == left_object) {
        icon = "arrowright";
    } else if (right_object != NULL_TAG) {
        icon = RM_ask_sleep_state(right_object) ? "starburst" : "checkgreen";
        char right_name[CMCP_name_size] = "";
        CMCP_get_entity_name(right_object, right_name);
        text = std::string(left_name) + " -> " + right_name;
    }
    if (text.size() > 132) text.resize(132);  // the row text holds at most 132 characters
    const tag_t key = askTag();
    tree->SetNodeIcon(key, icon);
    tree->SetColumnText(key, 1, text.c_str());
}

UI_UTIL_MAPPING_mapper* UI_UTIL_MAPPING_mapperFactory::create_mapper(UI_UTIL_mapping_data_t* data, int num_initial,
                                                                    UI_UTIL_mapping_results_s* initial,
                                                                    UI_UTIL_mapping_display_data_t* display) {
    return brevel::frame::create_object<UI_UTIL_MAPPING_mapper>(UI_UTIL_MAPPING_mapperClassId, [&](UI_UTIL_MAPPING_mapper* mapper) { mapper->init_create_mapper(data, num_initial, initial, display); });
}

// Takes over the parts, required set, callbacks, initial pairs and display data. The candidate
// sets and the scope and auto-mapping options in data are not read here; add_sets and the setters
// supply them.
void UI_UTIL_MAPPING_mapper::init_create_mapper(UI_UTIL_mapping_data_t* data, int num_initial,
                                                UI_UTIL_mapping_results_s* initial,
                                                UI_UTIL_mapping_display_data_t* display) {
    if (MACH__checking_level > 0 && data == nullptr)
        ERROR_assertion_failed(__FILE__, __LINE__, "mapping_data != NULL");
    if (data == nullptr) {
        ERROR_internal(__FILE__, __LINE__, "mapping_data is null");
        return;
    }
    if (MACH__checking_level > 0 && !OM_check_tag_class(data->left_part, Norvik::OM::ObjectClassId))
        ERROR_assertion_failed(__FILE__, __LINE__, "left_part is an OM object");
    OM_init_tagged_object(this, data->left_part);
    OM_set_tag(this, left_partAttId, data->left_part);
    OM_set_tag(this, right_partAttId, data->right_part);
    OM_set_pointer(this, required_setAttId, data->required_set);
    // ext_functions and ext_appl_data are arrays inside *data, and the stored pointers refer to
    // them there, so data has to live as long as the mapper uses them. The same goes for the
    // initial pairs and the display block below.
    OM_set_pointer(this, ext_functionsAttId, data->ext_functions);
    OM_set_pointer(this, ext_appl_dataAttId, data->ext_appl_data);
    OM_set_int(this, num_initial_mappingsAttId, num_initial);
    OM_set_pointer(this, initial_mappingAttId, initial);
    OM_set_pointer(this, display_dataAttId, display);
}

// The set call is given the whole list, so the present entries are copied and the new pair goes
// behind them: with 2 pairs stored it lands at index 2 of both lists. Left and right lists keep
// the same length, which is what pairs them by index.
void UI_UTIL_MAPPING_mapper::add_sets(Norvik::OM::Set* left, Norvik::OM::Set* right) {
    const int n = left_sets.length;
    std::vector<void*> l(n + 1), r(n + 1);
    for (int i = 0; i < n; ++i) l[i] = left_set_at(i), r[i] = right_set_at(i);
    l[n] = left;
    r[n] = right;
    OM_set_pointers(this, left_setsAttId, n + 1, l.data());
    OM_set_pointers(this, right_setsAttId, n + 1, r.data());
}

int UI_UTIL_MAPPING_mapper::ask_num_required_mappings() const {
    return static_cast<int>(brevel::mapping::set_members(required_set).size());
}

int UI_UTIL_MAPPING_mapper::ask_num_mappings() const { return brevel::mapping::count_mapped(walk()); }

void UI_UTIL_MAPPING_mapper::ask_display_data(UI_UTIL_mapping_display_data_t* out) const {
    if (display_data && out) *out = *static_cast<UI_UTIL_mapping_display_data_t*>(display_data);
}
// Writes into the block given at creation, so whoever holds that block sees the change.
void UI_UTIL_MAPPING_mapper::set_display_data(const UI_UTIL_mapping_display_data_t* in) {
    if (display_data && in) *static_cast<UI_UTIL_mapping_display_data_t*>(display_data) = *in;
}
int UI_UTIL_MAPPING_mapper::ask_auto_mapping_option() const { return auto_mapping_option; }
void UI_UTIL_MAPPING_mapper::set_auto_mapping_option(int option) { OM_set_int(this, auto_mapping_optionAttId, option); }
void UI_UTIL_MAPPING_mapper::ask_scope_options(bool* by_usage, bool* by_users, bool* required) const {
    *by_usage = scope_option_by_usage;
    *by_users = scope_option_by_users;
    *required = scope_option_required_set;
}
void UI_UTIL_MAPPING_mapper::set_scope_option_by_usage(bool v) { OM_set_logical(this, scope_option_by_usageAttId, v); }
void UI_UTIL_MAPPING_mapper::set_scope_option_by_user(bool v) { OM_set_logical(this, scope_option_by_usersAttId, v); }
void UI_UTIL_MAPPING_mapper::set_scope_option_by_required_set(bool v) {
    OM_set_logical(this, scope_option_required_setAttId, v);
}

// Both pointers are written even if the first write fails, and the tree's code takes precedence:
// codes 5 and 7 give 5, codes 0 and 7 give 7.
int UI_UTIL_MAPPING_mapper::set_dialog(EASYTL_app* tree, DLG_cb_data_s* dialog) {
    const int tree_code = OM_set_pointer(this, tree_appAttId, tree);
    const int dialog_code = OM_set_pointer(this, dialog_dataAttId, dialog);
    return tree_code != 0 ? tree_code : dialog_code;
}

// Without a tree there is no previous row, so a walk ends after the newest node.
tag_t UI_UTIL_MAPPING_mapper::row_before(tag_t row) const { return tree() ? tree()->AskPreviousNode(row) : NULL_TAG; }

// Lists the nodes from the newest to the oldest by following the rows upwards from last_node; rows
// that are not nodes are passed over. The result is a separate list, so a caller may remove rows
// and nodes while going through it.
std::vector<UI_UTIL_MAPPING_node*> UI_UTIL_MAPPING_mapper::walk() const {
    std::vector<UI_UTIL_MAPPING_node*> nodes;
    for (tag_t t = last_node; t != NULL_TAG; t = row_before(t))
        if (UI_UTIL_MAPPING_node* n = node_of(t)) nodes.push_back(n);
    return nodes;
}

// Keeps the row's selection and the highlighting of its two objects in step. A tag that is no
// node, or a mapper without tree, changes nothing.
void UI_UTIL_MAPPING_mapper::set_node_selected(tag_t node_tag, bool selected) {
    UI_UTIL_MAPPING_node* node = node_of(node_tag);
    if (node == nullptr || tree() == nullptr) return;
    tree()->SelectNode(node_tag, selected);
    tag_t left, right;
    node->ask_objects(&left, &right);
    brevel::mapping::highlight(left, selected);
    brevel::mapping::highlight(right, selected);
    Norvik::OM::Set *l, *r;
    node->ask_sets(&l, &r);
    // The prompt depends on the right set, not on whether a right object is already chosen: a node
    // with a right set asks for a pick, on deselection too.
    mtPromptArea(r ? "Select an object to map" : "Select mapping objects then OK to accept matches");
}

void UI_UTIL_MAPPING_mapper::update_dialog() {
    if (dialog()) mtChangeNavButtonSensitivity(dialog(), 0, true);
}

// walk() has gathered the nodes before the first row goes, since it needs the rows to find its
// way. In each round the node is deleted last: its objects and its tag are still read before that.
void UI_UTIL_MAPPING_mapper::clear_tree() {
    for (UI_UTIL_MAPPING_node* node : walk()) {
        unhighlight_objects(node);
        if (tree()) tree()->RemoveNode(node->askTag());
        OM_delete_object(node);
    }
    // Otherwise the next walk would start from a deleted node's tag.
    OM_set_tag(this, last_nodeAttId, NULL_TAG);
}

// The members of the required set must each be found on a node that has a right object. A node
// mapped to itself satisfies this, although count_mapped leaves it out: with 3 required members, 2
// mapped to others and 1 to itself, the count is 2 and the answer is true.
bool UI_UTIL_MAPPING_mapper::is_mapping_done() const {
    if (ask_num_mappings() > ask_num_required_mappings()) return false;
    if (required_set == nullptr) return true;
    // The index is built with one walk; find_node would walk the rows again for each member.
    const brevel::mapping::NodeIndex nodes(*this);
    for (tag_t member : brevel::mapping::set_members(required_set)) {
        UI_UTIL_MAPPING_node* node = nodes.find(member);
        if (node == nullptr) return false;
        tag_t l, r;
        node->ask_objects(&l, &r);
        if (r == NULL_TAG) return false;
    }
    return true;
}

// Hands out the pairs newest first. Nodes mapped to themselves are included, so *count can be
// larger than ask_num_mappings: the pairs 10 -> 20 and 12 -> 12 give 2 here and 1 there.
void UI_UTIL_MAPPING_mapper::ask_results(int* count, UI_UTIL_mapping_results_s** results) const {
    std::vector<UI_UTIL_MAPPING_node*> mapped;
    for (UI_UTIL_MAPPING_node* node : walk()) {
        tag_t l, r;
        node->ask_objects(&l, &r);
        if (l != NULL_TAG && r != NULL_TAG) mapped.push_back(node);
    }
    *count = 0;
    *results = nullptr;
    if (mapped.empty()) return;
    auto* block = static_cast<UI_UTIL_mapping_results_s*>(SM_alloc(sizeof(UI_UTIL_mapping_results_s) * mapped.size()));
    if (block == nullptr)  // no results half handed out: none at all, and why
        ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "no memory for the %zu mapping results", mapped.size());
    *results = block;
    *count = static_cast<int>(mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        UI_UTIL_mapping_results_s& out = (*results)[i];
        tag_t l, r;
        mapped[i]->ask_objects(&l, &r);
        out.left_object = prototype(l);
        out.right_object = prototype(r);
        mapped[i]->ask_pick_point(out.pick_point);
        out.flip = mapped[i]->ask_flip_flag();
    }
}

tag_t UI_UTIL_MAPPING_mapper::add_node(Norvik::OM::Set* left, Norvik::OM::Set* right, tag_t left_object,
                                       tag_t right_object) {
    if (left_object == NULL_TAG) {
        ERROR_internal(__FILE__, __LINE__, "left_object is required to define a node");
        return NULL_TAG;  // no node without a left object
    }
    UI_UTIL_MAPPING_node* node = UI_UTIL_MAPPING_nodeFactory::create_node(tree(), left, right, left_object, right_object);
    // The new row is the last one, so last_node must move to it for walk and find_node to reach
    // the new node.
    OM_set_tag(this, last_nodeAttId, node->askTag());
    return node->askTag();
}

void UI_UTIL_MAPPING_mapper::delete_node(tag_t node_tag) {
    UI_UTIL_MAPPING_node* node = node_of(node_tag);
    if (node == nullptr) return;
    unhighlight_objects(node);
    // The walk follows the rows before the newest node: the newest moves to
    // the row before it while the row still exists.
    if (node_tag == last_node) OM_set_tag(this, last_nodeAttId, row_before(node_tag));
    if (tree()) tree()->RemoveNode(node_tag);
    OM_delete_object(node);
}

// The walk stops at the first node that answers: the rows before it are not asked for.
bool UI_UTIL_MAPPING_mapper::find_node(tag_t tag, UI_UTIL_MAPPING_node** node) const {
    tag = prototype(tag);
    for (tag_t t = last_node; t != NULL_TAG; t = row_before(t)) {
        UI_UTIL_MAPPING_node* n = node_of(t);
        if (n == nullptr) continue;
        tag_t l, r;
        n->ask_objects(&l, &r);
        // A node answers to its own tag, its left or its right object, and the newest one wins.
        // With 10 -> 20 created first and 20 -> 30 after it, a search for 20 finds the second node
        // by its left object.
        if (n->askTag() == tag || l == tag || r == tag) {
            *node = n;
            return true;
        }
    }
    *node = nullptr;
    return false;
}

}  // namespace Norvik

namespace brevel::mapping {

// Counts nodes paired with a different object. Of the pairs (10, 20), (11, none) and (12, 12) only
// the first counts.
int count_mapped(const std::vector<Norvik::UI_UTIL_MAPPING_node*>& nodes) {
    int n = 0;
    for (Norvik::UI_UTIL_MAPPING_node* node : nodes) {
        tag_t l, r;
        node->ask_objects(&l, &r);
        if (r != NULL_TAG && r != l) ++n;
    }
    return n;
}

// Takes a snapshot of the walk: nodes added later have to be reported through added(), while
// deleted nodes and changed pairs are not followed and call for a new index.
NodeIndex::NodeIndex(const Norvik::UI_UTIL_MAPPING_mapper& mapper) {
    for (Norvik::UI_UTIL_MAPPING_node* node : mapper.walk()) {
        tag_t l, r;
        node->ask_objects(&l, &r);
        // Newest first: an older node never displaces a newer one's answer.
        // A node without right object answers for 0, as find_node does.
        for (tag_t key : {node->askTag(), l, r}) by_tag_.try_emplace(key, node);
    }
}

// Resolves the tag as find_node does and answers null when no node carries it.
Norvik::UI_UTIL_MAPPING_node* NodeIndex::find(tag_t tag) const {
    auto it = by_tag_.find(prototype(tag));
    return it == by_tag_.end() ? nullptr : it->second;
}

// A node passed here has to be the newest, as it replaces earlier answers for its tags, the
// reverse of the constructor's rule; both then agree with find_node. After 10 -> 20, adding 20 ->
// 30 moves key 20 to the new node.
void NodeIndex::added(Norvik::UI_UTIL_MAPPING_node* node) {
    if (node == nullptr) return;
    tag_t l, r;
    node->ask_objects(&l, &r);
    for (tag_t key : {node->askTag(), l, r}) by_tag_.insert_or_assign(key, node);
}

}  // namespace brevel::mapping
