// Persistent classes of the reference-mapping dialog: the mapper and the
// nodes of its tree.
//
// Declarations only: the members are the persistent attributes in descriptor
// order (the order of the registration table); the behaviour of each class
// arrives with the command that owns it.
#pragma once

#include <cstdint>

#include "frame/persistent_class.h"
#include "hxcore/om_set.h"
#include "frame/ui_util_mapping.h"

#include <unordered_map>
#include <vector>

namespace Norvik {


BREVEL_API extern Norvik::OM::ClassId UI_UTIL_MAPPING_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_UTIL_MAPPING_mapperClassId;

class EASYTL_app;

class BREVEL_API UI_UTIL_MAPPING_node : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(UI_UTIL_MAPPING_node)

public:
    // Fills a new node; adds its row to `tree` when one is given.
    void init_create_node(EASYTL_app* tree, Norvik::OM::Set* left, Norvik::OM::Set* right, tag_t left_object,
                          tag_t right_object);
    virtual void ask_sets(Norvik::OM::Set** left, Norvik::OM::Set** right) const;
    virtual void set_left_object(tag_t object);
    virtual void set_right_object(tag_t object);  // 0 clears the mapping
    virtual void set_right_set(Norvik::OM::Set* set);
    virtual void ask_objects(tag_t* left, tag_t* right) const;
    // Row text and icon by the node's state.
    virtual void update_name(EASYTL_app* tree) const;
    virtual void ask_pick_point(double point[3]) const;
    virtual void set_pick_point(const double point[3]);
    virtual bool ask_flip_flag() const;
    virtual void set_flip_flag(bool flip);

    static Norvik::OM::AttributeId directionAttId;
    static Norvik::OM::AttributeId pick_pointAttId;
    static Norvik::OM::AttributeId left_setAttId;
    static Norvik::OM::AttributeId right_setAttId;
    static Norvik::OM::AttributeId left_objectAttId;
    static Norvik::OM::AttributeId right_objectAttId;
    static Norvik::OM::AttributeId flip_flagAttId;

protected:
    double direction[3];
    double pick_point[3];
    Norvik::OM::Set* left_set;
    Norvik::OM::Set* right_set;
    tag_t left_object;
    tag_t right_object;
    bool flip_flag;
};

class BREVEL_API UI_UTIL_MAPPING_mapper : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(UI_UTIL_MAPPING_mapper)
    BREVEL_DESTROY_CHAIN

