// Queries the host answers about the parameters of particular feature types
// (hole packages and series, smart-collector tests). Each answers what the
// test programmed, or 0; the series' child features are kept per parameters
// object by the stand-in.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/frec.h"

// Smart-collector test features: 1 section, 2 collector, 3 hybrid test.
int SMART_COLLECTOR_ask_test_kind(Norvik::FEATURE_PARMS* parms);

// Hole packages: the hole form (1 screw clearance, 2 threaded, 4 hole
// series, 5 drill size).
int HOLE_PACKAGE_ask_hole_form(Norvik::FEATURE_PARMS* parms);
// Table checks of a hole package: non-zero when the hole's table entry no
// longer allows the edit.
int HolePackageAskDrillSizeTableValid(Norvik::FEATURE_PARMS* parms);
int HolePackageAskScrewTableValid(Norvik::FEATURE_PARMS* parms);
int HolePackageAskThreadTableValid(Norvik::FEATURE_PARMS* parms);

// The child features of a hole series' orchestrator: their count, and an
// allocated array of their tags (SM_free), null for none.
int HOLE_ORCHESTRATOR_ask_child_features(Norvik::FEATURE_PARMS* parms, tag_t** children);
// Loads the part when it is not; 0 when it is loaded.
int EnsurePartLoaded(tag_t part);

// The hole's direction option is something other than Along Vector.
logical HOLE_PACKAGE_ask_direction_not_along_vector(Norvik::FEATURE_PARMS* parms);
// The link flag of the hole's point section.
logical HOLE_PACKAGE_ask_point_section_linked(Norvik::FEATURE_PARMS* parms);
// Linked hole packages: the series' orchestrator in the defining part, the
// assembly-context transform, and the cached link data's source state (1:
// source information held) with its first source part name (host-owned).
tag_t LINKED_HOLE_ask_parent_feature(Norvik::FEATURE_PARMS* parms);
tag_t LINKED_HOLE_ask_xform(Norvik::FEATURE_PARMS* parms);
int LINKED_HOLE_ask_link_source(Norvik::FEATURE_PARMS* parms, const char** first_part_name);

namespace hx::hole {
void set_series_children(Norvik::FEATURE_PARMS* orchestrator, std::vector<tag_t> children);
void set_link_source(Norvik::FEATURE_PARMS* linked, int state, std::string first_part_name);
}  // namespace hx::hole

// The hole package's own information listing for the inquire option word.
void HOLE_PACKAGE_list_information(Norvik::FEATURE_PARMS* parms, unsigned option);

// Modify-surface features: the modify-surface type (1 to 7; the type of
// the record the feature keeps, 0 for none, unless programmed), the face
// reference of the parent face, and the type of the match-edge parameters
// (3: edge symmetry).
int MODIFYSRF_ask_type(Norvik::FEATURE_PARMS* parms);
tag_t MODIFYSRF_ask_parent_fref(Norvik::FEATURE_PARMS* parms);
int MODIFYSRF_ask_match_edge_type(Norvik::FEATURE_PARMS* parms);
// Edge-symmetry features: the face reference of the face to edit.
tag_t EDGE_SYMMETRY_ask_face_to_edit(Norvik::FEATURE_PARMS* parms);
// Associative basic curves: the tag of the object the parameters define, 0 for none.
tag_t ABC_ask_defined_object(Norvik::FEATURE_PARMS* parms);
// Point features: their point tags, an allocated array (SM_free); the count.
int POINTS_ask_points(Norvik::FEATURE_PARMS* parms, tag_t** points);

namespace hx::points {
void set_points(Norvik::FEATURE_PARMS* parms, std::vector<tag_t> points);
}  // namespace hx::points
