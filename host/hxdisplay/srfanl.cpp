// The surface-analysis settings record and the faces' analysis normal
// directions.
#include "hxdisplay/srfanl.h"

#include <cstring>
#include <map>

#include "hxentity/entity.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// What the display starts with: a Gaussian fringe of a shaded setting, the
// line image of 32 horizontal lines at half reflectivity.
SRFANL_data_s start_settings() {
    // The braces zero every field, so what is not set below, such as the planes, vectors and image
    // name, starts at zero or empty.
    SRFANL_data_s r{};
    r.spike_length = 1.0;
    r.gaussian_scale = 8.0;
    r.tolerance_setting = 2;
    r.reflection[0] = 32;
    r.reflection[2] = 1;
    r.reflection[3] = 50;
    r.contour_lines = 10;
    for (SRFANL_kind_block_s& k : r.kinds) k.scale = 8.0;
    r.slope.scale = r.distance.scale = 8.0;
    r.reflection_display_type = 2;
    return r;
}

// The member initialisers are the start values, so assigning a new object is a full reset.
struct SurfaceAnalysis {
    SRFANL_data_s settings = start_settings();
    int fast_switching = 0;
    std::map<tag_t, int> normal_directions;  // faces set to -1 or back to +1
};

SurfaceAnalysis& srfanl_state() {
    static SurfaceAnalysis s;
    return s;
}
const hx::StateRegistrar reset_surface_analysis{"surface analysis", [] { srfanl_state() = SurfaceAnalysis{}; }};

}  // namespace

int SRFANL_read_rec(SRFANL_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return SRFANL_ERR_BAD_RECORD;
    *record = srfanl_state().settings;
    return 0;
}

int SRFANL_write_rec(const SRFANL_data_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    // A terminating zero must lie within the field, so the longest name accepted has 259
    // characters. The check comes before the store, so a refused record leaves the old settings
    // whole.
    if (record == nullptr || std::memchr(record->user_image, 0, sizeof record->user_image) == nullptr)
        return SRFANL_ERR_BAD_RECORD;
    srfanl_state().settings = *record;
    return 0;
}

int SRFANL_ask_fast_switching_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return srfanl_state().fast_switching;
}

int NORMDR_ask_value(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    // 0 is distinct from both directions, so a caller can tell a tag that is no face from an unset
    // face, which gives 1.
    if (!hx::entity::is_face(face)) return 0;
    auto it = srfanl_state().normal_directions.find(face);
    return it == srfanl_state().normal_directions.end() ? 1 : it->second;
}

int NORMDR_set_value(tag_t face, int direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, direction);
    if (call.programmed()) return call.result<int>();
    if (!hx::entity::is_face(face)) return NORMDR_ERR_NOT_A_FACE;
    if (direction != 1 && direction != -1) return NORMDR_ERR_BAD_DIRECTION;
    auto& directions = srfanl_state().normal_directions;
    const auto it = directions.find(face);
    // Read before the write below, because undo needs the old value; a face without an entry
    // counts as +1.
    const int before = it == directions.end() ? 1 : it->second;
    directions[face] = direction;
    // While undo is restoring, a change is not logged again. The logged step writes the map
    // directly, not through this function. Undoing a first change from +1 to -1 leaves an entry of
    // +1, which reads the same as no entry.
    if (!hx::undo::restoring())
        hx::undo::log_change("face normal direction", [face, before] { srfanl_state().normal_directions[face] = before; });
    return 0;
}

namespace hx::srfanl {
// Gives the stored record itself, so a write through it takes effect at once and passes by the
// name check of SRFANL_write_rec. DSS_SRF_get_display_by_type reads the settings through it.
SRFANL_data_s& record() { return srfanl_state().settings; }
void set_fast_switching(int mode) { srfanl_state().fast_switching = mode; }
}  // namespace hx::srfanl
