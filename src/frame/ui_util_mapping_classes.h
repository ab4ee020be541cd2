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

namespace Norvik {


BREVEL_API extern Norvik::OM::ClassId UI_UTIL_MAPPING_nodeClassId;
BREVEL_API extern Norvik::OM::ClassId UI_UTIL_MAPPING_mapperClassId;

class BREVEL_API UI_UTIL_MAPPING_node : public Norvik::OM::TaggedObject {
    BREVEL_PERSISTENT_CLASS(UI_UTIL_MAPPING_node)

public:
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
