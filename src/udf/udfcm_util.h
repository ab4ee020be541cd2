// The module toolkit every module command shares: the module-wide state
// that outlives one placement (module part, its component, copied or
// renamed, the running part-name suffix), the module message table, the
// encoding of the reference prompts a module definition stores and the
// selection filters they imply, the prefix/suffix rules of module part
// names, and the search for initial values in the module parts.
// Everything runs on the host's UI thread; the state is one record.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/text.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

struct UDFWIZ__data_ui_t;
struct UDFCM_part_files_s;
namespace Norvik {
struct FSET_exp;
}

// Longest module name, and the buffer of a stored reference prompt.
inline constexpr int UDFCM_MODULE_NAME_LENGTH = 32;
inline constexpr int UDFCM_PROMPT_BUFFER = 133;
// The running suffix and its saved copy.
inline constexpr int UDFCM_SUFFIX_BUFFER = 144;
inline constexpr int UDFCM_SAVED_SUFFIX_BUFFER = 136;
inline constexpr int UDFCM_PART_NAME_BUFFER = 272;

// --- module state ----------------------------------------------------------

void UDFCM_UTIL_set_edit_data(UDFWIZ__data_ui_t* wizard_data, Norvik::FEATURE_RECORD* frec);
extern "C" {
// The host's module editor reads the definition being edited and leaves
// its response here (the definition's edit runs it through the menubar).
BREVEL_API void UDFCM_UTIL_ask_edit_data(UDFWIZ__data_ui_t** wizard_data, Norvik::FEATURE_RECORD** frec);
// Answers the stored response and stores the new one.
BREVEL_API int UDFCM_UTIL_ask_edit_response(int new_response);
}
tag_t UDFCM__UTIL_ask_ModuleInstanceTag();
void UDFCM__UTIL_set_ModuleInstanceTag(tag_t instance);
// A new copy (host allocator) of the module part name, null when empty.
char* UDFCM__UTIL_ask_ModulePartName();
bool UDFCM__UTIL_ask_ModuleRenamed();
void UDFCM__UTIL_set_ModuleRenamed(bool renamed);
bool UDFCM__UTIL_is_ModuleCopyUsed();
extern "C" BREVEL_API void UDFCM__UTIL_set_ModuleCopyUsed(bool used);
extern "C" BREVEL_API bool UDFCM__UTIL_ask_UseDescAsName();
extern "C" BREVEL_API void UDFCM__UTIL_set_UseDescAsName(bool use);
// True when no module part is remembered (no pointer, or it holds 0).
bool UDFCM__UTIL_is_ModulePartTag_NULL_TAG();
// The tag the remembered pointer holds, NULL_TAG without one.
tag_t UDFCM__UTIL_ask_ModulePartTag();
// Writes the tag through the remembered pointer (nothing without one).
void UDFCM__UTIL_set_ModulePartTag(tag_t part);
// Remembers the caller's part variable and the names given (an empty name
// clears); nothing while module copy is used.
extern "C" BREVEL_API void UDFCM__UTIL_update_ModulePartTag_ptr(tag_t* part_tag, char* part_name, char* module_name);
// With `set` stores `value`; answers the flag.
bool UDFCM__UTIL_ask_undo_ok(bool set, bool value);

// The running suffix that the next module parts take.
void UDFCM__UTIL_set_ModuleSuffix_info(TEXT_s* suffix);
extern "C" BREVEL_API void UDFCM__UTIL_update_ModuleSuffix_info(char* part_name, char* module_name);
void UDFCM__UTIL_restore_ModuleSuffix_info();
// Replaces *suffix (freed) by the running suffix when that is not empty.
void UDFCM__UTIL_ask_ModuleSuffix_info(TEXT_s** suffix);
void UDFCM__UTIL_increment_ModuleSuffix();

// --- messages ------------------------------------------------------------

// Shows, copies or logs one entry of the module message table (row 0..6;
// action 0..8, see the table of actions in udfcm_messages.cpp).
// Exported: the host's module editor shows its messages from the table.
extern "C" BREVEL_API void UDFCM__UTIL_my_msgs(int row, int index, int action, int form, char* text,
                                               TEXT_s** text_slot);
// The entry's text, null for a row or index outside the table.
const char* UDFCM__UTIL_message_text(int row, int index);

// --- prompts and filters ---------------------------------------------------

// *encoded becomes a new zeroed block of `length` bytes holding
// "prompt~~name~~code"; nothing when length is below 2.
void UDFCM__UTIL_encode_prompt(tag_t reference, TEXT_s* prompt, TEXT_s* name, int length, char** encoded);
// Splits a stored prompt; *prompt is always replaced, *name and *code only
// when *name is still unset.
extern "C" BREVEL_API void UDFCM__UTIL_decode_prompt(char* encoded, TEXT_s** prompt, TEXT_s** name, int* code);
// The selection code of a displayable entity's type and subtype.
int UDFCM__UTIL_code_of_entity(int type, int subtype);
// The filter triples of a selection code: a new array (host allocator).
void UDFCM__UTIL_ask_triple_for_opt(int code, SEL_filter_triple_s** triples, int* count, int* filter_mode);

// --- entities and strings ----------------------------------------------------

tag_t UDFCM__UTIL_ask_qj_eid(tag_t object, int* type, int* subtype);
extern "C" BREVEL_API tag_t UDFCM__UTIL_highlight_objects(tag_t* tags, int count, int form);
extern "C" BREVEL_API void UDFCM__UTIL_unhighlight_objects(tag_t* tags, int count, int form);
void UDFCM__UTIL_sort_tags(tag_t* tags, int count);
int UDFCM__UTIL_compare_part_lvl(const void* a, const void* b);
bool UDFCM__UTIL_check_str_validity(const char* text, bool allow_blanks, const char* extra);
// 1 when the name begins with the prefix and ends with the suffix, else 0.
// Exported: the host's module editor checks a module's prefix and suffix.
extern "C" BREVEL_API int UDFCM__UTIL_is_prefix_suffix_valid(int form, TEXT_s* name_text, const char* name,
                                                             TEXT_s* prefix, TEXT_s* suffix);
// Whether a new prefix or suffix may become part of a file name: no path
// separator and no "..".
bool UDFCM__UTIL_is_file_name_part(const char* text);

// --- initial values ------------------------------------------------------

// 0 builds the module-part table, 1 fills expression initial values, 2
// finds a named object, 3 frees the table; anything else does nothing.
extern "C" BREVEL_API void UDFCM__UTIL_find_udf_init_values(int request, Norvik::FSET_exp** exps, int count,
                                                            char** values, tag_t reference, char* ref_name,
                                                            char* prompt_name, tag_t* found);
// The module-part table (read by the module code and by tests).
int UDFCM__UTIL_ask_module_part_table(UDFCM_part_files_s** table);
