// Reaching the R-Odid handles from their display objects.
#include "earlier_release/freeform/xfm_ui_handles.h"

#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxfeature/fmi.h"

namespace xfm {

namespace {
// A negative subkind accepts any subtype. An object whose type cannot be asked counts as no match.
bool has_kind(tag_t object, int kind, int subkind) {
    int k = -1, s = -1;
    if (DISP_OBJ_ask_type_and_subtype(object, &k, &s) != 0) return false;
    return k == kind && (subkind < 0 || s == subkind);
}
}  // namespace

// The application data is an untyped pointer, so the cast is valid only after the kind check. A
// handle without an owner is reported as null, which lets callers use the owner without a further
// test.
XFM_PNT_s* point_handle(tag_t object) {
    if (!has_kind(object, XFM_DISP_POINT_KIND, XFM_DISP_POINT_SUBKIND)) return nullptr;
    auto* h = static_cast<XFM_PNT_s*>(DISP_OBJ_ask_appl_data(object));
    return h != nullptr && XFM_PNT_ask_owner(h) != nullptr ? h : nullptr;
}

XFM_PLINE_s* polyline(tag_t object) {
    if (!has_kind(object, XFM_DISP_POLYLINE_KIND, -1)) return nullptr;
    auto* h = static_cast<XFM_PLINE_s*>(DISP_OBJ_ask_appl_data(object));
    return h != nullptr && XFM_PLINE_ask_owner(h) != nullptr ? h : nullptr;
}

XFM_LN_s* line_handle(tag_t object) {
    if (!has_kind(object, XFM_DISP_LINE_KIND, XFM_DISP_LINE_SUBKIND)) return nullptr;
    auto* h = static_cast<XFM_LN_s*>(DISP_OBJ_ask_appl_data(object));
    return h != nullptr && XFM_LN_ask_owner(h) != nullptr ? h : nullptr;
}

// Each lookup returns only handles that have an owner, so a hit here never yields null.
XFM_s* owner_of(tag_t object) {
    if (XFM_PNT_s* p = point_handle(object)) return XFM_PNT_ask_owner(p);
    if (XFM_PLINE_s* l = polyline(object)) return XFM_PLINE_ask_owner(l);
    if (XFM_LN_s* a = line_handle(object)) return XFM_LN_ask_owner(a);
    return nullptr;
}

// Objects without a method table are not counted, because each_object skips them.
int active_count(XFM_DATA_s* data) {
    int n = 0;
    each_active(data, [&](XFM_s*, const XFM_methods_s&) { ++n; });
    return n;
}

bool kc_handle_mode(const XFM_DATA_s* data) {
    return data->keep_tangent_on || data->keep_curvature_on || data->keep_g3_on;
}

// Looks at the user's switches, not at falloff_on and prop_on; missing settings count as off.
bool falloff_or_proportional(const XFM_DATA_s* data) {
    return data->settings != nullptr && (data->settings->falloff || data->settings->prop_move);
}

// The logged line number is the one in this function, so the operation text is what identifies the
// caller.
int not_built(const char* operation) {
    ERROR_note("xfm_ui", __LINE__, "no method serves the R-Odid operation %s", operation);
    return FMI_ERR_NO_METHOD;
}

}  // namespace xfm
