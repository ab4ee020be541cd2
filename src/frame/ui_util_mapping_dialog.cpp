// The "Reference Mapping" dialog: builds the mapping tree from the caller's
// sets and initial pairs, maps what it can on its own, lets the user reverse
// and delete pairs, and hands the accepted pairs back with an outcome.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "frame/set_members.h"
#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_classes.h"
#include "frame/ui_util_mapping_display.h"
#include "frame/ui_util_mapping_nodes.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxentity/es_vde.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxassemblyref/occ.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodelcore/shd_display.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

using Norvik::UI_UTIL_MAPPING_mapper;
using Norvik::UI_UTIL_MAPPING_node;
using brevel::mapping::entity_id;
using brevel::mapping::highlight;

// The dialog's state, handed to every callback.
struct UI_UTIL_MAPPING__data_s {
    QJUI_selection_s selection;  // its pick list holds the right objects picked in this run
    UI_UTIL_MAPPING_mapper* mapper;
    UI_UTIL_MAPPING__dir_t dir;  // the arrow of the selected pair
    int num_results;
    UI_UTIL_mapping_results_s* results;
    UI_UTIL_mapping_status_t status;
    bool initial_freed;
};

namespace {

// Item positions of the dialog.
enum : int { kTreeItem = 1, kReverseItem = 2, kDeleteItem = 3 };
// The tree's layout attribute as the dialog sets it: attribute 19 to 200.
constexpr int kTreeLayoutAttribute = 19;
constexpr int kTreeLayoutValue = 200;

// The members of the dialog's own copies, recorded as each copy is made: the
// copies change for nobody while the dialog runs, so the run reads them
// without asking the host again. Emptied when the copies are deleted.
std::unordered_map<Norvik::OM::Set*, std::vector<tag_t>> copy_members;

}  // namespace

std::vector<tag_t> brevel::mapping::set_members(Norvik::OM::Set* set) {
    if (set == nullptr) return {};
    if (auto it = copy_members.find(set); it != copy_members.end()) return it->second;
    std::vector<tag_t> tags;
    if (const int code = brevel::ask_set_members(set, tags); code != 0)
        ERROR_raise(__FILE__, __LINE__, code, "reference mapping: the members of a set could not be read");
    return tags;
}

namespace {

using brevel::mapping::set_members;

// The node of a tree row: rows are keyed by their node's tag, so the key
// names the node itself and no walk over the tree is needed to find it.
UI_UTIL_MAPPING_node* node_of_row(tag_t key) {
    if (!OM_check_tag_class(key, Norvik::UI_UTIL_MAPPING_nodeClassId)) return nullptr;
    return static_cast<UI_UTIL_MAPPING_node*>(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(key)));
}

// The nodes of the running dialog as the automatic mapping keeps them, once
// it has run (see run_nodes): every change of a node is reported to it.
std::unique_ptr<brevel::mapping::RunNodes> current_nodes;

brevel::mapping::RunNodes* nodes_of(const UI_UTIL_MAPPING_mapper* m) {
    return current_nodes && current_nodes->mapper() == m ? current_nodes.get() : nullptr;
}

// Adds a node and answers it: the newest node is the one find_node meets first.
UI_UTIL_MAPPING_node* new_node(UI_UTIL_MAPPING_mapper* m, Norvik::OM::Set* left, Norvik::OM::Set* right,
                               tag_t left_object, tag_t right_object) {
    UI_UTIL_MAPPING_node* node = node_of_row(m->add_node(left, right, left_object, right_object));
    if (brevel::mapping::RunNodes* nodes = nodes_of(m)) nodes->added(node);
    return node;
}

// Sets or clears a node's right object.
void set_right_object(UI_UTIL_MAPPING_mapper* m, UI_UTIL_MAPPING_node* node, tag_t right) {
    node->set_right_object(right);
    if (brevel::mapping::RunNodes* nodes = nodes_of(m)) nodes->changed(node);
}

void delete_node(UI_UTIL_MAPPING_mapper* m, UI_UTIL_MAPPING_node* node) {
    if (brevel::mapping::RunNodes* nodes = nodes_of(m)) nodes->removed(node);
    m->delete_node(node->askTag());
}

// Deletes every node: the record of the nodes goes with them.
void clear_tree(UI_UTIL_MAPPING_mapper* m) {
    current_nodes.reset();
    m->clear_tree();
}

// find_node's answer, from the automatic mapping's record once it has one.
UI_UTIL_MAPPING_node* find_node(UI_UTIL_MAPPING_mapper* m, tag_t object) {
    if (brevel::mapping::RunNodes* nodes = nodes_of(m))
        return nodes->find(OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object);
    UI_UTIL_MAPPING_node* node = nullptr;
    return m->find_node(object, &node) ? node : nullptr;
}

// One node selected in the tree, or null.
UI_UTIL_MAPPING_node* single_selected(UI_UTIL_MAPPING_mapper* mapper) {
    if (mapper->tree() == nullptr) return nullptr;
    int count = 0;
    tag_t* keys = nullptr;
    mapper->tree()->AskSelectedNodes(&count, &keys);
    UI_UTIL_MAPPING_node* node = count == 1 ? node_of_row(keys[0]) : nullptr;
    SM_free(keys);
    return node;
}

// The selected rows' nodes, in the order the tree reports them.
std::vector<UI_UTIL_MAPPING_node*> selected_nodes(UI_UTIL_MAPPING_mapper* mapper) {
    std::vector<UI_UTIL_MAPPING_node*> nodes;
    if (mapper->tree() == nullptr) return nodes;
    int count = 0;
    tag_t* keys = nullptr;
    mapper->tree()->AskSelectedNodes(&count, &keys);
    brevel::ScopeExit free_keys([&] { SM_free(keys); });
    for (int i = 0; i < count; ++i)
        if (UI_UTIL_MAPPING_node* node = node_of_row(keys[i])) nodes.push_back(node);
    return nodes;
}

