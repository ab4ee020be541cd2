// What the blend benchmarks share: a body of two walls of faces in a work
// part, and the callback a dialog item was given for a reason.
#pragma once

#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"

namespace brevel::bench {

struct TwoWalls {
    tag_t part = NULL_TAG;
    std::vector<tag_t> first, second;
};

// A work part holding one block body of 2 x `per_wall` faces, split into
// two walls of `per_wall` faces each.
inline TwoWalls two_walls(const std::string& part_name, int per_wall) {
    TwoWalls walls;
    walls.part = hx::part::create_part(part_name);
    hx::part::set_work_part(walls.part);
    const tag_t body = hx::entity::create_body(walls.part, false, 2 * per_wall);
    hx::feature::create_feature(walls.part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    const std::vector<tag_t>& faces = hx::entity::find(body)->faces;
    walls.first.assign(faces.begin(), faces.begin() + per_wall);
    walls.second.assign(faces.begin() + per_wall, faces.end());
    return walls;
}

// The callback an item was given for a reason; none when it has none.
inline MT_item_callback_s callback_of(const MT_item_s& item, int reason) {
    for (int i = 0; i < item.callback_count; ++i)
        if (item.callbacks[i].reason == reason) return item.callbacks[i];
    return {};
}

}  // namespace brevel::bench
