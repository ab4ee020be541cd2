// Session line placing the work coordinate system, in which the user reads
// and types positions and in whose XY plane drags without a plane of their
// own move:
//   wcs 0 0 5  0 1 0  -1 0 0     # origin (0, 0, 5), X along +Y, Y along -X
// The Z axis is X × Y; a Y axis not at right angles to X is made so (its
// part along X dropped). Axes that are zero or parallel, or a word that is
// no finite number, refuse the line when the file is read.
#include <cmath>

#include "hxmath/math_records.h"
#include "hxmath/wcs.h"
#include "standin/session.h"

namespace hx::session {
namespace {

struct Placement {
    double origin[3];
    double matrix[9];  // rows X, Y, Z; Z left 0 for the host to make
};

Placement placement_of(const Line& line) {
    double v[9];
    for (std::size_t i = 0; i < 9; ++i) {
        v[i] = line.real(i);
        if (!std::isfinite(v[i])) throw SessionError("\"" + line.arg(i) + "\" is no finite number");
    }
    Placement p{{v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6], v[7], v[8], 0, 0, 0}};
    double check[9];
    for (int i = 0; i < 9; ++i) check[i] = p.matrix[i];
    if (h751(check) != 0) throw SessionError("the X and Y axes of the WCS must be neither zero nor parallel");
    return p;
}

const KeywordRegistrar wcs_kw{{
    "wcs", "wcs X Y Z XX XY XZ YX YY YZ", 9, 9,
    [](Replay&, const Line& line) {
        const Placement p = placement_of(line);
        if (!hx::wcs::set(p.origin, p.matrix)) throw SessionError("the host refused the WCS");
    },
    [](const Line& line) { placement_of(line); },
    {},
    true,  // the designer places the WCS: no call of the library's
}};

}  // namespace
}  // namespace hx::session
