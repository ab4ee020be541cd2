// Session keywords of what positions and drives a feature: the expressions
// the feature method interface lists with their labels (FMI_invoke_ask_exps),
// and the RPO constraints with their dimensions:
//   feature-parameters block1 "Length" len "Width" wid
//   rpo-dimension dim1 block1 len              # a dimension object bound to dim1
//   rpo-dimension dim2 block1 wid link-face    # a constraint of the link-face kind
//   rpo-dimension dim3 block1 dep fixed        # no transform data for its dimension
// Each expression is a name an `expression` line bound.
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/part.h"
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

constexpr int kDimensionType = 26;

void check_rpo_options(const Line& line) {
    for (std::size_t i = 3; i < line.arg_count(); ++i)
        if (line.arg(i) != "link-face" && line.arg(i) != "fixed")
            throw SessionError("expected \"link-face\" or \"fixed\", got \"" + line.arg(i) + "\"");
}

bool has_option(const Line& line, const std::string& option) {
    for (std::size_t i = 3; i < line.arg_count(); ++i)
        if (line.arg(i) == option) return true;
    return false;
}

const KeywordRegistrar rpo_dimension_kw{{
    "rpo-dimension", "rpo-dimension NAME FEATURE EXPRESSION [link-face] [fixed]", 3, 5,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const auto feature = static_cast<tag_t>(replay.lookup(line.arg(1), "feature"));
        const auto exp = static_cast<tag_t>(replay.lookup(line.arg(2), "tag"));
        const tag_t part = CONTEXT_ask_work_part();
        if (part == NULL_TAG) throw SessionError("no work part: declare one with \"part NAME\" first");
        const tag_t dimension = hx::entity::create_object(part, kDimensionType, 0);
        hx::rpo::add_constraint(feature, {has_option(line, "link-face") ? Norvik::LINK_FACE_PARMSClassId : 0, exp,
                                          dimension, !has_option(line, "fixed")});
        replay.bind(line.arg(0), "tag", dimension);
    },
    check_rpo_options,
}};

}  // namespace
}  // namespace hx::session
