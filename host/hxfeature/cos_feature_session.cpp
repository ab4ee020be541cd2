// Session lines of curve-on-surface features: a feature made of curves on
// surfaces (made with `curve NAME on FACE U V...`) and what its curve list
// holds.
//
//   curve trace on top 0.2 0.5 0.8 0.5
//   curve loop on top 0.2 0.2 0.5 0.8 0.8 0.2
//   cos-feature drawn trace loop
//   expect cos-curves drawn trace loop
#include <string>
#include <vector>

#include "hxfeature/cos_feature.h"
#include "standin/session.h"

namespace hx::session {
namespace {

std::vector<tag_t> curve_words(const Replay& replay, const Line& line) {
    std::vector<tag_t> curves;
    for (std::size_t i = 1; i < line.arg_count(); ++i) curves.push_back(static_cast<tag_t>(tag_word(replay, line.arg(i))));
    return curves;
}

const KeywordRegistrar cos_feature_kw{{
    "cos-feature", "cos-feature NAME CURVE...", 2, 1000,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const std::vector<tag_t> curves = curve_words(replay, line);
        tag_t feature = NULL_TAG;
        int error = 0;
        COS_create_frec(static_cast<int>(curves.size()), curves.data(), &feature, &error);
        if (feature == NULL_TAG) throw SessionError("no curve-on-surface feature: error " + std::to_string(error));
        replay.bind(line.arg(0), "feature", feature);
    },
}};

const ExpectationRegistrar cos_curves_kind{{
    "cos-curves", "cos-curves FEATURE [CURVE...]", 1, 1000,
    [](Replay& replay, const Line& line) -> std::string {
        const auto feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        const std::vector<tag_t> found = hx::cos_feature::curves_of(feature);
        if (found == curve_words(replay, line)) return "";
        std::string text = line.arg(0) + " lists";
        if (found.empty()) text += " no curve";
        for (tag_t c : found) text += " " + std::to_string(c);
        return text;
    },
    {"COS_create_frec", "OM_replace_tag_elems"},
}};

}  // namespace
}  // namespace hx::session
