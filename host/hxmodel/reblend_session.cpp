// The session line of the kernel's blend identification:
//
//   blend-chain 5 b1 b2 b3
//
// declares the faces one blend chain of radius 5 (part units).
#include <string>
#include <vector>

#include "hxmodel/reblend.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar blend_chain_kw{{
    "blend-chain", "blend-chain RADIUS FACE...", 2, 1001,
    [](Replay& replay, const Line& line) {
        const double radius = line.real(0);
        if (!(radius > 0)) throw SessionError("a blend radius is above 0");
        std::vector<tag_t> faces;
        for (std::size_t i = 1; i < line.arg_count(); ++i)
            faces.push_back(tag_word(replay, line.arg(i)));
        if (!hx::reblend::set_chain(faces, radius)) throw SessionError("a blend chain is made of faces");
    },
}};

}  // namespace
}  // namespace hx::session