public:
    void init_create_mapper(UI_UTIL_mapping_data_t* data, int num_initial, UI_UTIL_mapping_results_s* initial,
                            UI_UTIL_mapping_display_data_t* display);
    virtual void add_sets(Norvik::OM::Set* left, Norvik::OM::Set* right);
    virtual int ask_num_required_mappings() const;
    virtual int ask_num_mappings() const;
    virtual void ask_display_data(UI_UTIL_mapping_display_data_t* out) const;
    virtual void set_display_data(const UI_UTIL_mapping_display_data_t* in);
    virtual int ask_auto_mapping_option() const;
    virtual void set_auto_mapping_option(int option);
    virtual void ask_scope_options(bool* by_usage, bool* by_users, bool* required_set) const;
    virtual void set_scope_option_by_usage(bool value);
    virtual void set_scope_option_by_user(bool value);
    virtual void set_scope_option_by_required_set(bool value);
    virtual void set_node_selected(tag_t node, bool selected);
    virtual int launch_dialog(void* state);
    virtual void update_dialog();
    virtual void clear_tree();
    virtual void do_mapping(void* state, int* count, UI_UTIL_mapping_results_s** results, int* response,
                            UI_UTIL_mapping_status_t* status);
    // Whether the selected rows (or a pick in the left view) accept the object.
    virtual bool validate(tag_t object);
    virtual bool is_mapping_done() const;
    // The dialog's selection filter: non-zero accepts the candidate.
    virtual int filter_cb(tag_t* candidate, void* host_arg, void* state, QJUI_selection_s* selection);
    virtual void ask_results(int* count, UI_UTIL_mapping_results_s** results) const;
    virtual tag_t add_node(Norvik::OM::Set* left, Norvik::OM::Set* right, tag_t left_object, tag_t right_object);
    virtual void delete_node(tag_t node);
    virtual bool find_node(tag_t tag, UI_UTIL_MAPPING_node** node) const;

    // Not operations of the class: readers the dialog uses.
    EASYTL_app* tree() const { return static_cast<EASYTL_app*>(tree_app); }
    DLG_cb_data_s* dialog() const { return static_cast<DLG_cb_data_s*>(dialog_data); }
    tag_t newest_node() const { return last_node; }
    tag_t right_part_tag() const { return right_part; }
    Norvik::OM::Set* required() const { return required_set; }
    int num_set_pairs() const { return left_sets.length; }
    Norvik::OM::Set* left_set_at(int i) const { return static_cast<Norvik::OM::Set**>(left_sets.elements)[i]; }
    Norvik::OM::Set* right_set_at(int i) const { return static_cast<Norvik::OM::Set**>(right_sets.elements)[i]; }
    int initial_count() const { return num_initial_mappings; }
    UI_UTIL_mapping_results_s* initial_pairs() const { return static_cast<UI_UTIL_mapping_results_s*>(initial_mapping); }
    // Keeps the open window's tree and dialog: 0, or the first host code (both are written).
    int set_dialog(EASYTL_app* tree, DLG_cb_data_s* dialog);
    // The nodes newest first: from last_node along the tree's rows before it.
    std::vector<UI_UTIL_MAPPING_node*> walk() const;
    // One step of that walk: the row before `row` (0 after the oldest).
    tag_t row_before(tag_t row) const;

    static Norvik::OM::AttributeId left_setsAttId;
    static Norvik::OM::AttributeId right_setsAttId;
    static Norvik::OM::AttributeId required_setAttId;
    static Norvik::OM::AttributeId set_to_mapAttId;
    static Norvik::OM::AttributeId tree_appAttId;
    static Norvik::OM::AttributeId dialog_dataAttId;
    static Norvik::OM::AttributeId ext_functionsAttId;
    static Norvik::OM::AttributeId ext_appl_dataAttId;
    static Norvik::OM::AttributeId ext_filter_cb_fnAttId;
    static Norvik::OM::AttributeId ext_filter_appl_dataAttId;
    static Norvik::OM::AttributeId display_dataAttId;
    static Norvik::OM::AttributeId resultsAttId;
    static Norvik::OM::AttributeId initial_mappingAttId;
    static Norvik::OM::AttributeId left_partAttId;
    static Norvik::OM::AttributeId right_partAttId;
    static Norvik::OM::AttributeId auto_mapping_optionAttId;
    static Norvik::OM::AttributeId last_nodeAttId;
    static Norvik::OM::AttributeId num_initial_mappingsAttId;
    static Norvik::OM::AttributeId scope_option_by_usageAttId;
    static Norvik::OM::AttributeId scope_option_by_usersAttId;
    static Norvik::OM::AttributeId scope_option_required_setAttId;

protected:
    Norvik::OM::VariableArray left_sets;
    Norvik::OM::VariableArray right_sets;
    Norvik::OM::Set* required_set;
    Norvik::OM::VariableArray set_to_map;
    void* tree_app;
    void* dialog_data;
    void* ext_functions;
    void* ext_appl_data;
    void* ext_filter_cb_fn;
    void* ext_filter_appl_data;
    void* display_data;
    Norvik::OM::VariableArray results;
    void* initial_mapping;
    tag_t left_part;
    tag_t right_part;
    std::int32_t auto_mapping_option;
    tag_t last_node;
    std::int32_t num_initial_mappings;
    bool scope_option_by_usage;
    bool scope_option_by_users;
    bool scope_option_required_set;
};

}  // namespace Norvik

namespace brevel::mapping {

// How many of the nodes are mapped to an object other than their left object.
int count_mapped(const std::vector<Norvik::UI_UTIL_MAPPING_node*>& nodes);

// The nodes by their own tag, left object and right object, newest first
// winning as in the mapper's find_node, built with one walk: a pass over many
// objects asks it instead of walking the tree per object. It stays true while
// the pass only adds nodes (`added`); a pass that changes right objects or
// deletes nodes builds a new one.
class NodeIndex {
public:
    explicit NodeIndex(const Norvik::UI_UTIL_MAPPING_mapper& mapper);
    // What find_node answers for the tag (an occurrence is read as its prototype).
    Norvik::UI_UTIL_MAPPING_node* find(tag_t tag) const;
    // A node just added: it is the newest, so it answers first.
    void added(Norvik::UI_UTIL_MAPPING_node* node);

private:
    std::unordered_map<tag_t, Norvik::UI_UTIL_MAPPING_node*> by_tag_;
};

}  // namespace brevel::mapping
