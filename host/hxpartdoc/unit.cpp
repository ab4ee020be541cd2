/*
 * Maps measures to unit tags, and tags back to expression unit types. Tags are created on first
 * request and kept in one shared map, which the reverse lookup searches, so a unit is recognised
 * only once its tag has been handed out.
 */
#include "hxpartdoc/unit.h"

#include <map>

#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Unit {
    int measure;
    int unit_type;
};
constexpr Unit kUnits[] = {{UNIT_MEASURE_LENGTH, EXP_LENGTH}, {UNIT_MEASURE_ANGLE, EXP_ANGLE}};

// Each unit gets its tag when first asked for.
std::map<int, tag_t>& tags_by_measure() {
    static std::map<int, tag_t> tags;
    return tags;
}

// After a reset, tags given out earlier are no longer recognised and the next request makes new
// ones.
const hx::StateRegistrar reset_units{"units", [] { tags_by_measure().clear(); }};

}  // namespace

tag_t UNIT_ask_default_unit_obj_for_measure(int measure) {
    hx::HostCall call(HX_CALL_SITE(__func__), measure);
    if (call.programmed()) return call.result<tag_t>();
    for (const Unit& u : kUnits) {
        if (u.measure != measure) continue;
        // Indexing inserts a NULL_TAG entry on the first request, which the reference then fills.
        // Unknown measures never get this far, so they add no entry.
        tag_t& tag = tags_by_measure()[measure];
        if (tag == NULL_TAG) tag = hx::model::new_tag();
        return tag;
    }
    return NULL_TAG;
}

int UNIT_ask_sys_default_unit_type_for_measure(int measure) {
    hx::HostCall call(HX_CALL_SITE(__func__), measure);
    if (call.programmed()) return call.result<int>();
    return measure == UNIT_MEASURE_LENGTH ? 1 : measure == UNIT_MEASURE_ANGLE ? 2 : 0;
}

namespace hx::unit {

int expression_unit_type(tag_t unit) {
    for (const auto& [measure, tag] : tags_by_measure()) {
        if (tag != unit || unit == NULL_TAG) continue;
        for (const Unit& u : kUnits)
            if (u.measure == measure) return u.unit_type;
    }
    return -1;
}

}  // namespace hx::unit
