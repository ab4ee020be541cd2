/*
 * Reads small facts about features and bodies from the part model. A host call is opened first
 * with the arguments, and except in the name lookup, which just passes on the displayed name, a
 * programmed result is returned before an argument is checked or an output written.
 */
#include "hxfeature/feature_data.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"

tag_t CM_ask_eid_of_object(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    // The tag must lead back to this very record; a record that its own tag no longer finds
    // answers NULL_TAG.
    return frec && FREC_ask_frec_of_tag(frec->Tag()) == frec ? frec->Tag() : NULL_TAG;
}

int FLIPNORMAL_get_data(tag_t feature, FLIPNORMAL_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    FEATURE_RECORD_p_t frec = FREC_ask_frec_of_tag(feature);
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || parms->ClassId() != Norvik::FLIPNORMAL_feature_parmsClassId || data == nullptr)
        return FREC_ERR_NO_FEATURE;
    *data = {};
    data->sheet = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frec));
    // The reversed normal: the opposite of the first face's normal.
    const hx::entity::Entity* body = hx::entity::find(data->sheet);
    // Without a face the direction keeps the zeros set above and the call still answers 0.
    if (body && !body->faces.empty())
        if (const hx::entity::Entity* face = hx::entity::find(body->faces.front()))
            data->direction[0] = -face->normal.x, data->direction[1] = -face->normal.y, data->direction[2] = -face->normal.z;
    return 0;
}

int BREF_ask_num_of_top_targets(tag_t part, int* solids, int* targets) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, solids, targets);
    if (call.programmed()) return call.result<int>();
    int n_solid = 0, n_all = 0;
    for (tag_t body : hx::entity::bodies_of_part(part)) {
        const hx::entity::Entity* e = hx::entity::find(body);
        ++n_all;
        // A sheet counts only as a target: two solids and one sheet give 2 and 3.
        if (e && !e->sheet) ++n_solid;
    }
    if (solids) *solids = n_solid;
    if (targets) *targets = n_all;
    return 0;
}

char* get_proper_feature_name(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    return FREC_ask_displayed_name(frec);
}
