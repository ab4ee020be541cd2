// Sections filled from collectors rather than from picks: a sorted collector
// of rules, a chain use of it, and the use added to a section builder; and
// the section builder a stored profile was built from.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxsteps/sc_collector.h"

// A collector of the part whose members keep the order of the rules (the
// tolerance is recorded). Null (nothing made) for a bad rule or no rule.
struct SC_sorted_collectorFactory {
    static SC_collector* from_rules(tag_t part, int n_rules, const SC_rule_s* rules, double tolerance);
};

// A use of a collector by a section: its members chained end to end.
struct SC_collector_use {
    tag_t collector;
    double tolerance;
    int flag;
    double section_tolerance;
};
struct SC_collector_useFactory {
    // A new use (host allocator) of the live collector; null for none.
    static SC_collector_use* chain_use(tag_t collector, double tolerance, int flag, double section_tolerance);
};
// The section takes the use: a single rule per member of its collector,
// after the rules it has (undoable); the use is freed and the collector,
// whose members the section now holds, deleted. 0, or SC_ERR_NOT_A_COLLECTOR
// for no live section or collector (the use is freed all the same, as it is
// when the call raises).
int SC_section_add_collector_use(SC_section* section, SC_collector_use* use);

// The start point of the section's string and its direction there (unit);
// 0, or SC_ERR_NOT_A_COLLECTOR for no live section or one without geometry.
int SC_section_ask_start(SC_section* section, double point[3], double direction[3]);

// The section builder a stored profile was built from
// (CMP_build_cm_profile_from_section_builder), null when it was built
// otherwise or the builder is gone.
SC_section* CMP_ask_section_builder_of_profile(const CM_profile* profile);
