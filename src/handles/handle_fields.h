// What the frame and UV handles' input fields keep beside their persistent
// members: the field ids in use and each handle's value-changed callback.
// Kept per handle, so that a callback registered for one handle never serves
// the fields of another, and ids are taken from the lowest free ones, so
// that a handle made after another was deleted never reuses a live id.
#pragma once

#include "handles/handle_records.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"

namespace Norvik {
class DYNFRAME;
class DYNUV;
}  // namespace Norvik

namespace brevel::handles {

// The first of `count` consecutive free ids base + n*count (n = 0, 1, ...),
// marked as used.
int take_field_ids(int base, int count);
void release_field_id(int id);

// The handle's callback slot (null until registered).
DYNFRAME_gwif_value_ch_cb_t& frame_callback(const Norvik::DYNFRAME* handle);
DYNUV_gwif_value_ch_cb_t& uv_callback(const Norvik::DYNUV* handle);
void forget_callbacks(const void* handle);

// Makes a new field set the handle's attribute. A set the handle could not
// take (the host answered an error or raised one) is deleted, as nothing
// else would; a raised error then leaves. True when the handle took it.
bool keep_field_set(Norvik::OM::Object* handle, const Norvik::OM::AttributeId& att, Norvik::OM::Object* set);

}  // namespace brevel::handles
