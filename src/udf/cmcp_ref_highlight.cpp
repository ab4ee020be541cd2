// Highlight of references and their matches while references are mapped:
// a section shows its curves, a collector lights its outputs in one series
// of display changes, anything else lights as a selected object; the
// reference direction follows in the mapping split view.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_regen.h"
#include "hxdisplay/dss_width_display.h"
#include "hxcore/error.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxentity/entity.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ref_items.h"

namespace {

SC_section* section_of(tag_t object) {
    return OM_check_tag_class(object, SC_section_c) ? static_cast<SC_section*>(TAG_ask_pointer_of_tag(object))
                                                    : nullptr;
}

std::vector<tag_t> outputs_of(tag_t intent) {
    std::vector<tag_t> out;
    int count = 0;
    if (SC_section* section = section_of(intent)) {
        tag_t* entities = nullptr;
        int* senses = nullptr;
        SC_section_ask_entities(section, &count, &entities, &senses);
        if (entities) out.assign(entities, entities + count);
        SM_free(entities);
        SM_free(senses);
        return out;
    }
    tag_t* members = nullptr;
    SC_collector_ask_members(intent, &count, &members);
    if (members) out.assign(members, members + count);
    SM_free(members);
    return out;
}

// What was lit for each section and collector: an intent whose outputs
// changed while it was lit (an edit took members out of it) puts out what
// it lit, not only what it puts out now.
std::unordered_map<tag_t, std::vector<tag_t>>& lit_intents() {
    static std::unordered_map<tag_t, std::vector<tag_t>> lit;
    return lit;
}

void remember_lit(tag_t intent, const std::vector<tag_t>& entities) {
    std::vector<tag_t>& kept = lit_intents()[intent];
    for (tag_t entity : entities)
        if (std::find(kept.begin(), kept.end(), entity) == kept.end()) kept.push_back(entity);
}

// The entities to put out for an intent: those it lit, then any other it
// puts out now; the record goes.
std::vector<tag_t> to_put_out(tag_t intent, std::vector<tag_t> now) {
    const auto found = lit_intents().find(intent);
    if (found == lit_intents().end()) return now;
    std::vector<tag_t> out = std::move(found->second);
    lit_intents().erase(found);
    for (tag_t entity : now)
        if (std::find(out.begin(), out.end(), entity) == out.end()) out.push_back(entity);
    return out;
}

std::vector<tag_t> shown_outputs(tag_t collector) {
    std::vector<tag_t> out;
    for (tag_t output : outputs_of(collector)) {
        const tag_t shown = MOD_UI_disp_entity_of_ref(output);
        out.push_back(shown != NULL_TAG ? shown : output);
    }
    return out;
}

void light_outputs(tag_t collector, bool on) {
    const std::vector<tag_t> entities = on ? shown_outputs(collector) : to_put_out(collector, shown_outputs(collector));
    DSS_ATTR_begin_series_of_changes(static_cast<int>(entities.size()));
    brevel::ScopeExit end_series([] { DSS_ATTR_end_series_of_changes(); });
    if (on) remember_lit(collector, entities);
    for (tag_t entity : entities) on ? DSS_HILT_highlight_object(entity) : DSS_HILT_unhighlight_object(entity);
}

void show_direction(tag_t object, bool show) {
    const tag_t view = UI_UTIL_mapping_ask_mgw_view();
    UI_UTIL_mapping_display_direction(object, view != NULL_TAG ? DSS_VIEW_ask_vseq_of_tag(view) : -3, show);
}

void light(tag_t object, bool on) {
    // Only lighting needs a loaded object: a light is turned off whatever
    // the host answers about the object, so that none is left on.
    if (object == NULL_TAG || (on && !TAG_ask_tag_loaded(object))) return;
    if (section_of(object) != nullptr) {
        if (on)
            brevel::udf::show_section_curves(object, false, true);
        else
            brevel::udf::hide_section_display(object);
    } else if (OM_check_tag_class(object, SC_collector_c)) {
        light_outputs(object, on);
    } else if (!on) {
        // Put out without asking anything of the object first: a host error
        // of a question must not leave it lit.
        brevel::end_all([object] { DSS_HILT_unhighlight_object(object); }, [object] { show_direction(object, false); });
        return;
    } else {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        if (type != 0) DSS_HILT_highlight_object(object);
    }
    show_direction(object, on);
}

}  // namespace

void CMCP_highlight_object(tag_t object) { light(object, true); }
void CMCP_unhighlight_object(tag_t object) { light(object, false); }

namespace brevel::udf {

namespace {
// A host error of one curve's move is told to the user; the other curves
// still go.
void move_to_work_layer(tag_t curve, int layer) {
    int status = 0;
    try {
        status = ES_set_layer(curve, layer);
    } catch (const Norvik::Error::Exception& e) {
        status = e.askCode();
    }
    if (status != 0) CMERR_print_error(status);
}
}  // namespace

void show_section_curves(tag_t section, bool to_work_layer, bool highlight) {
    if (section_of(section) == nullptr) return;
    const std::vector<tag_t> curves = outputs_of(section);
    // Widths show only with width display on: on for this call, then as it was.
    const bool width_shown = DSS_ask_width_display();
    if (!width_shown) DSS_set_width_display(true);
    brevel::ScopeExit put_back([width_shown] {
        if (!width_shown) DSS_set_width_display(false);
    });
    const bool to_layer = to_work_layer && !CONTEXT_ask_in_context();
    const int work_layer = to_layer ? LAYER_ask_global_work() : 0;
    for (tag_t curve : curves) {
        ES_write_font(curve, 1);
        ES_write_width(curve, 1);
        RM_set_sleep_state(curve, false);
        if (to_layer) move_to_work_layer(curve, work_layer);
        if (highlight) {
            remember_lit(section, {curve});
            DSS_HILT_highlight_object(curve);
        }
    }
    if (!curves.empty()) DSS_REGEN_regen_objs_in_views(static_cast<int>(curves.size()), curves.data());
    for (tag_t curve : curves) DSS_ATTR_set_show_through(curve, 1, true);
    put_back.end();
}

void hide_section_display(tag_t section) {
    SC_section* s = section_of(section);
    if (s == nullptr) return;
    // The curves were lit one by one; the section's own display goes as well.
    const std::vector<tag_t> curves = to_put_out(section, outputs_of(section));
    brevel::end_all([&curves] { for (tag_t curve : curves) DSS_HILT_unhighlight_object(curve); },
                    [s] { UI_SC_section_hide(s, false); });
}
}  // namespace brevel::udf