UI_UTIL_mapping_display_data_t display_of(UI_UTIL_MAPPING_mapper* m) {
    UI_UTIL_mapping_display_data_t d{};
    m->ask_display_data(&d);
    return d;
}

// The display shows the two sides in two different views.
bool is_split(const UI_UTIL_mapping_display_data_t& d) {
    return d.split_display && d.left_view != NULL_TAG && d.left_view != d.right_view;
}

bool picked_in_left_view(const UI_UTIL_mapping_display_data_t& d) {
    return is_split(d) && d.pick_view == d.left_view;
}

// What the run asks of the candidate sets, each read once and then answered
// from a hash: the entity ids a set holds, the set pair of an object, per
// right set its members, their positions and the first displayable namesake
// of each user name, and the name a left object is matched by. The sets are
// the dialog's own copies, which nothing changes while the dialog runs, and
// the dialog is modal, so the answers hold for the whole run (see run_sets).
class SetLookup {
public:
    explicit SetLookup(UI_UTIL_MAPPING_mapper* m) : m_(m) {}

    // Whether some member has the object's entity id.
    bool contains(Norvik::OM::Set* set, tag_t object) {
        if (set == nullptr) return false;
        const std::unordered_set<tag_t>& held = entities(set);
        return !held.empty() && held.count(entity_of(object)) != 0;
    }

    // The set pair of an object: (left i, right i) when left set i holds it,
    // (none, right i) when right set i does, else (none, none); the lowest i
    // answers.
    std::pair<Norvik::OM::Set*, Norvik::OM::Set*> set_pair(tag_t object) {
        if (!pairs_built_) build_pairs();
        const tag_t e = entity_of(object);
        const auto l = first_left_.find(e), r = first_right_.find(e);
        const int li = l == first_left_.end() ? INT_MAX : l->second;
        const int ri = r == first_right_.end() ? INT_MAX : r->second;
        if (li == INT_MAX && ri == INT_MAX) return {nullptr, nullptr};
        if (li <= ri) return {m_->left_set_at(li), m_->right_set_at(li)};
        return {nullptr, m_->right_set_at(ri)};
    }

    // The first member of the right set that is the left object itself or,
    // for a displayable named left object, a displayable non-sketch object of
    // the same user name. Its answer depends on the left object and the set
    // only, so each is worked out once per run.
    tag_t pass1_match(UI_UTIL_MAPPING_node* node) {
        Norvik::OM::Set *l, *r;
        node->ask_sets(&l, &r);
        tag_t left, right;
        node->ask_objects(&left, &right);
        if (r == nullptr) return NULL_TAG;
        Candidates& c = candidates(r);
        auto [known, added] = c.match_of_left.try_emplace(left, NULL_TAG);
        if (!added) return known->second;
        const std::string& name = match_name(left);
        std::size_t best = SIZE_MAX;
        if (auto it = c.position.find(left); it != c.position.end()) best = it->second;
        if (!name.empty()) {
            if (!c.named) index_names(c);
            if (auto it = c.first_named.find(name); it != c.first_named.end()) best = std::min(best, it->second);
        }
        if (best != SIZE_MAX) known->second = c.members[best];
        return known->second;
    }

    // The members of a right set, in set order.
    const std::vector<tag_t>& members_of(Norvik::OM::Set* set) { return candidates(set).members; }

    UI_UTIL_MAPPING_mapper* mapper() const { return m_; }

private:
    struct Candidates {
        std::vector<tag_t> members;  // set order
        std::unordered_map<tag_t, std::size_t> position;  // first place of each member
        std::unordered_map<std::string, std::size_t> first_named;  // first candidate of each user name
        bool named = false;
        std::unordered_map<tag_t, tag_t> match_of_left;  // pass 1's answer per left object
    };

    // An object's entity id, asked once per run.
    tag_t entity_of(tag_t object) {
        auto [it, added] = entity_of_.try_emplace(object, NULL_TAG);
        if (added) it->second = entity_id(object);
        return it->second;
    }

    const std::unordered_set<tag_t>& entities(Norvik::OM::Set* set) {
        if (!pairs_built_) build_pairs();  // reads every pair set's entity ids once
        auto [it, added] = entities_.try_emplace(set);
        if (added)
            for (tag_t member : set_members(set)) it->second.insert(entity_id(member));
        return it->second;
    }

    void build_pairs() {
        for (int i = 0; i < m_->num_set_pairs(); ++i) {
            const std::pair<Norvik::OM::Set*, std::unordered_map<tag_t, int>*> sides[] = {
                {m_->left_set_at(i), &first_left_}, {m_->right_set_at(i), &first_right_}};
            for (auto [set, first] : sides) {
                if (set == nullptr) continue;
                auto [held, unread] = entities_.try_emplace(set);
                for (tag_t member : set_members(set)) {
                    const tag_t e = entity_id(member);
                    first->try_emplace(e, i);
                    if (unread) held->second.insert(e);
                }
            }
        }
        pairs_built_ = true;
    }

    Candidates& candidates(Norvik::OM::Set* set) {
        auto [it, added] = candidates_.try_emplace(set);
        if (added) {
            it->second.members = set_members(set);
            Candidates& c = it->second;
            for (std::size_t i = 0; i < c.members.size(); ++i) c.position.try_emplace(c.members[i], i);
        }
        return it->second;
    }

    // A displayable left object's user name, else empty (never matches).
    const std::string& match_name(tag_t left) {
        auto [it, added] = left_names_.try_emplace(left);
        if (added && RM_displayable_entity(left)) it->second = Norvik::OM::UserObjectName::Get(left);
        return it->second;
    }

