// Queries the host answers about the parameters of particular feature types
// (hole packages and series, smart-collector tests). Each answers what the
// test programmed, or 0; the series' child features are kept per parameters
// object by the stand-in.
#pragma once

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

namespace hx::hole {
void set_series_children(Norvik::FEATURE_PARMS* orchestrator, std::vector<tag_t> children);
}  // namespace hx::hole

// The hole package's own information listing for the inquire option word.
void HOLE_PACKAGE_list_information(Norvik::FEATURE_PARMS* parms, unsigned option);
