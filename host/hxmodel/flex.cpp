/*
 * Holds the session's replace-deform settings and makes the deformed instance of a definition. The
 * insert flag, the part occurrence and the copy map sit in one shared struct but are set
 * separately, in no required order. FLEX_deform_udf does not read that struct; it works from the
 * map and component it is given. The functions after it only record their call and return the
 * recorded answer.
 */
#include "hxmodel/flex.h"

#include "hxmodel/udfs_definition.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct ReplaceDeformMode {
    bool insert = false;
    tag_t occurrence = NULL_TAG;
    // Not owned: a reset drops the pointer without freeing the map. Whoever owns the map has to
    // store null, or another map, before destroying it if the getter may still be used.
    Norvik::OM_tag_map* copy_map = nullptr;
};

ReplaceDeformMode& mode() {
    static ReplaceDeformMode m;
    return m;
}

const hx::StateRegistrar reset_mode{"replace-deform mode", [] { mode() = ReplaceDeformMode{}; }};

}  // namespace

logical FLEX_replace_is_insert_in_replace_deform_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<logical>(mode().insert);
}

void FLEX_replace_set_in_replace_deform_mode(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    // Any nonzero value switches the mode on, so 2 is kept as true.
    mode().insert = on != 0;
}

tag_t FLEX_replace_get_part_occ_to_deform() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<tag_t>(mode().occurrence);
}

void FLEX_replace_set_part_occ_to_deform(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    mode().occurrence = occurrence;
}

Norvik::OM_tag_map* FLEX_replace_get_copy_map() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // Answers the stored address directly; unlike the two getters above, it does not go through
    // call.result.
    return mode().copy_map;
}

void FLEX_replace_store_copy_map(Norvik::OM_tag_map* map) {
    hx::HostCall call(HX_CALL_SITE(__func__), map);
    mode().copy_map = map;
}

FEATURE_RECORD_p_t FLEX_deform_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map, tag_t component) {
    hx::HostCall call(HX_CALL_SITE(__func__), definition, map, component);
    // Comes before the argument checks, so a programmed record is returned even for a null map or
    // no component.
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    // The deformed instance groups the copies the map holds, as a placed
    // instance does; no component, no deformation.
    if (component == NULL_TAG || map == nullptr) return nullptr;
    // The component only decides whether an instance is made; it is not passed on, so the instance
    // itself carries no link to it from here.
    return UDFS_create_inst_feature(definition, "", map, Norvik::UDFS_ins_parmsClassId);
}

int FLEX_promote_udf(FEATURE_RECORD_p_t flex_definition, FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* copy_map,
                     tag_t occurrence) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), flex_definition, udf, copy_map, occurrence);
}

logical FLEX_is_flex_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

logical FLEX_is_flexed_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

char* FLEX_ask_url_help_for_flex(tag_t definition) { return hx::recorded<char*>(HX_CALL_SITE(__func__), definition); }

int FLEX_set_help_url(tag_t definition, const char* url) { return hx::recorded<int>(HX_CALL_SITE(__func__), definition, url); }

tag_t FLEX_create_flexible_part(FEATURE_RECORD_p_t* features, int count, UDFS_exp_t** exps, int exp_count,
                                const tag_t* ref_tags, char** ref_prompts, int ref_count, const char* name) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), features, count, exps, exp_count, ref_tags, ref_prompts, ref_count, name);
}
