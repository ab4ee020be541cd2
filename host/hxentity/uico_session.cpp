// Session keyword of the colour dialog: the user picks a colour.
//   colour R G B       the palette colour closest to R G B (0 to 1), then OK
#include "hxentity/uico.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar colour_kw{{
    "colour", "colour R G B", 3, 3,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<ColourAction>();
        for (int i = 0; i < 3; ++i) {
            a->rgb[i] = line.real(static_cast<std::size_t>(i));
            if (a->rgb[i] < 0 || a->rgb[i] > 1) throw SessionError("a colour component is from 0 to 1, got " + line.arg(static_cast<std::size_t>(i)));
        }
        a->origin = line.where();
        user().push(std::move(a));
    },
}};

}  // namespace
}  // namespace hx::session
