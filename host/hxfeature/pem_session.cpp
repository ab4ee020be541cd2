// Session keyword of replacement mappings:
//   name-match OLD NEW      # a name match pairs OLD (of the current parent) with NEW
// OLD and NEW are tags, or names bound to a tag, a body or a feature.
#include "hxfeature/pem.h"
#include "standin/session.h"

namespace {

using hx::session::Line;
using hx::session::Replay;

const hx::session::KeywordRegistrar name_match_kw{{
    "name-match", "name-match OLD NEW", 2, 2,
    [](Replay& replay, const Line& line) {
        hx::pem::program_name_match(hx::session::tag_word(replay, line.arg(0)),
                                    hx::session::tag_word(replay, line.arg(1)));
    },
}};

}  // namespace