    static void index_names(Candidates& c) {
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            const tag_t m = c.members[i];
            if (!RM_displayable_entity(m) || SKET_ask_sketch_of_member(m) != NULL_TAG) continue;
            const char* name = Norvik::OM::UserObjectName::Get(m);
            if (*name) c.first_named.try_emplace(name, i);
        }
        c.named = true;
    }

    UI_UTIL_MAPPING_mapper* m_;
    std::unordered_map<Norvik::OM::Set*, std::unordered_set<tag_t>> entities_;
    std::unordered_map<Norvik::OM::Set*, Candidates> candidates_;
    std::unordered_map<tag_t, int> first_left_, first_right_;
    std::unordered_map<tag_t, std::string> left_names_;
    std::unordered_map<tag_t, tag_t> entity_of_;
    bool pairs_built_ = false;
};

// The lookup of the running dialog: one run at a time, as the module's
// display record. Built on first use in a run and dropped when it ends.
std::unique_ptr<SetLookup> current_lookup;

SetLookup& run_sets(UI_UTIL_MAPPING_mapper* m) {
    if (!current_lookup || current_lookup->mapper() != m) current_lookup = std::make_unique<SetLookup>(m);
    return *current_lookup;
}

// Pass 2's candidates: the members of a right set that no node uses, counted
// once per set and kept current as the pass maps nodes. The objects in use
// when the pass starts are a sorted list; what the pass takes is added apart.
// Which counted sets hold a free member is noted only once the pass takes
// one: most passes take nothing.
class FreeCandidates {
public:
    FreeCandidates(SetLookup& sets, std::vector<tag_t> in_use) : sets_(sets), in_use_(std::move(in_use)) {
        std::sort(in_use_.begin(), in_use_.end());
    }

    // The one free member of the set, or none when there are none or several.
    tag_t only(Norvik::OM::Set* set) {
        auto [it, added] = free_.try_emplace(set, 0);
        if (added) {
            for (tag_t c : sets_.members_of(set))
                if (is_free(c)) ++it->second;
            if (owners_noted_) note_owners(set);
        }
        if (it->second != 1) return NULL_TAG;
        for (tag_t c : sets_.members_of(set))
            if (is_free(c)) return c;
        return NULL_TAG;
    }

    // A node took the object: it is free in no set any more.
    void take(tag_t object) {
        if (!owners_noted_) {
            for (const auto& counted : free_) note_owners(counted.first);
            owners_noted_ = true;
        }
        taken_.insert(object);
        auto it = owners_.find(object);
        if (it == owners_.end()) return;
        for (Norvik::OM::Set* set : it->second) --free_[set];
        owners_.erase(it);
    }

private:
    bool is_free(tag_t object) const {
        return !std::binary_search(in_use_.begin(), in_use_.end(), object) && !taken_.count(object);
    }

    // The set among the owners of each of its free members, once per place.
    void note_owners(Norvik::OM::Set* set) {
        for (tag_t c : sets_.members_of(set))
            if (is_free(c)) owners_[c].push_back(set);
    }

    SetLookup& sets_;
    std::vector<tag_t> in_use_;
    std::unordered_set<tag_t> taken_;
    std::unordered_map<Norvik::OM::Set*, int> free_;
    std::unordered_map<tag_t, std::vector<Norvik::OM::Set*>> owners_;
    bool owners_noted_ = false;
};

// Automatic mapping. Pass 1 maps by identity or user name (ties go to set
// order); pass 2 maps a required node whose right set has exactly one member
// that no node uses. Each pass reads the sets and the nodes once, so it is
// linear in nodes and candidates. This walk is the reference the run's node
// record (auto_map) answers as.
void auto_map_by_walk(UI_UTIL_MAPPING_mapper* m) {
    std::vector<UI_UTIL_MAPPING_node*> nodes = m->walk();
    SetLookup& sets = run_sets(m);
    bool all_mapped = true;
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (right == NULL_TAG && rs != nullptr) {
            if (tag_t match = sets.pass1_match(node)) {
                set_right_object(m, node, match);
                node->update_name(m->tree());
                right = match;
            }
        }
        if (right == NULL_TAG) all_mapped = false;
    }
    if (all_mapped) return;
    std::vector<tag_t> in_use;
    in_use.reserve(3 * nodes.size());
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        in_use.push_back(node->askTag());
        in_use.push_back(left);
        if (right != NULL_TAG) in_use.push_back(right);
    }
    FreeCandidates free(sets, std::move(in_use));
    for (UI_UTIL_MAPPING_node* node : nodes) {
        tag_t left, right;
        node->ask_objects(&left, &right);
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (right != NULL_TAG || rs == nullptr || !sets.contains(m->required(), left)) continue;
        if (tag_t only = free.only(rs)) {
            set_right_object(m, node, only);
            node->update_name(m->tree());
            free.take(only);
        }
    }
}

// The run's node record, made from the nodes as they stand on first use.
brevel::mapping::RunNodes& run_nodes(UI_UTIL_MAPPING_mapper* m) {
    if (nodes_of(m) == nullptr) {
        brevel::mapping::RunNodes::Answers answers{
            [m](Norvik::OM::Set* set) -> const std::vector<tag_t>& { return run_sets(m).members_of(set); },
            [m](UI_UTIL_MAPPING_node* node) { return run_sets(m).pass1_match(node); },
            [m](tag_t left) { return run_sets(m).contains(m->required(), left); }};
        current_nodes = std::make_unique<brevel::mapping::RunNodes>(*m, std::move(answers));
    }
    return *current_nodes;
}

// The automatic mapping after a change: the run's node record does the work
// the changes since the last one call for, with the walk's answers.
void auto_map(UI_UTIL_MAPPING_mapper* m) {
    if (!brevel::mapping::RunNodes::used()) {
        current_nodes.reset();
        auto_map_by_walk(m);
        return;
    }
    run_nodes(m).auto_map([m](UI_UTIL_MAPPING_node* node, tag_t right) {
        set_right_object(m, node, right);
        node->update_name(m->tree());
    });
}

// Hides the arrow and the left object's cone.
void hide_direction(UI_UTIL_MAPPING__data_s* data) {
    UI_UTIL_mapping_show_direction(&data->dir, false);
    UI_UTIL_mapping_display_direction(NULL_TAG, 0, false);
}

