// The host's deformable-part services: the replace-deform mode a replace
// runs in (whether a placement inserts into it, the part occurrence to
// deform, the copy map of the deform) kept as session settings, and the
// deformable definitions, recorded (journaled with their arguments,
// answering 0, null or false unless a test programs a code or a host
// exception), and the deformation of a component.
#pragma once

#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

struct UDFS_exp_t;

// The replace-deform mode: set and asked by the replace and the placement;
// cleared at a host reset. The copy map is the caller's (the stand-in keeps
// its address only).
logical FLEX_replace_is_insert_in_replace_deform_mode();
void FLEX_replace_set_in_replace_deform_mode(logical on);
tag_t FLEX_replace_get_part_occ_to_deform();
void FLEX_replace_set_part_occ_to_deform(tag_t occurrence);
Norvik::OM_tag_map* FLEX_replace_get_copy_map();
void FLEX_replace_store_copy_map(Norvik::OM_tag_map* map);

// The deformed instance of the definition on the component: an instance
// (UDFS_ins_parms) grouping the copies the map holds; null for no
// component or map, or what UDFS_create_inst_feature refuses.
FEATURE_RECORD_p_t FLEX_deform_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map, tag_t component);
int FLEX_promote_udf(FEATURE_RECORD_p_t flex_definition, FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* copy_map,
                     tag_t occurrence);
logical FLEX_is_flex_frec(FEATURE_RECORD_p_t frec);
logical FLEX_is_flexed_frec(FEATURE_RECORD_p_t frec);
// The help address of a deformable definition (SM_free), null for none.
char* FLEX_ask_url_help_for_flex(tag_t definition);
int FLEX_set_help_url(tag_t definition, const char* url);
// A deformable-part definition of the features, expressions and references
// (with their prompts) under the name; its tag, NULL_TAG for none.
tag_t FLEX_create_flexible_part(FEATURE_RECORD_p_t* features, int count, UDFS_exp_t** exps, int exp_count,
                                const tag_t* ref_tags, char** ref_prompts, int ref_count, const char* name);
