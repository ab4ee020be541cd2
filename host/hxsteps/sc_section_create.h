// A section made whole from rules the caller sorted its objects into (the
// edges, the curves, the curves of features), as a command does that turns
// a string kept without a section into one: the section-data record is
// initialised, filled, and the host makes the section from it with a seed,
// its tolerances and the direction the string starts in.
#pragma once

#include "hxcore/types.h"
#include "hxsteps/sc_collector.h"

// Rule types of a section-data entry.
inline constexpr int SC_SECTION_RULE_EDGES = 0;            // edges of bodies
inline constexpr int SC_SECTION_RULE_CURVES = 20;          // curves
inline constexpr int SC_SECTION_RULE_FEATURE_CURVES = 21;  // the curves of features, each feature once

inline constexpr int SC_ERR_BAD_SECTION_DATA = 1610005;  // no record, no entry, an empty entry or a missing argument

// One entry: its rule type and its objects (the caller's array).
struct SC_section_rule_data_s {
    int type;  // SC_SECTION_RULE_*
    int n_objects;
    const tag_t* objects;
};

// The section-data record: its entries (the caller's array).
struct SC_section_data_s {
    int n_rules;
    SC_section_rule_data_s* rules;
};

// Clears the record: no entries. Null does nothing.
void SC_init_section_data(SC_section_data_s* data);

// A new section, in the seed's part, of the entries' objects: an edge entry
// takes live edges, a curve entry live curves, a feature-curve entry live
// features whose curves the host made (curve on surface, divide); each
// curve or edge becomes one rule. The seed, a curve or edge of the entries,
// is the section's first rule; the section runs along `start_tangent` from
// `start_point` (it is reversed when the tangent points against the seed).
// Tolerances as SC_sectionFactory::object. 0 and *section the new section
// (undoable). Bad input makes nothing and leaves *section null:
// SC_ERR_BAD_SECTION_DATA (a null record, section, point or tangent, no
// entry, an entry without objects), SC_ERR_BAD_RULE (an unknown rule type),
// SC_ERR_BAD_SEED (an object its entry cannot take, a deleted one, a seed
// that is none of the entries' curves and edges).
int SC_create_section(const SC_section_data_s* data, tag_t seed, double distance_tolerance, double chaining_tolerance,
                      double angle_tolerance, const double start_point[3], const double start_tangent[3],
                      SC_section** section);
