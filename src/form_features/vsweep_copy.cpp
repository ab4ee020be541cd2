// Temporary copies for the sections of the variational-sweep dialog.
#include "form_features/vsweep_copy.h"

#include "frame/scope_guards.h"
#include "hxcore/object_class.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/update.h"

namespace brevel::vsweep {

namespace {

// Makes throwaway copies of profile curves and sketch dimensions for display in a dialog section.
// Curves are rebuilt one at a time from an evaluator, while dimensions go through a single closure
// copy. Both paths record source-to-copy pairs in a tag map, which then drives the transfer of
// attributes before the copies are woken, unblanked and drawn. Results stay index-aligned with the
// input, with NULL_TAG marking a gap.
bool is_wireframe_curve(tag_t object) {
    return hx::object_class::is_a(hx::object_class::of(object), Norvik::WireFrame::CurveClassId);
}

tag_t copy_of_curve(tag_t curve) {
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return NULL_TAG;
    // Set only once an evaluator exists, so it is released whether or not the curve can be made
    // from it.
    brevel::ScopeExit release([evaluator] { evcrvf(evaluator); });
    tag_t copy = NULL_TAG;
    return evcrvu_go(evaluator, &copy) == 0 ? copy : NULL_TAG;
}

// What every copy needs before it is seen: its source's attributes, awake,
// unblanked and drawn.
void show_copies(Norvik::OM_tag_map* map, const std::vector<tag_t>& copies) {
    CMCP_add_rm_attributes(map, -2);
    for (tag_t copy : copies) {
        if (copy == NULL_TAG) continue;
        if (RM_ask_condemned_state(copy) || RM_ask_sleep_state(copy)) RM_set_sleep_state(copy, false);
        ES_write_blank_status(copy, 0);
        DSS_REGEN_regen_object(copy);
    }
}

}  // namespace

std::vector<tag_t> copy_curves(const tag_t* curves, int count) {
    // A negative count is treated as 0, so the result is empty and `curves` is not read.
    std::vector<tag_t> copies(static_cast<std::size_t>(count > 0 ? count : 0), NULL_TAG);
    Norvik::OM_tag_map* map = OM_create_tag_map();
    brevel::ScopeExit drop_map([map] { OM_delete_object(map); });
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // A skipped entry keeps its NULL_TAG, so later copies do not shift: curve, non-curve,
        // curve gives copy, 0, copy.
        if (curves[i] == NULL_TAG || !is_wireframe_curve(curves[i])) continue;
        copies[i] = copy_of_curve(curves[i]);
        if (copies[i] != NULL_TAG) OM_insert_into_tag_map(map, curves[i], copies[i]);
    }
    show_copies(map, copies);
    return copies;
}

std::vector<tag_t> copy_dimensions(tag_t sketch_body, const std::vector<tag_t>& dimensions) {
    std::vector<tag_t> copies(dimensions.size(), NULL_TAG);
    Norvik::OM::Set* sources = OM_create_tag_set();
    Norvik::OM::Set* made = OM_create_tag_set();
    Norvik::OM_tag_map* map = OM_create_tag_map();
    Norvik::CMCP_closure* closure = nullptr;
    // Captures by reference because `closure` is still null here and is assigned later. The
    // closure is deleted before the map and sets it was built on.
    brevel::ScopeExit release([&] {
        CMCP_delete_closure(closure);
        OM_delete_object(map);
        OM_delete_object(made);
        OM_delete_object(sources);
    });
    // Mapping the sketch's feature to itself makes the copied dimensions refer to the existing
    // sketch instead of a second one.
    if (const Norvik::FEATURE_RECORD* sketch = MOD_UI_ask_frec_of_disp_entity(sketch_body))
        OM_insert_into_tag_map(map, FREC_ask_feature_tag(const_cast<Norvik::FEATURE_RECORD*>(sketch)),
                               FREC_ask_feature_tag(const_cast<Norvik::FEATURE_RECORD*>(sketch)));
    closure = Norvik::CMCP_closureFactory::with_data(sources, made, nullptr, map);
    {
        // The inner block limits the update lock to the copying; the lock state is set to 0 before
        // the copies are looked up and drawn.
        const int lock = UPDATE_lock();
        brevel::ScopeExit unlock([] { UPDATE_set_lock_state(0); });
        (void)lock;
        CMCP_copy_all_tags(closure, static_cast<int>(dimensions.size()), dimensions.data());
    }
    // Looking up by source tag restores the caller's order, whatever order the closure copied in.
    for (std::size_t j = 0; j < dimensions.size(); ++j) copies[j] = OM_lookup_in_tag_map(map, dimensions[j]);
    show_copies(map, copies);
    return copies;
}

}  // namespace brevel::vsweep
