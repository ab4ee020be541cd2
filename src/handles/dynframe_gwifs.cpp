// The on-screen input fields of the frame handle: "Length", "Height",
// "Shear" and "W-Scale" next to the focused part. Typed values reshape the
// frame (or go to the client's callback when the client applies them).
#include <cstdio>

#include "handles/handle_classes.h"
#include "handles/handle_fields.h"
#include "handles/handle_geometry.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/gwif.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

using namespace brevel::handles;

namespace {

// The item number is the index everywhere here: the labels, the value strings, the out[] of
// get_gwif_values and the DYNFRAME_GWIF_ constants share one order, so a reordering must touch all
// of them.
constexpr int kItemCount = 4;
constexpr int kFieldIdBase = 145000;
// Stands just inside 90 degrees, so the comparisons in value_changed keep a typed 90 or -90 out.
constexpr double kShearLimit = 89.9999999999;
const char* const item_labels[kItemCount] = {"Length", "Height", "Shear", "W-Scale"};
const int box_offset[2] = {-60, -60};

// The caller's buffer must hold 133 characters; 12.5 is written as "12.500000".
void format_value(double v, char* text) { std::snprintf(text, 133, "%6.6lf", v); }

// The text is evaluated as an expression in the work part, so a formula will do as well as a plain
// number. A null text counts as a failure without being evaluated.
bool evaluate(const char* text, double* v) {
    return text != nullptr && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, v) == 0;
}

// Which items a focused part hides: a corner the shear, a mid point the
// dimension along its side and the shear, a shear arrow both dimensions.
bool item_hidden(DYNFRAME_disp_obj_type_t part, int item) {
    if (part >= DYNFRAME_CORNER_1 && part <= DYNFRAME_CORNER_4) return item == DYNFRAME_GWIF_SHEAR;
    if (part == DYNFRAME_MID_12 || part == DYNFRAME_MID_34)
        return item == DYNFRAME_GWIF_LENGTH || item == DYNFRAME_GWIF_SHEAR;
    if (part == DYNFRAME_MID_23 || part == DYNFRAME_MID_41)
        return item == DYNFRAME_GWIF_HEIGHT || item == DYNFRAME_GWIF_SHEAR;
    if (part >= DYNFRAME_SHEAR_1_12 && part <= DYNFRAME_SHEAR_4_34)
        return item == DYNFRAME_GWIF_LENGTH || item == DYNFRAME_GWIF_HEIGHT;
    return false;
}

}  // namespace

namespace Norvik {

DYNFRAME_gwifs* DYNFRAME_gwifsFactory::create(int field_id, DYNFRAME* handle) {
    return brevel::frame::create_object<DYNFRAME_gwifs>(DYNFRAME_gwifsClassId, [&](DYNFRAME_gwifs* set) { set->init_create(field_id, handle); });
}

// The handle pointer goes in first because get_gwif_values reads the frame through it for the
// starting texts. The items array is local, but the value pointers in it lead to this object's own
// string members.
void DYNFRAME_gwifs::init_create(int field_id, DYNFRAME* handle) {
    OM_set_pointer(this, dynframeAttId, handle);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
    double values[kItemCount];
    get_gwif_values(false, values);
    char* texts[kItemCount] = {item1_value_string, item2_value_string, item3_value_string, item4_value_string};
    const Norvik::OM::AttributeId* atts[kItemCount] = {&item1_value_stringAttId, &item2_value_stringAttId,
                                                       &item3_value_stringAttId, &item4_value_stringAttId};
    MT_item_s items[kItemCount];
    for (int i = 0; i < kItemCount; ++i) {
        char text[133];
        format_value(values[i], text);
        OM_set_string(this, *atts[i], text);
        MT_initialize_item(&items[i]);
        items[i].kind = MT_TEXT_ITEM;
        items[i].label = item_labels[i];
        items[i].value = texts[i];
        items[i].text_size = 133;
        items[i].callback_count = 1;
        // The last entry comes back as the client argument of value_changed, which is static and
        // has no other way to its field set.
        items[i].callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, &DYNFRAME_gwifs::value_changed, this};
    }
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, field_id);
    MT_gwif_position_s position{};
    const double at[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, at, 0, box_offset);
    // Logged before the box is made: a box once made is kept at once.
    Norvik::OM::log(this);
    DLG_cb_data_s* box = MT_gwif_create(kItemCount, items, &attributes, &position, false, this);
    dialog_data = box;
}

