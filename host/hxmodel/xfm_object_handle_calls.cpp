// The host calls on an edit object's handles: its pole points, the rows of
// its control polygon and its arrows.
#include "hxmodel/xfm_object.h"

#include <algorithm>
#include <vector>

#include "hxmodel/xfm_object_state.h"

using namespace hx::xfm::detail;

// The answer comes from the handle's registry entry, which handle_of gives only while the kind
// matches and the owning edit object exists; otherwise the result is null.
XFM_s* XFM_PNT_ask_owner(const XFM_PNT_s* h) {
    hx::HostCall call(HX_CALL_SITE(__func__), h);
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->owner : nullptr;
}
int XFM_PNT_ask_pole_index(const XFM_PNT_s* h) {
    hx::HostCall call(HX_CALL_SITE(__func__), h);
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->index : -1;
}
// A programmed answer or an unknown handle returns before anything is written, so position then
// keeps the caller's values.
int XFM_PNT_ask_position(const XFM_PNT_s* h, double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), h, position);
    if (call.programmed()) return call.result<int>();
    const Handle* s = handle_of(h, HandleKind::point);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    // The pole is read from the model at call time, not from the geometry the handle shows. The
    // owner's edit needs no null test, since handle_of has already required it.
    const Vec p = pole_at(edit_of(s->owner)->entity, s->index);
    std::copy(p.begin(), p.end(), position);
    return 0;
}
tag_t XFM_PNT_ask_display(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s ? s->display : NULL_TAG;
}
logical XFM_PNT_is_selected(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->selected;
}
logical XFM_PNT_is_preselected(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->preselected;
}

namespace {
// Shared body of the flag setters, the flag being chosen by a pointer to member. Callers pass
// their own __func__ because here it would name handle_flag. A programmed answer returns before
// the flag is touched.
template <typename F>
int handle_flag(const char* function, const void* h, HandleKind kind, logical on, F field) {
    hx::HostCall call(HX_CALL_SITE(function), h, on);
    if (call.programmed()) return call.result<int>();
    Handle* s = handle_of(h, kind);
    if (s == nullptr) return XFM_ERR_NOT_OBJECT;
    s->*field = on != 0;
    return 0;
}
}  // namespace

// Selection is kept twice: as the flag on the handle, which XFM_PNT_is_selected reads, and as the
// pole's index in the edit's set, which moves and arrows work from.
int XFM_PNT_select(XFM_PNT_s* h, logical select) {
    const int s = handle_flag(__func__, h, HandleKind::point, select, &Handle::selected);
    if (s == 0)
        if (const Handle* state = handle_of(h, HandleKind::point)) {
            Edit* e = edit_of(state->owner);
            if (select)
                e->selected.insert(state->index);
            else
                e->selected.erase(state->index);
        }
    return s;
}
int XFM_PNT_highlight(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::highlighted); }
int XFM_PNT_show_arrows(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::arrows); }
int XFM_PNT_set_enlarged(XFM_PNT_s* h, logical on) { return handle_flag(__func__, h, HandleKind::point, on, &Handle::enlarged); }
logical XFM_PNT_is_enlarged(const XFM_PNT_s* h) {
    const Handle* s = handle_of(h, HandleKind::point);
    return s && s->enlarged;
}

XFM_s* XFM_PLINE_ask_owner(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? s->owner : nullptr;
}
int XFM_PLINE_ask_row(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? s->index : -1;
}
int XFM_PLINE_ask_pole_count(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s ? counts_of(edit_of(s->owner)->entity).nu : 0;
}
// The array must hold as many entries as XFM_PLINE_ask_pole_count gives. With 4 poles to a row,
// row 2 fills in 8, 9, 10 and 11.
int XFM_PLINE_ask_pole_indices(const XFM_PLINE_s* p, int* indices) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    if (s == nullptr || indices == nullptr) return XFM_ERR_NOT_OBJECT;
    const std::vector<int> poles = row_poles(*edit_of(s->owner), s->index);
    std::copy(poles.begin(), poles.end(), indices);
    return 0;
}
logical XFM_PLINE_is_selected(const XFM_PLINE_s* p) {
    const Handle* s = handle_of(p, HandleKind::polyline);
    return s && s->selected;
}
// Only the row's own flag changes: its poles do not enter the edit's set, which is what a move
// reads.
int XFM_PLINE_set_selected(XFM_PLINE_s* p, logical select) {
    return handle_flag(__func__, p, HandleKind::polyline, select, &Handle::selected);
}
XFM_s* XFM_LN_ask_owner(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->owner : nullptr;
}
// Direction 0 runs along a row and 1 across the rows: with 4 poles to a row and 3 rows, the arrows
// of pole 5 point to 6 and 9.
int XFM_LN_ask_direction_index(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->index : -1;
}
int XFM_LN_ask_pole(const XFM_LN_s* l) {
    const Handle* s = handle_of(l, HandleKind::line);
    return s ? s->pole : -1;
}
