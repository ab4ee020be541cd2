/*
 * Reads and writes the pole and knot-line settings held in a face's display state, so no second
 * copy is kept here. The reads and the write service answer RM_ERR_NO_ENTITY for a tag that is not
 * a face. Both writers go through hx::display::change with the same label, and each touches only
 * its own fields.
 */
#include "hxmodelcore/surf_pole.h"

#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/host_call.h"

namespace {

using hx::entity::is_face;

}  // namespace

int SURF_POLE_read_knot_line_flag_from_BSSAPRecord(tag_t face, int* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, flag);
    if (call.programmed()) return call.result<int>();
    if (!is_face(face)) return RM_ERR_NO_ENTITY;
    // A null flag is accepted: the call then only tells whether the tag is a face.
    if (flag) *flag = hx::display::state_of(face).knot_line_display;
    return 0;
}

int SURF_POLE_read_BSSAPRecord(tag_t face, SURF_POLE_BSSAP_record_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, record);
    if (call.programmed()) return call.result<int>();
    if (!is_face(face) || record == nullptr) return RM_ERR_NO_ENTITY;
    const auto d = hx::display::state_of(face);
    *record = SURF_POLE_BSSAP_record_s{d.pole_display, d.knot_line_display};
    return 0;
}

int SURF_POLE_write_BSSAPRecord(tag_t face, const SURF_POLE_BSSAP_record_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, record);
    if (call.programmed()) return call.result<int>();
    if (!is_face(face) || record == nullptr) return RM_ERR_NO_ENTITY;
    // Copied so that the change function holds its own values, not the caller's pointer.
    const SURF_POLE_BSSAP_record_s r = *record;
    hx::display::change(face, "pole-display record", [r](hx::display::EntityDisplay& d) {
        d.pole_display = r.pole_display;
        d.knot_line_display = r.knot_line_display;
    });
    return 0;
}

namespace hx::surf_pole {
void set_knot_line_flag(tag_t face, int flag) {
    hx::display::change(face, "pole-display record", [flag](hx::display::EntityDisplay& d) { d.knot_line_display = flag; });
}
}  // namespace hx::surf_pole
