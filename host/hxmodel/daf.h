// Data-access features: features that carry data translated from another
// system. Their parameters object answers one record of what was
// translated (DAF_ask_data), which the caller frees with DAF_free_data.
// Texts and arrays of the record come from the host allocator; a text that
// may be absent is null then.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxfeature/frec.h"

struct DAF_name_value_s {
    char* name;
    char* value;
};

struct DAF_attribute_s {
    char* name;
    char* value;
    char* kind;
};

struct DAF_sub_object_s {
    char* id;
    char* type;
    int n_parameters;
    DAF_name_value_s* parameters;
    int n_attributes;
    DAF_attribute_s* attributes;
    tag_t object;
};

struct DAF_topology_object_s {
    char* id;
    char* type;
    char* target_feature;  // or null
    int n_points;
    double (*points)[3];
};

struct DAF_constraint_s {
    char* type;  // each text may be null
    char* dimension_type;
    char* value;
    char* reference1;
    char* reference2;
    char* reference3;
};

struct DAF_constraint_set_s {
    char* id;
    char* plane;  // or null
    double distance_tolerance;
    int n_constraints;
    DAF_constraint_s* constraints;
};

struct DAF_parms_data_s {
    char* source_name;
    char* source_type;
    char* target_feature;  // or null
    char* tool_feature;    // or null
    int status;            // 1 failed, 2 unattempted, 3 unsupported, 4 recover brep used
    double tolerance;
    double* transform;     // null, or 16 values row by row
    int n_brefs;
    tag_t* brefs;
    int n_parameters;
    DAF_name_value_s* parameters;
    int n_attributes;
    DAF_attribute_s* attributes;
    int n_sub_objects;
    DAF_sub_object_s* sub_objects;
    int n_topology_objects;
    DAF_topology_object_s* topology_objects;
    int n_constraint_sets;
    DAF_constraint_set_s* constraint_sets;
};

inline constexpr int DAF_ERR_NO_DATA = 1130101;    // the feature carries no translated data
inline constexpr int DAF_ERR_NO_MEMORY = 1130102;  // the record could not be allocated

// The translated data of a data-access feature: 0, or DAF_ERR_NO_DATA or
// DAF_ERR_NO_MEMORY (*data null).
int DAF_ask_data(FEATURE_RECORD_p_t frec, DAF_parms_data_s** data);
void DAF_free_data(DAF_parms_data_s* data);

namespace hx::daf {

// What a test gives a data-access feature, in plain values.
struct NameValue {
    std::string name, value;
};
struct Attribute {
    std::string name, value, kind;
};
struct SubObject {
    std::string id, type;
    std::vector<NameValue> parameters;
    std::vector<Attribute> attributes;
    tag_t object = NULL_TAG;
};
struct TopologyObject {
    std::string id, type;
    std::optional<std::string> target_feature;
    std::vector<std::array<double, 3>> points;
};
struct Constraint {
    std::optional<std::string> type, dimension_type, value, reference1, reference2, reference3;
};
struct ConstraintSet {
    std::string id;
    std::optional<std::string> plane;
    double distance_tolerance = 0;
    std::vector<Constraint> constraints;
};
struct Data {
    std::string source_name, source_type;
    std::optional<std::string> target_feature, tool_feature;
    int status = 0;
    double tolerance = 0;
    std::optional<std::array<double, 16>> transform;
    std::vector<tag_t> brefs;
    std::vector<NameValue> parameters;
    std::vector<Attribute> attributes;
    std::vector<SubObject> sub_objects;
    std::vector<TopologyObject> topology_objects;
    std::vector<ConstraintSet> constraint_sets;
};

void set_data(tag_t feature, Data data);
// The data a feature was given, null when it has none.
const Data* find(tag_t feature);

}  // namespace hx::daf