// The arrow of the selected pair at its right object's reference direction,
// the cone of its left object, and the sensitivity of the two buttons.
void update_direction_display(UI_UTIL_MAPPING__data_s* data) {
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    DLG_cb_data_s* dialog = m->dialog();
    if (dialog == nullptr) return;
    UI_UTIL_MAPPING_node* node = single_selected(m);
    if (node == nullptr) {
        hide_direction(data);
        mtChangeItemSensitivity(dialog, kDeleteItem, false);
        mtChangeItemSensitivity(dialog, kReverseItem, false);
        return;
    }
    tag_t left, right;
    node->ask_objects(&left, &right);
    double point[3], direction[3];
    const bool has_direction = right != NULL_TAG && brevel::mapping::can_highlight(right) &&
                               CMCP_get_ref_direction(right, point, direction) == 0;
    if (has_direction) {
        if (CONTEXT_ask_in_context()) {
            CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, point);
            CONTEXT_adjust_vector(CONTEXT_WORK_PART, direction, CONTEXT_DISPLAYED_PART, direction);
        }
        std::copy(point, point + 3, data->dir.origin);
        std::copy(direction, direction + 3, data->dir.direction);
        data->dir.flip = node->ask_flip_flag();
    }
    mtChangeItemSensitivity(dialog, kReverseItem, has_direction);
    hide_direction(data);
    UI_UTIL_mapping_display_direction(left, display_of(m).left_vseq, true);
    // Showing refuses a direction without length.
    if (has_direction) UI_UTIL_mapping_show_direction(&data->dir, true);
    mtChangeItemSensitivity(dialog, kDeleteItem, true);
}

void tree_select_cb(Norvik::EASYTL_app* app, void* client_data, tag_t key, int event) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    if (event != Norvik::EASYTL_SELECTED && event != Norvik::EASYTL_DESELECTED) return;
    // The row is keyed by its node's tag.
    UI_UTIL_MAPPING_node* node = node_of_row(key);
    if (node == nullptr) return;
    hide_direction(data);
    data->mapper->set_node_selected(key, event == Norvik::EASYTL_SELECTED);
    data->mapper->update_dialog();
    update_direction_display(data);
    node->update_name(app);
}

int reverse_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_node* node = single_selected(data->mapper);
    if (node == nullptr) return 0;
    node->set_flip_flag(!node->ask_flip_flag());
    data->mapper->update_dialog();
    update_direction_display(data);
    return 1;
}

// Accelerator 4 reverses an unreversed node and accelerator 2 a reversed one,
// as "Reverse Direction" does; any other key, or no single selected node, is
// taken without effect.
constexpr int kReverseKey = 4, kUnreverseKey = 2;

int accelerator_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_node* node = single_selected(data->mapper);
    if (node == nullptr || value == nullptr) return 1;
    const int key = value->integer;
    const bool flipped = node->ask_flip_flag();
    if ((key == kReverseKey && !flipped) || (key == kUnreverseKey && flipped))
        return reverse_cb(dialog, client_data, value) == 1 ? 1 : 0;
    return 1;
}

int delete_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    UI_UTIL_MAPPING_node* node = single_selected(m);
    if (node == nullptr) return 0;
    tag_t left, right;
    node->ask_objects(&left, &right);
    if (run_sets(m).contains(m->required(), left)) {
        const char* lines[] = {"This entity must be mapped."};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "OK"};
        mtWarningDialog(nat110("Warning"), lines, 1, false, &buttons);
        return 0;
    }
    delete_node(m, node);
    // Nodes that named the deleted node's right object lose their mapping.
    if (right != NULL_TAG)
        for (UI_UTIL_MAPPING_node* other : m->walk()) {
            tag_t l, r;
            other->ask_objects(&l, &r);
            if (r != NULL_TAG && (l == right || r == right)) {
                set_right_object(m, other, NULL_TAG);
                other->update_name(m->tree());
            }
        }
    hide_direction(data);
    m->update_dialog();
    update_direction_display(data);
    return 1;
}

// Selects or deselects a row as a click on it would, when that changes it.
void select_row(UI_UTIL_MAPPING__data_s* data, tag_t key, bool select) {
    Norvik::EASYTL_app* tree = data->mapper->tree();
    if (tree == nullptr || key == NULL_TAG || static_cast<bool>(tree->IsNodeSelected(key)) == select) return;
    tree_select_cb(tree, data, key, select ? Norvik::EASYTL_SELECTED : Norvik::EASYTL_DESELECTED);
}

// Gives a node its right object; a selected node's objects are lit.
void set_right(UI_UTIL_MAPPING__data_s* data, UI_UTIL_MAPPING_node* node, tag_t right) {
    tag_t l, previous;
    node->ask_objects(&l, &previous);
    const bool lit = data->mapper->tree() && data->mapper->tree()->IsNodeSelected(node->askTag());
    if (lit) highlight(previous, false);
    set_right_object(data->mapper, node, right);
    if (lit) highlight(right, true);
    node->update_name(data->mapper->tree());
}

