// Builds a fixture part in a few lines:
//   FixturePart part("plate");
//   tag_t sheet = part.sheet(4);             // a sheet body with four faces
//   tag_t flip = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet});
//   part.expression("width", "20");
//   tag_t mesh = part.facet(hx::facet::grid(3, 3));  // a facet body
// The part becomes the work part. Everything is made without a mark, so it
// is part of the model the test starts from.
#pragma once

#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

class FixturePart {
public:
    explicit FixturePart(const std::string& name, int units = PART_UNITS_MM)
        : tag_(hx::part::create_part(name, units)) {
        hx::part::set_work_part(tag_);
    }
    tag_t tag() const { return tag_; }
    tag_t sheet(int faces) { return hx::entity::create_body(tag_, true, faces); }
    tag_t solid(int faces) { return hx::entity::create_body(tag_, false, faces); }
    tag_t feature(Norvik::OM::ClassId class_id, const std::string& name, std::vector<tag_t> bodies = {}) {
        return hx::feature::create_feature(tag_, {class_id, name, std::move(bodies)});
    }
    // A stand-alone facet body of the mesh (model units): part.facet(hx::facet::tetra()).
    tag_t facet(const hx::facet::MeshSpec& mesh) {
        tag_t body = NULL_TAG;
        hx::facet::create_body(tag_, FACET_SUBTYPE_BODY, mesh, &body);
        return body;
    }
    tag_t expression(const std::string& name, const std::string& formula) {
        return hx::exp::create(tag_, name, formula);
    }

private:
    tag_t tag_;
};
