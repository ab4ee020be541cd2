// The part model's tables, shared by the stand-in's part, occurrence-tree and
// part-file services (not a host header: the library never includes it).
#pragma once

#include "hxpartdoc/part.h"
#include "standin/model_table.h"

namespace hx::part::detail {

struct Context {
    tag_t work_part = NULL_TAG;
    tag_t displayed_part = NULL_TAG;
    tag_t work_occ = NULL_TAG;
};

struct PartState {
    hx::model::LoggedTable<PartRecord> parts;
    hx::model::LoggedTable<Instance> instances;
    hx::model::LoggedTable<Occurrence> occurrences;
    hx::model::LoggedTable<Context> context;  // one row, key 1
};

PartState& state();

}  // namespace hx::part::detail
