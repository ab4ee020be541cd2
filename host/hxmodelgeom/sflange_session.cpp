// The expectation on what the host keeps of a silhouette flange feature:
//   expect sflange f1 type 1
//   expect sflange f1 base-curve c1
//   expect sflange f1 base-faces face1 face2
//   expect sflange f1 trimmed 0
//   expect sflange f1 reads 4
//   expect sflange f1 none
// `reads` is what SFLANGE_populate_parms answers for the feature as an
// edit reads it (0, or its error); `none`: the feature keeps no flange
// data (it was undone, or never had any). The values are set with
// `feature-data FEATURE sflange ...` (feature_data_session.cpp).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodelgeom/sflange.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace hx::session {
namespace {

std::string points_text(const std::vector<std::array<double, 3>>& points) {
    std::string text;
    for (const auto& p : points) text += (text.empty() ? "" : " ") + hx::real_text(p[0]) + "," + hx::real_text(p[1]) + "," + hx::real_text(p[2]);
    return text.empty() ? "no points" : text;
}

// The flange's kept value named by the line, as a text the report shows,
// and whether it is what the line states.
std::string check_kept(const Replay& replay, const Line& line, tag_t feature) {
    const std::string& attr = line.arg(1);
    if (attr == "reads") {
        SFLANGE_data_t* data = nullptr;
        int error = 0;
        SFLANGE_populate_parms(hx::feature::record(feature), 1, &data, &error);
        SFLANGE_init_api_data(1, &data);
        return error == line.integer(2) ? "" : "reads with error " + std::to_string(error);
    }
    const std::optional<hx::sflange::Kept> kept = hx::sflange::kept(feature);
    if (attr == "none") return kept ? "the feature keeps flange data of type " + std::to_string(kept->type) : "";
    if (!kept) return "the feature keeps no flange data";
    if (attr == "type")
        return kept->type == line.integer(2) ? "" : "type " + std::to_string(kept->type);
    if (attr == "trimmed")
        return (kept->trimmed ? 1 : 0) == line.integer(2) ? "" : std::string("trimmed ") + (kept->trimmed ? "1" : "0");
    if (attr == "base-curve") {
        double start[3], end[3];
        if (em20(tag_word(replay, line.arg(2)), start, end) != 0) throw SessionError("\"" + line.arg(2) + "\" is no curve");
        const std::vector<std::array<double, 3>> wanted{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}};
        return kept->base_curve == wanted ? "" : "base curve through " + points_text(kept->base_curve);
    }
    // base-faces: the faces in order, by their host tags.
    std::vector<tag_t> wanted;
    for (std::size_t i = 2; i < line.arg_count(); ++i) {
        const hx::entity::Entity* face = hx::entity::find(tag_word(replay, line.arg(i)));
        if (face == nullptr) throw SessionError("\"" + line.arg(i) + "\" is no face");
        wanted.push_back(face->kernel);
    }
    if (kept->base_faces == wanted) return "";
    std::string found = "base faces";
    for (tag_t kernel : kept->base_faces) found += " " + std::to_string(hx::entity::host_of_kernel(kernel));
    return found;
}

const ExpectationRegistrar sflange_kind{{
    "sflange", "sflange FEATURE type|base-curve|base-faces|trimmed|reads|none VALUE...", 2, 258,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        return check_kept(replay, line, feature);
    },
    {"SFLANGE_populate_parms", "SFLANGE_create_frec"},
    [](const Line& line) {
        const std::string& attr = line.arg(1);
        const std::size_t values = line.arg_count() - 2;
        if (attr == "none") {
            if (values != 0) throw SessionError("\"none\" takes no value");
        } else if (attr == "type" || attr == "trimmed" || attr == "reads") {
            if (values != 1) throw SessionError("\"" + attr + "\" takes one number");
            line.integer(2);
        } else if (attr == "base-curve") {
            if (values != 1) throw SessionError("\"base-curve\" takes one curve");
        } else if (attr == "base-faces") {
            if (values == 0) throw SessionError("\"base-faces\" takes one face or more");
        } else {
            throw SessionError("expected type, base-curve, base-faces, trimmed, reads or none, got \"" + attr + "\"");
        }
    },
}};

}  // namespace
}  // namespace hx::session
