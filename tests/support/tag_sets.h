// What a tag set holds, in set order, for checks on sets a service filled.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"

inline std::vector<tag_t> tag_set_members(Norvik::OM::Set* set) {
    int count = 0;
    tag_t* members = nullptr;
    EXPECT_EQ(OM_flatten_tag_set(set, &count, &members), 0);
    std::vector<tag_t> out(members, members + count);
    SM_free(members);
    return out;
}
