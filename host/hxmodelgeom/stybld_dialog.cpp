// Styled blend dialog services: the adjacent blend of a picked edge is
// stateful (the record's adjacent block); the other calls answer what a test
// programs.
#include "hxmodelgeom/stybld_dialog.h"

#include "standin/host_call.h"

// A failure answers 0: an edge of no styled blend.
const hx::AnswersOnFailure STYBLD_get_feature_edge_from_eid_on_failure{"STYBLD_get_feature_edge_from_eid", 0};

int STYBLD_get_feature_edge_from_eid(tag_t edge) { return hx::recorded<int>(HX_CALL_SITE(__func__), edge); }

int STYBLD_set_adjacent_blend(STYBLD_data_s* data, int which, tag_t edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, which, edge);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || which < 1 || which > 2) return STYBLD_ERR_BAD_ARGUMENT;
    STYBLD_adjacent_s& adjacent = data->adjacent[which - 1];
    adjacent.edge = edge;
    adjacent.link = edge != NULL_TAG ? 1 : 0;
    (which == 1 ? data->status_adjacent1 : data->status_adjacent2) = -1;
    return 0;
}

int STYBLD_retrieve_adjacent_blends(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int STYBLD_set_compatible_by_adjacent(STYBLD_data_s* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int STYBLD_blend_face_check_deviations(STYBLD_data_s* data, int samples) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), data, samples);
}