// A pick of an object in the graphics window.
void object_selected(UI_UTIL_MAPPING__data_s* data, tag_t o) {
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    const tag_t e = entity_id(o);
    if (e != NULL_TAG && e == data->dir.head_object) {
        // The arrowhead is no mapping object: it is offered for a double click.
        highlight(o, false);
        SEL_find_and_remove_from_list(&data->selection, o);
        GIT_set_dbclick_candidate(&data->selection, o);
        return;
    }
    const UI_UTIL_mapping_display_data_t display = display_of(m);
    const bool split = is_split(display);
    const bool in_left_view = picked_in_left_view(display);
    if (split) {
        UI_UTIL_MAPPING_node* node = find_node(m, o);
        tag_t l = NULL_TAG, r;
        if (node) node->ask_objects(&l, &r);
        if (node && l == o) {
            select_row(data, node->askTag(), true);
            return;
        }
    }
    SEL_add_to_list(&data->selection, o);
    std::vector<UI_UTIL_MAPPING_node*> selected = selected_nodes(m);
    bool start_node = selected.empty() && in_left_view;
    for (UI_UTIL_MAPPING_node* node : selected) {
        if (in_left_view) {
            hide_direction(data);
            select_row(data, node->askTag(), false);
            start_node = true;
            continue;
        }
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (rs == nullptr || run_sets(m).contains(rs, e)) set_right(data, node, e);
    }
    if (!selected.empty() && !in_left_view) {
        // Move on to the next row; the newest row stays selected.
        const tag_t last = selected.back()->askTag();
        const tag_t next = m->tree()->AskNextNode(last);
        if (next != NULL_TAG) {
            hide_direction(data);
            select_row(data, last, false);
            select_row(data, next, true);
        }
    }
    if (start_node) {
        const tag_t newest_before = m->newest_node();
        SetLookup& sets = run_sets(m);
        auto pair = sets.set_pair(e);
        UI_UTIL_MAPPING_node* node = new_node(m, pair.first, pair.second, e, NULL_TAG);
        if (node && pair.second)
            if (tag_t match = sets.pass1_match(node)) set_right(data, node, match);
        select_row(data, newest_before, false);
        if (node) select_row(data, node->askTag(), true);
    }
    auto_map(m);
}

// A release of an object in the graphics window.
void object_deselected(UI_UTIL_MAPPING__data_s* data, tag_t o) {
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    if (single_selected(m) == nullptr) return;
    UI_UTIL_MAPPING_node* found = find_node(m, o);
    if (found == nullptr) return;
    select_row(data, found->askTag(), true);
    tag_t l, r;
    found->ask_objects(&l, &r);
    if (o == l) {
        hide_direction(data);
        delete_node(m, found);
    } else if (o == r) {
        highlight(o, false);
        SEL_find_and_remove_from_list(&data->selection, o);
        set_right_object(m, found, NULL_TAG);
        found->update_name(m->tree());
    }
}

int gesture_cb(void* client_data, QJUI_selection_s* selection) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    const int gesture = SEL_ask_gesture(selection);
    int count = 0;
    tag_t* objects = nullptr;
    GIT_ask_gesture_objects(selection, &count, &objects);
    brevel::ScopeExit free_objects([&] { SM_free(objects); });
    const tag_t o = count > 0 ? objects[0] : NULL_TAG;
    switch (gesture) {
        case GIT_GESTURE_SELECT:
            if (o != NULL_TAG) object_selected(data, o);
            break;
        case GIT_GESTURE_DESELECT:
            if (o != NULL_TAG) object_deselected(data, o);
            break;
        case GIT_GESTURE_DOUBLE_CLICK:
            if (UI_UTIL_MAPPING_node* node = single_selected(data->mapper);
                node && o != NULL_TAG && o == data->dir.head_object)
                node->set_flip_flag(!node->ask_flip_flag());
            break;
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "Unrecognized selection event %d", gesture);
            ERROR_note(__FILE__, __LINE__, text);
        }
    }
    data->mapper->update_dialog();
    update_direction_display(data);
    return 0;
}

// Double clicks reach only display-object handles (the arrowhead).
logical dbclick_on_handle_filter(QJUI_selection_s*, tag_t object, void*) { return DISP_OBJ_is_handle(object); }

int selection_filter(tag_t object, QJUI_selection_s* selection, void* user_data) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(user_data);
    return data->mapper->filter_cb(&object, nullptr, data, selection);
}

// What the dialog selects from: curves, points, datums and their kinds.
constexpr int kSelectableSubtypes[] = {73, 72, 71};
constexpr int kSelectableTypes[] = {2, 197, 196, 3, 5, 6, 9};
constexpr int kGestureMask = 388;
constexpr int kObjectSelectionMode = 15;
constexpr int kSelectionType = 388;

void set_up_selection(UI_UTIL_MAPPING__data_s* data) {
    QJUI_selection_s* sel = &data->selection;
    GIT_init_context(sel, data);
    GIT_set_gesture_mask(sel, kGestureMask);
    SEL_enable_rm_subtypes(sel, 3, kSelectableSubtypes);
    SEL_enable_rm_types(sel, 7, kSelectableTypes);
    GIT_register_gesture_cb(sel, &gesture_cb);
    GIT_register_dbclick_filter_cb(sel, &dbclick_on_handle_filter, data);
    SEL_set_object_selection(sel, kObjectSelectionMode);
    SEL_set_type(sel, kSelectionType);
    SEL_set_filter_proc(sel, &selection_filter, data);
}

