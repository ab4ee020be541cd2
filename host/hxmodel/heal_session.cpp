// Session keyword of heal features:
//   heal-feature heal1 tol_a             a heal feature whose tolerance is expression tol_a
//   heal-feature heal2 tol_b of heal1    one that references heal1 (heal1's edit lists it too)
// The expressions are names `expression` lines bound.
#include "hxfeature/frec_refs.h"
#include "hxmodel/heal.h"
#include "hxpartdoc/part.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar heal_feature_kw{{
    "heal-feature", "heal-feature NAME TOLERANCE [of FEATURE]", 2, 4,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const auto tolerance = static_cast<tag_t>(replay.lookup(line.arg(1), "tag"));
        const auto referenced =
            line.arg_count() == 4 ? static_cast<tag_t>(replay.lookup(line.arg(3), "feature")) : NULL_TAG;
        const tag_t part = CONTEXT_ask_work_part();
        if (part == NULL_TAG) throw SessionError("no work part: declare one with \"part NAME\" first");
        const tag_t heal = hx::heal::create_heal(part, tolerance);
        if (heal == NULL_TAG) throw SessionError("the heal feature \"" + line.arg(0) + "\" could not be made");
        if (referenced != NULL_TAG) hx::feature::add_referencing(referenced, heal);
        replay.bind(line.arg(0), "feature", heal);
    },
    [](const Line& line) {
        if (line.arg_count() == 3 || (line.arg_count() == 4 && line.arg(2) != "of"))
            throw SessionError("expected heal-feature NAME TOLERANCE [of FEATURE]");
    },
}};

}  // namespace
}  // namespace hx::session
