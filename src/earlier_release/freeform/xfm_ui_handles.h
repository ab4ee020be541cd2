// The handles of the R-Odid edit objects as the engine meets them: a display
// object leads to a pole, row or arrow handle and its edit object; and the
// walks over the session's edit objects every engine step makes.
#pragma once

#include "earlier_release/freeform/xfm_ui_main.h"
#include "hxmodel/xfm_object.h"

namespace xfm {

// The handle behind a display object, or null when it is no handle of that kind.
XFM_PNT_s* point_handle(tag_t object);
XFM_PLINE_s* polyline(tag_t object);
XFM_LN_s* line_handle(tag_t object);
// The edit object owning the handle behind a display object; null for none.
XFM_s* owner_of(tag_t object);

// Every edit object, or every active one, with its method table.
template <class Each>
void each_object(XFM_DATA_s* data, Each each) {
    for (int i = 0; i < data->n_objects; ++i)
        if (const XFM_methods_s* m = XFM_ask_methods(data->objects[i])) each(data->objects[i], *m);
}
template <class Each>
void each_active(XFM_DATA_s* data, Each each) {
    each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        if (m.is_active(o)) each(o, m);
    });
}
int active_count(XFM_DATA_s* data);

// A keep-continuity handle mode (G1, G2 or G3) is on.
bool kc_handle_mode(const XFM_DATA_s* data);
bool falloff_or_proportional(const XFM_DATA_s* data);

// A later step of R-Odid that is not in the library yet: notes that no method
// serves it and answers FMI_ERR_NO_METHOD.
int not_built(const char* operation);

}  // namespace xfm
