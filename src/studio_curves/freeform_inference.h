// What the free-form curve tools share about inferring continuity from the
// object a point snapped to.
#pragma once

namespace brevel::freeform {

// Whether a snap of this type (INFER_PT_snap_type_t) offers the inference
// toggles beside the point: no snap, a point in space, and the snaps that
// give no curve or face to infer from do not.
inline bool snap_offers_inference(int type) {
    for (int refused : {0, 5, 6, 11, 12, 13, -1})
        if (type == refused) return false;
    return true;
}

}  // namespace brevel::freeform