// The field id is released before the box is deleted because it is read out of the box. The
// cleared pointer makes a second call return at once.
void DYNFRAME_gwifs::implement_destroy() {
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    if (box == nullptr) return;
    release_field_id(box->dialog_number);
    MT_gwif_delete(box);
    dialog_data = nullptr;
}

void DYNFRAME_gwifs::manage() { MT_gwif_manage(static_cast<DLG_cb_data_s*>(dialog_data), 1, 0); }

// Clearing the focus also stops update_gwif, which returns early until set_focus names a part
// again.
void DYNFRAME_gwifs::unmanage() {
    MT_gwif_manage(static_cast<DLG_cb_data_s*>(dialog_data), 0, 0);
    OM_set_tag(this, focus_handleAttId, NULL_TAG);
}

// The callback is kept with the frame, not in this object; value_changed fetches it from the same
// place.
void DYNFRAME_gwifs::register_gwif_value_ch_cb(DYNFRAME_gwif_value_ch_cb_t callback) {
    frame_callback(dynframe) = callback;
}

tag_t DYNFRAME_gwifs::get_focus() { return focus_handle; }

// The focus must be stored before update_gwif, which does nothing while it is NULL_TAG. The box is
// shown last, when its fields, position and values already fit the new part.
void DYNFRAME_gwifs::set_focus(tag_t tag) {
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    const DYNFRAME_disp_obj_type_t part = dynframe->get_object_type(tag);
    for (int i = 0; i < kItemCount; ++i) mtChangeItemVisibility(box, i, !item_hidden(part, i));
    OM_set_tag(this, focus_handleAttId, tag);
    update_gwif();
    manage();
}

void DYNFRAME_gwifs::show_value(int item, double v) {
    char text[133];
    format_value(v, text);
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.text = text;
    mtSetItemValue(static_cast<DLG_cb_data_s*>(dialog_data), item, &value);
}

// Puts the frame's own value back over a text that value_changed refused.
void DYNFRAME_gwifs::show_current(int item) {
    double values[kItemCount];
    get_gwif_values(false, values);
    show_value(item, values[item]);
}

// Moves the box to the focused part and rewrites all four values. Hidden items are included
// because get_gwif_values reads them too when it takes its values from the fields.
void DYNFRAME_gwifs::update_gwif() {
    if (focus_handle == NULL_TAG) return;
    double at[6] = {0, 0, 0, 0, 0, 0};
    dynframe->get_obj_geometry_data(dynframe->get_object_type(focus_handle), at);
    to_displayed_point(at);
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, at, 0, box_offset);
    MT_gwif_set_position(static_cast<DLG_cb_data_s*>(dialog_data), &position);
    double values[kItemCount];
    get_gwif_values(false, values);
    for (int i = 0; i < kItemCount; ++i) show_value(i, values[i]);
}

// The values come either from the frame as it is now or from the texts in the box, which may be
// ahead of the frame. A typed value starts at 0, so an item that cannot be asked yields 0.
void DYNFRAME_gwifs::get_gwif_values(bool from_fields, double out[4]) {
    if (!from_fields) {
        dynframe->get_length_and_height(&out[0], &out[1]);
        out[2] = dynframe->get_shear_angle();
        out[3] = dynframe->get_aspect_ratio_percentage();
        return;
    }
    auto* box = static_cast<DLG_cb_data_s*>(dialog_data);
    for (int i = 0; i < kItemCount; ++i) {
        QJUI_value_cb_s v{};
        out[i] = 0;
        if (mtAskItemValue(box, i, &v) == 0) evaluate(v.text, &out[i]);
    }
}

