// What the weight management tests share: a work part with components
// whose weight a calculation finds, a weight record to report, and the
// listing and spreadsheet as the user reads them.
#pragma once

#include <string>
#include <vector>

#include "hxentity/masspr.h"
#include "hxmessages/listing.h"
#include "hxpartdoc/part_tree.h"
#include "hxspreadsheet/xs.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

class WeightTest : public HostTest {
protected:
    // A component of `parent` showing a new part `name`; answers its occurrence.
    static tag_t component(tag_t parent, const std::string& name) {
        const tag_t child = hx::part::create_part(name);
        hx::part::Component c;
        c.name = name;
        tag_t instance = NULL_TAG;
        hx::part::add_component(parent, child, c, &instance);
        return hx::part::occurrence_of_instance(instance, parent, NULL_TAG);
    }
    // A calculated record in gram-millimetre with every quantity known.
    static MASSPR_props_s weight(double mass) {
        MASSPR_props_s p = hx::weight::empty_props();
        p.cache_state = MASSPR_cache_calculated;
        p.accuracy = 0.99;
        p.density = 0.0078;
        p.area = 100;
        p.volume = mass / 0.0078;
        p.mass = mass;
        return p;
    }
    static std::vector<std::string> listing() { return hx::listing::lines(); }
    static bool listed(const std::string& line) {
        for (const std::string& l : hx::listing::lines())
            if (l == line) return true;
        return false;
    }
    static std::string cell(int sheet, int row, int column) {
        const hx::xs::Cell* c = hx::xs::cell(sheet, row, column);
        return c ? c->text : "";
    }
};
