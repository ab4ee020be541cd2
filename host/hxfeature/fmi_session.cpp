// Session line of the feature method interface: the user asks for
// information on a feature, and the inquire callback registered for its
// class writes the listing.
//
//   inquire-feature imported
//   expect listing "Import Brightmoor Body Feature"
//   inquire-feature taper1 display      the inquiry also asks to show its geometry
//
// And the host's redefinition state, for edits that behave differently
// while the host redefines a feature (edit with rollback):
//
//   redefine corner
//   edit-feature corner
//   redefine none
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar inquire_feature_kw{{
    "inquire-feature", "inquire-feature FEATURE [display]", 1, 2,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        int result = 0;
        INQUIRE_PARAMETERS parms{0, 1};
        if (FMI_invoke_inquire(frec, 0, line.arg_count() == 2 ? &parms : nullptr, &result) == FMI_ERR_NO_METHOD)
            throw SessionError("no inquire callback is registered for \"" + line.arg(0) + "\"");
    },
    [](const Line& line) {
        if (line.arg_count() == 2 && line.arg(1) != "display") throw SessionError("the second word is \"display\" or nothing");
    },
}};

const KeywordRegistrar redefine_kw{{
    "redefine", "redefine FEATURE|none", 1, 1,
    [](Replay& replay, const Line& line) {
        if (line.arg(0) == "none") {
            CM_set_redef_frec(nullptr);
            return;
        }
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        CM_set_redef_frec(frec);
    },
}};

}  // namespace
}  // namespace hx::session
