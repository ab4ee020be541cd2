/*
 * Answers the preview display calls, where a programmed result comes before the built-in one. Only
 * override colours are stored, in a map per object that a reset empties; the location and
 * redisplay calls just check their arguments.
 */
#include "hxdisplay/preview_display.h"

#include <map>

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, int>& overrides() {
    static std::map<tag_t, int> o;
    return o;
}

const hx::StateRegistrar reset_overrides{"preview display", [] { overrides().clear(); }};

bool known(tag_t object) { return object != NULL_TAG && hx::entity::find(object) != nullptr; }

}  // namespace

int UI_MODL_ask_model_preview_color() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.programmed() ? call.result<int>() : hx::preview_display::kModelPreviewColor;
}

int DSS_OCL_set_override_color(tag_t object, int color) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, color);
    if (call.programmed()) return call.result<int>();
    // Only the null tag is refused; unlike the calls that use known(), this one does not look the
    // object up in the model.
    if (object == NULL_TAG) return 1;
    // Colour 0 erases the entry, so 0 from override_color can stand for no override.
    if (color == 0)
        overrides().erase(object);
    else
        overrides()[object] = color;
    return 0;
}

int ES_edit_att_display_location(tag_t entity, const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, point);
    if (call.programmed()) return call.result<int>();
    return known(entity) && point != nullptr ? 0 : 1;
}

int ds1197a(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    return known(entity) ? 0 : 1;
}

int SO_ask_context_adjustment(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    return call.programmed() ? call.result<int>() : 3;
}

namespace hx::preview_display {
int override_color(tag_t object) {
    // Uses find, since operator[] would add an entry for each object merely asked about.
    auto it = overrides().find(object);
    return it == overrides().end() ? 0 : it->second;
}
}  // namespace hx::preview_display
