// Builds a rule-language feature with its knowledge instance in a few lines:
//   RuleFeature f(part, "bracket", {body});
//   f.rule("%edit_dialog", 7);
//   f.parameters(13);                        // "p1" = 1 ... "p13" = 13
// The feature is made without a mark, like the rest of a fixture part.
#pragma once

#include <string>
#include <vector>

#include "hxfeature/parms_classes.h"
#include "hxknowledge/knowledge.h"
#include "support/model_builder.h"

struct RuleFeature {
    tag_t tag;
    Norvik::FEATURE_RECORD* frec;
    Norvik::IM::Instance* instance;

    RuleFeature(FixturePart& part, const std::string& name, std::vector<tag_t> bodies = {})
        : tag(part.feature(Norvik::ZV_feature_parmsClassId, name, std::move(bodies))),
          frec(hx::feature::record(tag)),
          instance(hx::knowledge::make_instance(name, tag)) {}

    RuleFeature& rule(const std::string& name, int value) {
        hx::knowledge::set_rule(instance, name, value);
        return *this;
    }
    RuleFeature& rule(const std::string& name, std::vector<hx::knowledge::Element> elements) {
        hx::knowledge::set_rule(instance, name, std::move(elements));
        return *this;
    }
    // Editable parameters "p1".."pn" with the values 1..n.
    RuleFeature& parameters(int count) {
        for (int i = 1; i <= count; ++i) hx::knowledge::add_parameter(instance, "p" + std::to_string(i), i);
        return *this;
    }
};
