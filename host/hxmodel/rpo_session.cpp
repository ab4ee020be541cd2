// Session keyword of the expressions that drive a feature, as the feature
// method interface lists them (FMI_invoke_ask_exps) with their labels:
//   feature-parameters block1 "Length" len "Width" wid
// Each expression is a name an `expression` line bound.
#include "hxmodel/rpo.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar feature_parameters_kw{{
    "feature-parameters", "feature-parameters FEATURE \"LABEL\" EXPRESSION [\"LABEL\" EXPRESSION]...", 3, 41,
    [](Replay& replay, const Line& line) {
        const auto feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        std::vector<hx::rpo::LabelledExp> expressions;
        for (std::size_t i = 1; i + 1 < line.arg_count(); i += 2)
            expressions.push_back({static_cast<tag_t>(replay.lookup(line.arg(i + 1), "tag")), line.arg(i)});
        hx::rpo::set_expressions(feature, std::move(expressions));
    },
    [](const Line& line) {
        if (line.arg_count() % 2 == 0) throw SessionError("expected pairs of \"LABEL\" EXPRESSION after the feature");
    },
}};

}  // namespace
}  // namespace hx::session
