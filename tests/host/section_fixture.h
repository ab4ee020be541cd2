// What the section tests make and read: a straight line of the part through
// two points, and a section's entities in chain order with their senses.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_section_query.h"

namespace section_fixture {

using Point = std::array<double, 3>;

inline tag_t line(tag_t part, const Point& from, const Point& to) {
    const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(c, {from, to});
    return c;
}

inline std::vector<std::pair<tag_t, int>> listed(SC_section* section) {
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    EXPECT_EQ(SC_section_ask_entities(section, &n, &entities, &senses), 0);
    std::vector<std::pair<tag_t, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(entities[i], senses[i]);
    SM_free(entities);
    SM_free(senses);
    return out;
}

}  // namespace section_fixture