int open_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    UI_UTIL_MAPPING_mapper* m = data->mapper;
    // Set up while the window is open: its gesture context ends with it.
    set_up_selection(data);
    Norvik::EASYTL_description_s description{3, {83, {false, false, true}, dialog}, &tree_select_cb};
    Norvik::EASYTL_app* tree = Norvik::EASYTL_appFactory::Create(MT_ask_tree_control(dialog, kTreeItem), "", data,
                                                                 &description);
    // The mapper destroys only the tree it holds: a tree it could not take
    // is destroyed here, and the run ends with the host's error.
    int kept = 0;
    try {
        kept = m->set_dialog(tree, dialog);
    } catch (...) {
        if (tree != nullptr && m->tree() != tree) tree->Destroy();
        throw;
    }
    if (tree != nullptr && m->tree() != tree) {
        tree->Destroy();
        ERROR_raise(__FILE__, __LINE__, kept != 0 ? kept : OM_ERR_INVALID_OBJECT,
                    "reference mapping: the mapping tree could not be kept");
    }
    MT_add_dialog_accelerator(dialog, kUnreverseKey);
    MT_add_dialog_accelerator(dialog, kReverseKey);
    mtSetDialogWidth(dialog, 250);
    m->update_dialog();
    const UI_UTIL_mapping_display_data_t display = display_of(m);
    UI_UTIL_mapping_init_dir_data(&data->dir);
    UI_UTIL_mapping_create_disp_objects(m->right_part_tag(), UI_UTIL_mapping_ask_work_view(), &data->dir);
    UI_UTIL_mapping_show_direction(&data->dir, false);
    if (is_split(display)) {
        brevel::mapping::show_in_view(display.left_view, display.left_view_objects);
        brevel::mapping::show_in_view(display.right_view, display.right_view_objects);
    }

    // Initial pairs, in array order. Without set pairs (no right sets given)
    // the caller's initial pairs are kept as nodes without candidate sets, as
    // its required objects are, rather than dropped.
    // One lookup of the sets and one of the nodes serve the whole opening;
    // the nodes added on the way join the node index as the newest.
    SetLookup& sets = run_sets(m);
    brevel::mapping::NodeIndex nodes(*m);
    UI_UTIL_mapping_results_s* initial = m->initial_pairs();
    const bool without_set_pairs = m->num_set_pairs() == 0;
    for (int i = 0; i < m->initial_count() && initial; ++i) {
        const tag_t l = initial[i].left_object, r = initial[i].right_object;
        auto lp = sets.set_pair(l), rp = sets.set_pair(r);
        if (!without_set_pairs && (lp.first == nullptr || rp.second == nullptr)) continue;
        UI_UTIL_MAPPING_node* node = new_node(m, lp.first, rp.second, l, r);
        if (node == nullptr) continue;  // no left object: reported, no node
        nodes.added(node);
        double point[3] = {0, 0, 0}, direction[3];
        int reverse = 0, start_side = 0;
        if (CMCP_ask_object_pick_point(l, r, point, &reverse, &start_side) != 0) {  // one is kept
            node->set_pick_point(point);
            node->set_flip_flag(reverse == 1);
        } else if (CMCP_get_ref_direction(l, point, direction) == 0) {
            node->set_pick_point(point);
        }
        SEL_add_to_list(&data->selection, r);
    }
    // Every required object gets a node.
    std::vector<tag_t> required = set_members(m->required());
    for (tag_t object : required) {
        bool is_left = false;
        if (UI_UTIL_MAPPING_node* node = nodes.find(object)) {
            tag_t l, r;
            node->ask_objects(&l, &r);
            is_left = l == object;
        }
        if (is_left) continue;
        auto pair = sets.set_pair(object);
        nodes.added(new_node(m, pair.first, pair.second, object, NULL_TAG));
    }
    auto_map(m);
    // The automatic mapping gave nodes right objects: the index is read anew.
    const brevel::mapping::NodeIndex mapped(*m);
    tag_t marked = m->newest_node();
    for (tag_t object : required) {
        UI_UTIL_MAPPING_node* node = mapped.find(object);
        tag_t l, r = NULL_TAG;
        if (node) node->ask_objects(&l, &r);
        if (node && r == NULL_TAG) {
            marked = node->askTag();
            break;
        }
    }
    if (marked != NULL_TAG) m->set_node_selected(marked, true);
    update_direction_display(data);
    return 1;
}

UI_UTIL_mapping_status_t outcome(UI_UTIL_MAPPING_mapper* m) {
    const int required = m->ask_num_required_mappings();
    const int mapped = m->ask_num_mappings();
    const int initial = m->initial_count();
    if (m->is_mapping_done()) return UI_UTIL_MAPPING_FULLY_MAPPED;
    if (m->required() == nullptr) {
        if (mapped != 0) return mapped >= initial ? UI_UTIL_MAPPING_FULLY_MAPPED : UI_UTIL_MAPPING_PARTIALLY_MAPPED;
        return initial > 0 ? UI_UTIL_MAPPING_PARTIALLY_MAPPED : UI_UTIL_MAPPING_NOT_MAPPED;
    }
    int done = 0;
    const brevel::mapping::NodeIndex nodes(*m);
    for (tag_t object : set_members(m->required())) {
        UI_UTIL_MAPPING_node* node = nodes.find(object);
        tag_t l, r = NULL_TAG;
        if (node) node->ask_objects(&l, &r);
        if (r != NULL_TAG) ++done;
    }
    if (done == 0) return required > 0 ? UI_UTIL_MAPPING_NOT_MAPPED : UI_UTIL_MAPPING_FULLY_MAPPED;
    return done >= required ? UI_UTIL_MAPPING_FULLY_MAPPED : UI_UTIL_MAPPING_PARTIALLY_MAPPED;
}

int ok_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    data->status = outcome(data->mapper);
    data->mapper->ask_results(&data->num_results, &data->results);
    if (data->status != UI_UTIL_MAPPING_FULLY_MAPPED) {
        const char* lines[] = {"Not all entitities have been mapped"};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, "OK"};
        mtWarningDialog(nat110("Warning"), lines, 1, false, &buttons);
    }
    clear_tree(data->mapper);
    return 1;
}

int cancel_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    clear_tree(static_cast<UI_UTIL_MAPPING__data_s*>(client_data)->mapper);
    return 1;
}

// Frees the run's window resources once, whichever close callback runs.
int close_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(client_data);
    if (!data->initial_freed) {
        SM_free(data->mapper->initial_pairs());
        data->initial_freed = true;
    }
    UI_UTIL_mapping_display_direction(NULL_TAG, 0, false);
    if (data->dir.parent_object != NULL_TAG) {
        UI_UTIL_mapping_delete_disp_objects(&data->dir);
        UPDATE_do_delete_no_update();
    }
    SEL_clear_list(&data->selection);
    if (Norvik::EASYTL_app* tree = data->mapper->tree()) {
        clear_tree(data->mapper);
        tree->Destroy();
        data->mapper->set_dialog(nullptr, nullptr);
    }
    return 1;
}