// Returns 1 when the change was applied or passed to the client, 0 when it was ignored or refused.
int DYNFRAME_gwifs::value_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* self = static_cast<DYNFRAME_gwifs*>(client);
    if (!OM_valid_pointer(self) || value == nullptr) return 0;
    DYNFRAME* frame = self->dynframe;
    void* client_data = frame->get_client_data();
    const int item = value->item_index;
    const DYNFRAME_gwif_value_ch_cb_t callback = frame_callback(frame);
    // Taken before any update, so the client is told which part had the focus when the value was
    // typed, even if applying the value moves the focus.
    const tag_t focus = self->focus_handle;
    auto notify = [&] {
        if (callback) callback(static_cast<DYNFRAME_gwif_item_t>(item), focus, client_data, dialog, value);
    };
    // A callback without automation means that the client applies the value: the frame is left
    // alone and the text is passed on before it is evaluated. With no callback the frame is
    // reshaped here, whatever the automation flag says.
    if (callback && !frame->is_gwif_value_ch_automated()) {
        notify();
        return 1;
    }
    double v = 0;
    const bool ok = evaluate(value->text, &v);
    DYNFRAME_update_data_t update;
    DYNFRAME_reset_update_data(&update);
    double typed[kItemCount];
    switch (item) {
    case DYNFRAME_GWIF_LENGTH:
    case DYNFRAME_GWIF_HEIGHT:
        if (!ok || v < kTol) {
            self->show_current(item);
            return 0;
        }
        // Both dimensions are sent, whichever was typed, and both come from the fields. The length
        // goes with defer set; the height, last of the pair, clears it.
        self->get_gwif_values(true, typed);
        update.update_type = DYNFRAME_LENGTH_VALUE;
        update.value = typed[DYNFRAME_GWIF_LENGTH];
        update.defer = true;
        frame->update_system(&update);
        update.update_type = DYNFRAME_HEIGHT_VALUE;
        update.value = typed[DYNFRAME_GWIF_HEIGHT];
        update.defer = false;
        frame->update_system(&update);
        break;
    case DYNFRAME_GWIF_SHEAR:
        // A shear outside the open range (-90, 90) is refused as typed: it is
        // not wrapped into the range, where it would become an angle the
        // user did not ask for.
        if (!ok || v < -kShearLimit || v > kShearLimit) {
            mtStatusArea(DYNFRAME_shear_range_message);
            self->show_current(item);
            return 0;
        }
        // An accepted shear takes away the range message that an earlier refusal may have left.
        mtClearStatusArea();
        update.update_type = DYNFRAME_SHEAR_VALUE;
        update.value = v;
        frame->update_system(&update);
        break;
    case DYNFRAME_GWIF_W_SCALE:
        if (!ok || v < kTol) {
            self->show_current(item);
            return 0;
        }
        // The percentage scales the original aspect ratio, and the typed height turns the result
        // into a length: ratio 2, W-Scale 150 and height 10 give 2 * 1.5 * 10 = 30.
        self->get_gwif_values(true, typed);
        update.update_type = DYNFRAME_LENGTH_VALUE;
        update.value = frame->get_original_aspect_ratio() * (typed[DYNFRAME_GWIF_W_SCALE] * 0.01) *
                       typed[DYNFRAME_GWIF_HEIGHT];
        frame->update_system(&update);
        break;
    default: return 0;
    }
    // Refusals return earlier, so an automated client hears only of values that were handed to the
    // frame.
    notify();
    return 1;
}

// ---- the handle's side ------------------------------------------------------

void DYNFRAME::create_gwifs() {
    if (!enable_gwifs) {
        OM_set_pointer(this, gwifsAttId, nullptr);
        return;
    }
    const int id = take_field_ids(kFieldIdBase, 1);
    DYNFRAME_gwifs* fields = nullptr;
    try {
        fields = DYNFRAME_gwifsFactory::create(id, this);
    } catch (...) {
        release_field_id(id);
        throw;
    }
    brevel::handles::keep_field_set(this, gwifsAttId, fields);
}

void DYNFRAME::blank_gwifs() {
    if (enable_gwifs && gwifs) gwifs->unmanage();
}

void DYNFRAME::get_gwif_values(bool from_fields, double out[4]) {
    // All four values are written, also when the frame has no fields.
    for (int i = 0; i < kItemCount; ++i) out[i] = 0;
    if (enable_gwifs && gwifs) gwifs->get_gwif_values(from_fields, out);
}

void DYNFRAME::update_gwifs() {
    if (enable_gwifs && gwifs) gwifs->update_gwif();
}

// Without fields the callback is dropped, not kept for later.
void DYNFRAME::register_gwif_value_ch_cb(DYNFRAME_gwif_value_ch_cb_t callback) {
    if (enable_gwifs && gwifs) gwifs->register_gwif_value_ch_cb(callback);
}

bool DYNFRAME::is_gwif_value_ch_automated() { return automate_gwif_val_change; }

tag_t DYNFRAME::get_focus() { return enable_gwifs && gwifs ? gwifs->get_focus() : NULL_TAG; }

// The focus can be named by tag or by part; the part is looked up only when the tag is NULL_TAG.
void DYNFRAME::set_focus(tag_t tag, DYNFRAME_disp_obj_type_t part) {
    if (!enable_gwifs || gwifs == nullptr) return;
    if (tag == NULL_TAG) tag = get_object(part);
    gwifs->set_focus(tag);
}

}  // namespace Norvik
