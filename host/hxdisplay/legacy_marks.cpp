#include "hxdisplay/legacy_marks.h"

#include "hxdisplay/dss_temp.h"
#include "standin/host_call.h"

namespace {
constexpr int kDrawMarker = -1;
}

int gt502(const int* code, const int* kind, const double point[3], const int* work) {
    hx::HostCall call(HX_CALL_SITE(__func__), code ? *code : 0, kind ? *kind : 0, point, work);
    if (call.programmed()) return call.result<int>();
    if (code == nullptr || *code != kDrawMarker) return 0;
    if (kind == nullptr || point == nullptr) return 1;
    // In the work view, like every temporary drawing: the next erase of the
    // temporary display takes it away.
    return DSS_TEMP_display_markers(0, *kind, 0, 0, 1, point) == 0 ? 0 : 1;
}

int gt502_adjust(const int* code, const int* kind, const double point[3], int* state, const int* adjust) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), code ? *code : 0, kind ? *kind : 0, point, state, adjust ? *adjust : 0);
}