// A display-filtered copy of a set (none when nothing passes), with the
// objects to show for the run collected on the way. The copy is of the
// caller's kind: a tag set keeps entities that are no object-manager
// objects, an object set holds objects only. A set the host cannot read
// ends the run with the host's code.
Norvik::OM::Set* filtered_copy(Norvik::OM::Set* set, int mode, std::vector<tag_t>& shown) {
    if (set == nullptr) return nullptr;
    std::vector<tag_t> flat = set_members(set);
    for (tag_t& t : flat)
        if (OCC_is_occurrence(t)) t = OCC_ask_prototype_of_occ(t);
    int count = 0;
    tag_t* passed = nullptr;
    SHD_check_display_objs(static_cast<int>(flat.size()), flat.data(), mode, &count, &passed);
    brevel::ScopeExit free_passed([&] { SM_free(passed); });
    if (count == 0 || passed == nullptr) return nullptr;
    Norvik::OM::Set* copy = brevel::create_set_like(set);
    brevel::ScopeExit drop_unfinished([&copy] {
        if (copy != nullptr) OM_delete_object(copy);
    });
    std::vector<tag_t> held;  // set order: a member met again stays where it is
    std::unordered_set<tag_t> seen;
    for (int i = 0; i < count; ++i) {
        if (brevel::add_set_member(copy, passed[i]) == 0 && seen.insert(passed[i]).second) held.push_back(passed[i]);
        int type = 0, subtype = 0;
        if (RM_ask_entity_type_and_subtype(passed[i], &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
            (subtype == 2 || subtype == 3) && !RM_ask_sleep_state(passed[i]) && !RM_ask_condemned_state(passed[i]))
            shown.push_back(ES_solid_ask_parent_body(passed[i]));
        if (SHD_rm_curve_type(passed[i])) shown.push_back(passed[i]);
    }
    copy_members[copy] = std::move(held);
    return std::exchange(copy, nullptr);
}

}  // namespace

void UI_UTIL_mapping_init_data(UI_UTIL_mapping_data_t* mapping_data) {
    if (mapping_data == nullptr) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "mapping_data != NULL");
        return;
    }
    const char* name = mapping_data->part_name;
    const char* title = mapping_data->part_title;
    std::memset(mapping_data, 0, sizeof *mapping_data);
    mapping_data->part_name = name;
    mapping_data->part_title = title;
    mapping_data->split_display = true;
}

void UI_UTIL_mapping_init_mapping_result(UI_UTIL_mapping_results_s* result) {
    if (result) std::memset(result, 0, sizeof *result);
}

UI_UTIL_mapping_status_t UI_UTIL_mapping_dialog(UI_UTIL_mapping_data_t* mapping_data, int* count,
                                                UI_UTIL_mapping_results_s** results, int* response) {
    const bool was_locked = lock_undo_button();
    brevel::ScopeExit unlock([&] {
        if (!was_locked) unlock_undo_button();
    });
    HELP_push_primary_context("DSN_reference_mapping");
    brevel::ScopeExit pop_help([] { HELP_pop_context(); });
    // Right objects may be picked in any part.
    brevel::SelectionScope scope(SEL_scope_across_parts);

    // Display-filtered copies replace the caller's sets for the run; the
    // caller's pointers come back on every exit.
    Norvik::OM::Set** caller_left = mapping_data->left_sets;
    Norvik::OM::Set** caller_right = mapping_data->right_sets;
    Norvik::OM::Set* caller_required = mapping_data->required_set;
    const int n = mapping_data->n_left_sets;
    std::vector<Norvik::OM::Set*> copies;
    std::vector<Norvik::OM::Set*> left_copies(std::size_t(n > 0 ? n : 0)), right_copies(left_copies.size());
    std::vector<tag_t> shown;
    bool showing = false;
    brevel::ScopeExit restore([&] {
        if (showing) SHD_display_hide_parent_curves(static_cast<int>(shown.size()), shown.data());
        copy_members.clear();
        for (Norvik::OM::Set* s : copies)
            if (s) OM_delete_object(s);
        mapping_data->left_sets = caller_left;
        mapping_data->right_sets = caller_right;
        mapping_data->required_set = caller_required;
    });
    Norvik::OM::Set* required = filtered_copy(caller_required, 0, shown);
    copies.push_back(required);
    for (int i = 0; i < n; ++i) {
        copies.push_back(left_copies[std::size_t(i)] = filtered_copy(caller_left[i], 1, shown));
        if (caller_right) copies.push_back(right_copies[std::size_t(i)] = filtered_copy(caller_right[i], 1, shown));
    }
    if (!shown.empty()) {
        SHD_display_show_parent_curves(static_cast<int>(shown.size()), shown.data());
        showing = true;
    }
    mapping_data->required_set = required;
    mapping_data->left_sets = left_copies.data();
    mapping_data->right_sets = caller_right ? right_copies.data() : nullptr;

    // The module's display record: the caller's set-up, or the left part shown
    // beside the work part for this run (and put back at the end).
    UI_UTIL_mapping_display_data_t* display = brevel::mapping::module_display();
    const bool own_display = mapping_data->display_data == nullptr;
    if (!own_display) {
        *display = *mapping_data->display_data;
    } else {
        UI_UTIL_mapping__init_display(display);
        display->left_view_objects = mapping_data->left_view_objects;
        display->right_view_objects = mapping_data->right_view_objects;
        display->split_display = mapping_data->split_display;
    }
    brevel::ScopeExit restore_display([&] {
        if (own_display) UI_UTIL_mapping_restore_work_part();
    });
    if (own_display && mapping_data->split_display)
        UI_UTIL_mapping__display_part(false, mapping_data->left_part, mapping_data->part_name,
                                      mapping_data->part_title, display);

    UI_UTIL_MAPPING__data_s data{};
    UI_UTIL_mapping_results_s* initial = *results;
    const int num_initial = *count;
    *count = 0;
    *results = nullptr;
    data.mapper = Norvik::UI_UTIL_MAPPING_mapperFactory::create_mapper(mapping_data, num_initial, initial, display);
    brevel::ScopeExit delete_mapper([&] {
        // The dialog may have failed before its window took the initial pairs.
        if (!data.initial_freed) SM_free(initial);
        if (Norvik::EASYTL_app* tree = data.mapper->tree()) {
            clear_tree(data.mapper);
            tree->Destroy();
        }
        OM_delete_object(data.mapper);
        current_nodes.reset();
        current_lookup.reset();
    });
    if (mapping_data->right_sets)
        for (int i = 0; i < n; ++i) data.mapper->add_sets(left_copies[std::size_t(i)], right_copies[std::size_t(i)]);
    UI_UTIL_mapping_status_t status = UI_UTIL_MAPPING_NOT_MAPPED;
    try {
        data.mapper->do_mapping(&data, count, results, response, &status);
    } catch (...) {
        ERROR_note(__FILE__, __LINE__, "reference mapping ended by a host exception");
        SM_free(data.results);
        throw;
    }
    return status;
}

