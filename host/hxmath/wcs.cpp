/*
 * Holds the single work coordinate system and gives it out in three forms. hx::wcs::set is the way
 * to place it, and orthonormalises the matrix before storing, so readers can rely on unit,
 * perpendicular rows. The host-style readers open a host call and may return a programmed result
 * instead, while hx::wcs::ask copies the state directly. The registered reset returns it to the
 * absolute system.
 */
#include "hxmath/wcs.h"
#include "hxmath/wcs_classic.h"

#include <algorithm>

#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Wcs {
    double origin[3] = {0, 0, 0};
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialisation.
Wcs& wcs() {
    static Wcs w;
    return w;
}

const hx::StateRegistrar reset_wcs{"work coordinate system", [] { wcs() = Wcs{}; }};

}  // namespace

int WCS_ask_origin(double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), origin);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; i < 3; ++i) origin[i] = wcs().origin[i];
    return 0;
}

int WCS_ask_matrix(double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; i < 9; ++i) matrix[i] = wcs().matrix[i];
    return 0;
}

namespace hx::wcs {
void ask(double origin[3], double matrix[9]) {
    for (int i = 0; i < 3; ++i) origin[i] = ::wcs().origin[i];
    for (int i = 0; i < 9; ++i) matrix[i] = ::wcs().matrix[i];
}

bool set(const double origin[3], const double matrix[9]) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = matrix[i];
    // Works on the copy, so a degenerate matrix leaves both the stored origin and axes as they
    // were.
    if (h751(m) != 0) return false;
    for (int i = 0; i < 3; ++i) ::wcs().origin[i] = origin[i];
    for (int i = 0; i < 9; ++i) ::wcs().matrix[i] = m[i];
    return true;
}
}  // namespace hx::wcs

int v6051(double matrix[9], double origin[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix, origin);
    if (call.programmed()) return call.result<int>();
    double m[9], o[3];
    // Reads through ask, so no nested host call is opened; either output may be null.
    hx::wcs::ask(o, m);
    if (matrix != nullptr) std::copy_n(m, 9, matrix);
    if (origin != nullptr) std::copy_n(o, 3, origin);
    return 0;
}
