// The classic definition of a user-defined feature as the host keeps it:
// the check of the definition being made, its input parameters (prompt and
// variable name per slot), attachment method and tool face, and the filing
// of the definition; and the prompts of a placed user-defined feature that
// its parameter dialog shows. Strings handed out are host blocks (SM_free).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hxdialog/gt.h"
#include "hxfeature/frec.h"

inline constexpr int UDF_IP_COUNT = 14;        // input-parameter slots of a classic definition
inline constexpr int UDF_DEF_VALID = 1;        // valid_udf_uf: the definition may be made
inline constexpr int UDF_ERR_SINGLE_SOLID = 670056;
// 670271, several bodies, shares its value with DIM_FEAT_ERR_NO_DIMENSION
// (hxsteps/feat_dialogs.h): the library's message table names it.
inline constexpr int UDF_ERR_NESTED_UDF = 670272;
inline constexpr int UDF_ERR_PROMOTION = 670442;
inline constexpr int UDF_ERR_MISSING_EXPRESSION = 670273;
inline constexpr int UDF_ERR_NOT_FILED = 670274;  // bui_Export_UserFeature_uf: no save routine
inline constexpr int UDF_PROMPT_SIZE = 133;       // a prompt or variable name with its end

// UDF_DEF_VALID, or the code of what makes the definition invalid (the
// stand-in: UDF_DEF_VALID unless set with hx::udf::set_definition_check).
int valid_udf_uf();
// Moves the host's temporary definition object to the work data of the
// feature part. 0.
int mv_udf_temp_object_to_work_data(tag_t feature_part);
// The tool face of the definition (a face reference; NULL_TAG: none). 0.
int UDF_set_tool_face(tag_t face);
// The attachment method of the definition (a boolean sign, 0 to 3). 0.
int save_att_method_uf(int sign);
// Makes the host's input-parameter list ready for reading. 0.
int init_ips_uf();
// Copies the input parameters into the two arrays of UDF_IP_COUNT entries:
// a host copy per filled slot, null for an empty one. 0, or 1 for a null
// array (nothing written).
int UDF__get_ips(char** prompts, char** names);
// Stores the arrays' parameters (copied; the arrays stay the caller's). 0,
// or 1 for a null array (nothing stored).
int UDF__set_ips(char* const* prompts, char* const* names);
// Moves the filled slots together at the start of the list. 0.
int UDF_shuffle_down();
// Whether the work part has an expression of the variable.
logical UDF__var_ok(const char* name);
// A host copy of the first `length` characters of a blank-padded text,
// trailing blanks dropped; null when the allocator refuses it.
char* UDF__fr_to_c_string(const char* text, int length);
// The host's save routine of a classic definition (handed to the export).
int bui_Udf_Def_Save();
using UDF_def_save_t = int (*)();
// Files the classic definition with the save routine (event "udf.filed"
// {names of the parameters, sign, tool face}). 0, the save routine's code,
// or UDF_ERR_NOT_FILED without one.
int bui_Export_UserFeature_uf(UDF_def_save_t save);

// The name record of a placed user-defined feature (the title of its
// parameter dialog). 0, or 1 for no record or no placed feature.
int UDF_load_cmsg_fname(FEATURE_RECORD_p_t udf, C_MSG_s* record);
// The name of the definition a placed user-defined feature was made from,
// in `name` (UDF_PROMPT_SIZE). 0, or 1 (name empty).
int UDF_ask_udf_name_of_udf(FEATURE_RECORD_p_t udf, char* name);
// The prompt list of a placed user-defined feature. The host keeps it with
// the feature's parameters; the library addresses its nodes by position.
int UDF_ask_prompt_count(FEATURE_RECORD_p_t udf);
// The prompt and variable name of node `index` (UDF_PROMPT_SIZE each). 0,
// or 1 for a node outside the list (both empty).
int get_prompt_name(FEATURE_RECORD_p_t udf, int index, char* prompt, char* name);
// Removes node `index` from the prompt list. 0, or 1 for a node outside it.
int CM_delete_node(FEATURE_RECORD_p_t udf, int index);

namespace hx::udf {
struct ClassicDefinition {
    std::vector<std::pair<std::string, std::string>> parameters;  // UDF_IP_COUNT slots: prompt, name
    int sign = -1;
    tag_t tool_face = NULL_TAG;
    int filed = 0;
};
// What the classic definition holds now (for tests).
const ClassicDefinition& classic_definition();
// The answer valid_udf_uf gives until reset.
void set_definition_check(int answer);
// The name and prompts (prompt, variable) of a placed user-defined feature.
void set_instance_prompts(tag_t udf, const std::string& name,
                          std::vector<std::pair<std::string, std::string>> prompts);
}  // namespace hx::udf
