// The stand-in's answers for the queries of hxassemblyref/occ.h: recorded calls.
#include "hxassemblyref/occ.h"

#include "standin/host_call.h"

logical OCC_is_occurrence(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical OCC_is_entity_occurrence(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t OCC_ask_prototype_of_occ(tag_t occurrence) { return hx::recorded<tag_t>(__func__, occurrence); }
tag_t OCC_ask_root_of_occ_part(tag_t occ_part) { return hx::recorded<tag_t>(__func__, occ_part); }

int ASSY_remove_component(tag_t component) { return hx::recorded<int>(__func__, component); }
