/*
 * Passes the selection, button and object calls to hx::recorded and returns its answer.
 * ES_create_plane does real work: it makes a datum plane in the current work part from the
 * coordinates it is given.
 */
#include "hxdialog/boundary_prompts.h"

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int SEL_terminate_selection(QJUI_selection_s* selection) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection); }
int SEL_load_maxFilter(QJUI_selection_s* selection) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection); }
int mbtst(int* state, const int* button) { return hx::recorded<int>(HX_CALL_SITE(__func__), state, button); }
int mbtcl(int* state, const int* button) { return hx::recorded<int>(HX_CALL_SITE(__func__), state, button); }
int k4691(const tag_t* object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }

int ES_create_plane(const double point[3], const double normal[3], tag_t* plane) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, normal, plane);
    // Written ahead of the argument check, so a null point or normal leaves NULL_TAG in the
    // caller's variable and not an old tag.
    if (plane != nullptr) *plane = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr || plane == nullptr) return 1;
    *plane = hx::entity::create_datum(CONTEXT_ask_work_part(), ENTITY_TYPE_DATUM_PLANE,
                                      {point[0], point[1], point[2]}, {normal[0], normal[1], normal[2]});
    return 0;
}
