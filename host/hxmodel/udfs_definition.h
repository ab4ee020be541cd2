// User-defined feature definitions and their placed instances as the host
// keeps them in the part model. A definition is a feature group of the
// features it was made from (parameters `UDFS_def_parms`, derived from
// FSET_parms) carrying its input expressions, its references with their
// prompts, its name and whether its instances may be exploded. An instance
// is a feature group of the copies placement made (parameters
// `UDFS_ins_parms`), remembering its definition and the references it was
// placed on. Every change is undoable with the rest of the model; a call
// that is refused answers an error code (or null) and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_tag_set.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp.h"

namespace Norvik {
// The block component of placement ("UICOMP_udf"): the host makes it and
// hands it to the library's placement entry, whose expression items read
// their values through it.
class UICOMP_udf : public UIFW_Component {};
// The rule-language component that places a library entry through rules
// ("UICOMP_udf_zv"): the host makes it with the entry it asks for and
// hands it to the library's rule-language placement entry, which answers
// the placement rule text the component creates the feature from.
class UICOMP_udf_zv : public UIFW_Component {
public:
    std::string name;
    std::string library;
    std::string application;
};

// The expression object a definition's restriction records point at.
using EXP_generic = EXP_expression;
extern OM::ClassId UDFS_def_parmsClassId;
extern OM::ClassId UDFS_ins_parmsClassId;
extern OM::ClassId UDFS_module_ext_parmsClassId;
extern OM::ClassId UDFS_module_textClassId;
extern OM::ClassId UDFS_module_tagsClassId;

// The parameters of a definition feature. A module definition (one whose
// features live in module part files) points at its module extension.
class UDFS_def_parms : public FEATURE_PARMS {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId module_ext_objectAttId;  // tag: a UDFS_module_ext_parms object, NULL_TAG: no module
    tag_t module_ext_object;

protected:
    UDFS_def_parms(int memoryType, void* context) : FEATURE_PARMS(memoryType, context) {}
};

// What a module definition adds: one prompt and one list of module objects
// per link/export target, and the prefix and suffix of its part names. The
// object manager keeps no arrays of strings: each target prompt is an
// object of its own (UDFS_module_text, attribute `text`), as each target's
// objects are (UDFS_module_tags, attribute `array_of_tags`).
class UDFS_module_ext_parms : public OM::TaggedObject {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId prompt_targetAttId;  // tags of UDFS_module_text objects, one per target
    static OM::AttributeId target_tagsAttId;    // tags of UDFS_module_tags objects, one per target
    static OM::AttributeId prompt_prefixAttId;  // string
    static OM::AttributeId prompt_suffixAttId;  // string
    OM::VariableArray prompt_target;
    OM::VariableArray target_tags;
    OM::VariableArray prompt_prefix;
    OM::VariableArray prompt_suffix;

protected:
    UDFS_module_ext_parms(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};
class UDFS_module_text : public OM::TaggedObject {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId textAttId;  // string
    OM::VariableArray text;

protected:
    UDFS_module_text(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};
class UDFS_module_tags : public OM::TaggedObject {
public:
    static OM::Object* CreateCallback(void* memory, int memoryType, void* context);
    static OM::AttributeId array_of_tagsAttId;  // tags
    OM::VariableArray array_of_tags;

protected:
    UDFS_module_tags(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// One input expression of a definition as the definition hands it out: the
// expression, its name in the definition, the value it was defined with
// and, for a range, its two ends (empty texts otherwise). Owned by the
// definition; valid until it changes.
// Members of three classes: a plain expression (FSET_exp itself), one
// restricted to a list of values (FSET_exp_option) and one restricted to a
// range (FSET_exp_range); callers tell them apart by class.
struct FSET_exp {
    virtual ~FSET_exp() = default;
    EXP_generic* exp;
    char exp_name[133];
    double define_value;
    char low_end[256];
    char high_end[256];
};
// The option values the expression may take, each an expression text.
struct FSET_exp_option : FSET_exp {
    std::vector<std::string> define_values;
};
// The ends of the range are `low_end` and `high_end`; `real` set: any
// number between them, clear: whole numbers.
struct FSET_exp_range : FSET_exp {
    int real = 0;
};
}  // namespace Norvik

// A placement's own values of the definition's expressions: per member of
// the definition's expression list its expression and the value text to
// show (null: none). Owned by the caller.
struct UDFS_exp_data_t {
    int num_exps;
    tag_t* exps;
    char** values;
};

inline constexpr int UDFS_ERR_NO_DEFINITION_FEATURE = 671200;  // not a live definition feature
inline constexpr int UDFS_ERR_NO_INSTANCE = 671201;            // not a live placed user-defined feature
inline constexpr int UDFS_ERR_BAD_INPUT = 671202;   // a feature, expression or reference that is no live one of the part, or a bad count
inline constexpr int UDFS_ERR_NO_EXPLODE = 671203;  // the definition does not allow its instances to be exploded
inline constexpr int UDFS_ERR_NO_MEMORY = 671204;   // a block for the answer could not be had (nothing handed out)

// Restriction kinds of an input expression.
inline constexpr int UDFS_EXP_PLAIN = 0;
inline constexpr int UDFS_EXP_OPTIONS = 1;
inline constexpr int UDFS_EXP_RANGE = 2;

// The host's record of one input expression of a definition. The caller of
// UDFS_create_def and UDFS_redefine_def owns the records it hands in (they
// are copied); the records UDFS_get_def_info hands out are host blocks the
// caller frees with UDFS_free_exp.
struct UDFS_exp_t {
    int kind;                        // UDFS_EXP_PLAIN, UDFS_EXP_OPTIONS, UDFS_EXP_RANGE
    Norvik::EXP_generic* expression;
    char prompt[256];                // shown when the feature is placed
    char** options;                  // kind 1: option values, a null-terminated array of host blocks
    int num_options;
    char min[256];                   // kind 2: the range's ends as texts
    char max[256];
    int real;                        // kind 2: 1 a number range, 0 a whole-number range
};
// Frees a record UDFS_get_def_info handed out, with its option values.
void UDFS_free_exp(UDFS_exp_t* exp);

// Makes a definition feature of the features' part from `features` (none
// for a module definition; then the work part), its input expressions,
// references with their prompts, `name` and the explode flag. Null when
// refused: a null or empty name, a negative count, a feature that is no live
// feature of one part, an expression that is no expression of that part, a
// null reference. Undoable.
FEATURE_RECORD_p_t UDFS_create_def(FEATURE_RECORD_p_t* features, int num_features, UDFS_exp_t** exps, int num_exps,
                                   const tag_t* ref_tags, char** ref_prompts, int num_refs, const char* name,
                                   int allow_explode);
// Gives the definition these features, expressions, references and explode
// flag (its name stays). 0, UDFS_ERR_NO_DEFINITION_FEATURE or
// UDFS_ERR_BAD_INPUT (nothing changed). Undoable.
int UDFS_redefine_def(FEATURE_RECORD_p_t definition, FEATURE_RECORD_p_t* features, int num_features,
                      UDFS_exp_t** exps, int num_exps, const tag_t* ref_tags, char** ref_prompts, int num_refs,
                      int allow_explode);
// What a definition holds: its expression records (each freed with
// UDFS_free_exp, the array with SM_free), its references and prompts (host
// blocks: the array, each prompt), its feature count, its name (a host
// text) and its explode flag. Every out-parameter may be null. 0 or
// UDFS_ERR_NO_DEFINITION_FEATURE (outputs cleared).
int UDFS_get_def_info(FEATURE_RECORD_p_t definition, UDFS_exp_t*** exps, int* num_exps, tag_t** ref_tags,
                      char*** ref_prompts, int* num_refs, int* num_features, char** name, int* allow_explode);
// The definition's references, their prompt names and one flag byte each
// (1: the reference was added as loose geometry, 0: a parent of a feature),
// and its expressions as FSET_exp pointers (the definition's own). The
// arrays and prompts are host blocks the caller frees. `definition` may be a
// placed instance, which answers its definition's. 0,
// UDFS_ERR_NO_DEFINITION_FEATURE (outputs cleared).
int UDFS_ask_definition(FEATURE_RECORD_p_t definition, tag_t** references, char*** prompts, int* num_refs,
                        char** flags, Norvik::FSET_exp*** exps, int* num_exps);
// The features of a definition or of a placed instance, in their order (a
// host block). 0, or UDFS_ERR_NO_DEFINITION_FEATURE for anything else.
int UDFS_ask_udf_features(FEATURE_RECORD_p_t udf, int* count, FEATURE_RECORD_p_t** features);
// The references without repeats, in first-seen order, with the name each
// had where it first appeared (host blocks). 0 or UDFS_ERR_BAD_INPUT.
int UDFS_collapse_references(int count, const tag_t* references, char** names, int* unique_count, tag_t** unique,
                             char*** unique_names);

// The instance of a placement: a feature of `class_id` (UDFS_ins_parms or a
// class derived from it) in the work part grouping the copies `map` holds
// of the definition's features, in the definition's order, remembering the
// definition, its preview file and the references the map maps. Null when
// the definition is none, the class is no such class, or the map holds no
// live copy of a feature of the definition. Undoable.
FEATURE_RECORD_p_t UDFS_create_inst_feature(FEATURE_RECORD_p_t definition, const char* preview_file,
                                            Norvik::OM_tag_map* map, Norvik::OM::ClassId class_id);
// Dissolves a placed instance: its features stay as plain features. 0,
// UDFS_ERR_NO_INSTANCE or UDFS_ERR_NO_EXPLODE. Undoable.
int UDFS_explode_udf(FEATURE_RECORD_p_t instance);
// The explode setting of the instance's parameters: positive when it may be
// exploded, negative when not (as its definition says), 0 when the customer
// default decides (what is no instance answers 0 too).
int UDFS_ask_explode_option(FEATURE_RECORD_p_t instance);
// The instance's definition, null for anything else.
FEATURE_RECORD_p_t UDFS_ask_definition_of_instance(FEATURE_RECORD_p_t instance);
// Moves the instance onto new references: each of the first `count` old
// references that `map` maps becomes the mapped object, in the instance's
// reference list and among the parents of its features (of a feature group
// edited as one: among the parents of its members). 0,
// UDFS_ERR_NO_INSTANCE, or the parent check's code (nothing changed).
// Undoable.
int UDFS_replace_parents(FEATURE_RECORD_p_t instance, Norvik::OM_tag_map* map, const tag_t* references, int count);
// Replaces one reference of the instance: `old_ref` becomes `new_ref` in its
// reference list and among the parents of its features (a NULL_TAG old
// reference, or one the instance does not have, changes nothing). 0,
// UDFS_ERR_NO_INSTANCE, or the parent check's code (nothing changed).
// Undoable.
int UDFS_replace_ref_reference(FEATURE_RECORD_p_t instance, tag_t old_ref, tag_t new_ref);
// The references an instance was placed on, in the definition's order
// (NULL_TAG where none was mapped), a host block. 0 or UDFS_ERR_NO_INSTANCE.
int UDFS_ask_udf_references(FEATURE_RECORD_p_t instance, int* count, tag_t** references);

// Placement settings the host keeps for the session. The target layer the
// placed features go to: -1 the work layer (the start), -2 the original
// layers, else a layer number; the layer option the user chose is set back
// at the end of each placement.
int UDFS_ask_target_layer();
void UDFS_set_target_layer(int layer);
// Recorded (false unless programmed): whether placement keeps the
// definition's layers.
logical UDFS_use_original_layer();
// Whether copying features copies their rules too (on at the start);
// placement turns it off around its copy.
void UDFS_set_copy_rule(logical copy_rules);
// The positioning-dimension menu that placement runs for a feature placed
// on a placement face (the feature, the response out; answers the menu's
// result), registered by the library; kept for the session (null: none).
using UDFS_rpo_menu_fn = int (*)(FEATURE_RECORD_p_t frec, int* response);
void UDFS_set_rpo_menu(UDFS_rpo_menu_fn menu);
// Recorded: the host's modify hook of a placed rule-language instance (0
// unless programmed), and the positioning feature of an instance (null
// unless programmed).
int UDFS_invoke_on_modify(FEATURE_RECORD_p_t instance);
FEATURE_RECORD_p_t UDFS_ask_position_feature(FEATURE_RECORD_p_t instance);

// The host's working copies of a definition's expression data around a
// placement, recorded: copied up front before each pass (the definition's
// expressions), edited for the update of a deformation (the expression
// data), put back to the definition's own values before the instance is
// made, and cleaned up at the end (`keep` true after a placement that made
// something).
void UDFS_copyDefExpUpfront(Norvik::FSET_exp** exps, int count);
void UDFS_editCopiedDefExpForUpdateDeform(UDFS_exp_data_t* data);
void UDFS_resetDefDataToOriginalExp(Norvik::FSET_exp** exps);
void UDFS_cleanupDefDataVector(logical keep);
// Recorded: enters the expressions the placement made into the copy map.
void UDFS_insertNewExpIntoCopyMap(Norvik::OM_tag_map* map);
// The expression callback of a placement's copy (FREC_copy_features): the
// copied expressions take the values of the expression data
// (UDFS_exp_data_t*). Recorded; 0 unless programmed.
int UDFS_change_expression_cb(Norvik::OM_tag_map* map, void* expression_data);
// Rules of a placed instance, recorded: the rule-linked curves copied
// through the map, the definition part's rules copied onto the instance
// (with the rule curves as a set), and the positioning rules of the copy
// adjusted to the instance.
void UDFS_copy_curves(tag_t* curves, int count, Norvik::OM_tag_map* map);
void UDFS_copy_rule(Norvik::OM::Object* definition_part, FEATURE_RECORD_p_t instance, Norvik::OM_tag_map* map,
                    Norvik::OM::Set* curves);
void UDFS_massage_rpo_zv_rules(FEATURE_RECORD_p_t instance);

namespace hx::udf {
// Whether copied features take their rules along (UDFS_set_copy_rule).
bool copy_rules();
// The menu UDFS_set_rpo_menu registered (null: none).
UDFS_rpo_menu_fn rpo_menu();
// The definition's name, "" for anything else (not journaled).
std::string definition_name(tag_t definition);
// The definition feature of the part named `name` (any case), NULL_TAG for none.
tag_t find_definition(tag_t part, const std::string& name);
// Whether the feature is a live placed instance.
bool is_instance(tag_t feature);
// What the next rule-language component "UICOMP_udf_zv" asks the library
// to place (empty texts until a session or test sets it; until reset).
struct RuleRequest {
    std::string name;
    std::string library;
    std::string application;
};
RuleRequest& rule_request();
}  // namespace hx::udf
