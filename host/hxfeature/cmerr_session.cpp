// Session keyword of the feature library's failure record:
//   keld-failure 0 17002 face1 face2
// records a last kernel failure of that code and state, naming the faces
// (their kernel faces) as the entities that caused it, as a failed
// modeling operation leaves it for the Failure Data dialog.
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar keld_failure_kw{{
    "keld-failure", "keld-failure CODE STATE [ENTITY...]", 2, 66,
    [](Replay& replay, const Line& line) {
        const long long code = line.integer(0), state = line.integer(1);
        std::vector<tag_t> kernel;
        for (std::size_t i = 2; i < line.arg_count(); ++i) {
            const tag_t entity = ES_solid_ask_keldon_tag(tag_word(replay, line.arg(i)));
            if (entity == NULL_TAG) throw SessionError("\"" + line.arg(i) + "\" has no kernel entity");
            kernel.push_back(entity);
        }
        CMERR_set_keld_failure_reason(static_cast<int>(code), static_cast<int>(state), 0,
                                      static_cast<int>(kernel.size()), kernel.data());
    },
}};

}  // namespace
}  // namespace hx::session
