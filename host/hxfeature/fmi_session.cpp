// Session line of the feature method interface: the user asks for
// information on a feature, and the inquire callback registered for its
// class writes the listing.
//
//   inquire-feature imported
//   expect listing "Import Brightmoor Body Feature"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar inquire_feature_kw{{
    "inquire-feature", "inquire-feature FEATURE", 1, 1,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        int result = 0;
        if (FMI_invoke_inquire(frec, 0, nullptr, &result) == FMI_ERR_NO_METHOD)
            throw SessionError("no inquire callback is registered for \"" + line.arg(0) + "\"");
    },
}};

}  // namespace
}  // namespace hx::session