int Norvik::UI_UTIL_MAPPING_mapper::launch_dialog(void* state) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(state);
    mtClearStatusArea();
    MT_item_s items[10];
    MT_initialize_item(&items[0]);
    items[0].kind = MT_LABEL_ITEM;
    items[0].label = "Mapping";
    MT_initialize_item(&items[kTreeItem]);
    items[kTreeItem].kind = MT_MULTI_LIST_ITEM;
    items[kTreeItem].label = "";
    mtVaAddExtendedAttributes(-2, 1, &items[kTreeItem], kTreeLayoutAttribute, kTreeLayoutValue, 0, 0);
    brevel::button_item(items[kReverseItem], "Reverse Direction", "reverse_direction", &reverse_cb, data);
    brevel::button_item(items[kDeleteItem], "Delete Node", "delete", &delete_cb, data);
    brevel::callback_item(items[4], MT_OPEN_CB_ITEM, &open_cb, data);
    brevel::callback_item(items[5], MT_CLOSE_CB_ITEM, &close_cb, data);
    brevel::callback_item(items[6], MT_ROLE25_CB_ITEM, &close_cb, data);
    brevel::callback_item(items[7], MT_ACCELERATOR_CB_ITEM, &accelerator_cb, data);
    brevel::callback_item(items[8], MT_OK_CB_ITEM, &ok_cb, data);
    brevel::callback_item(items[9], MT_CANCEL_CB_ITEM, &cancel_cb, data);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Select mapping objects then OK to accept matches", "Reference Mapping", 10, items,
                            &attributes);
}

void Norvik::UI_UTIL_MAPPING_mapper::do_mapping(void* state, int* count, UI_UTIL_mapping_results_s** results,
                                                int* response, UI_UTIL_mapping_status_t* status) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(state);
    *response = launch_dialog(state);
    *count = data->num_results;
    *results = data->results;
    *status = data->status;
}

bool Norvik::UI_UTIL_MAPPING_mapper::validate(tag_t object) {
    if (picked_in_left_view(display_of(this))) return true;
    for (UI_UTIL_MAPPING_node* node : selected_nodes(this)) {
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        tag_t left, right;
        node->ask_objects(&left, &right);
        if (ls && rs ? run_sets(this).contains(rs, object)
                     : brevel::mapping::same_kind(entity_id(object), entity_id(left)))
            return true;
    }
    return false;
}

int Norvik::UI_UTIL_MAPPING_mapper::filter_cb(tag_t* candidate, void* host_arg, void* state,
                                              QJUI_selection_s* selection) {
    auto* data = static_cast<UI_UTIL_MAPPING__data_s*>(state);
    const tag_t e = entity_id(*candidate);
    if (e != NULL_TAG && e == data->dir.head_object) return 1;
    if (e == NULL_TAG) return 0;
    UI_UTIL_mapping_display_data_t display = display_of(this);
    display.pick_view = DISPLAY_ask_tag_of_active_vseq();
    set_display_data(&display);
    std::vector<UI_UTIL_MAPPING_node*> selected = selected_nodes(this);
    if (!is_split(display) && selected.size() != 1) return 0;
    if (!validate(*candidate)) return 0;

    UI_UTIL_mapping_filter_data_t filter{};
    bool raise_mapped = false;
    for (UI_UTIL_MAPPING_node* node : selected) {
        Norvik::OM::Set *ls, *rs;
        node->ask_sets(&ls, &rs);
        if (!run_sets(this).contains(rs, e)) continue;
        node->ask_objects(&filter.left_object, &filter.right_object);
        filter.found = true;
        raise_mapped = filter.right_object != NULL_TAG;
        break;
    }
    if (!filter.found && selected.size() == 1) {
        selected[0]->ask_objects(&filter.left_object, &filter.right_object);
        filter.found = true;
    }
    auto** functions = static_cast<void**>(ext_functions);
    if (functions == nullptr || functions[0] == nullptr) return filter.found;

    // The rest of the record is the external filter's only: the filter runs
    // for every candidate under the cursor, so the nodes are counted (one
    // walk) only when a caller's filter reads them.
    const std::vector<UI_UTIL_MAPPING_node*> nodes = walk();
    filter.num_nodes = static_cast<int>(nodes.size());
    filter.num_mapped = brevel::mapping::count_mapped(nodes) + (raise_mapped ? 1 : 0);
    filter.n_sets = num_set_pairs();
    // The external filter gets copies of the pair arrays, valid for its call.
    std::vector<Norvik::OM::Set*> lefts, rights;
    for (int i = 0; i < filter.n_sets; ++i) lefts.push_back(left_set_at(i)), rights.push_back(right_set_at(i));
    filter.left_sets = lefts.data();
    filter.right_sets = rights.data();
    filter.picked_in_right_view = is_split(display) && display.pick_view != display.left_view;
    auto** appl_data = static_cast<void**>(ext_appl_data);
    auto external = reinterpret_cast<UI_UTIL_mapping_ext_filter_t>(functions[0]);
    return external(candidate, host_arg, selection, &filter, appl_data ? appl_data[0] : nullptr) != 0;
}
