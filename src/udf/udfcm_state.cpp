// The module-wide state of the module commands: one record for the
// session, zero at load, and the running part-name suffix that successive
// module placements count up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/fixed_text.h"
#include "hxcore/sm.h"
#include "udf/udfcm_util.h"

namespace {

struct ModuleState {
    char module_name[UDFCM_MODULE_NAME_LENGTH + 1];
    bool module_copy_used;
    bool module_renamed;
    bool use_description_as_name;
    int suffix_number;
    int saved_suffix_number;
    char module_part_name[UDFCM_PART_NAME_BUFFER];
    char running_suffix[UDFCM_SUFFIX_BUFFER];
    char saved_suffix[UDFCM_SAVED_SUFFIX_BUFFER];
    tag_t* module_part_tag;
    tag_t module_instance;
    int edit_response;
    UDFWIZ__data_ui_t* edit_wizard_data;
    Norvik::FEATURE_RECORD* edit_frec;
    bool undo_pending;
};

ModuleState state{};

// Copies at most size-1 characters and always ends the text: a name longer
// than its buffer is cut, never written past it. The running suffix never
// needs the cut: a suffix longer than the saved suffix can keep is refused
// when it is set, so every copy of it fits.
void copy_bounded(char* out, std::size_t size, const char* text) {
    brevel::copy_cut(out, size, text);
}

// The longest suffix taken: the saved suffix must keep the running one whole,
// or restoring it would give back a suffix without its number.
constexpr std::size_t max_suffix_length = UDFCM_SAVED_SUFFIX_BUFFER - 1;
// The incremented suffix is written as at most this many characters.
constexpr std::size_t incremented_suffix_size = 133;

void clear_suffix() {
    state.suffix_number = 0;
    state.running_suffix[0] = '\0';
}

// The start of the number at the end of the suffix: the first of
// "123456789" after which the suffix is all digits; -1 for none.
int number_position(const char* suffix) {
    const char* first = std::strpbrk(suffix, "123456789");
    if (first == nullptr) return -1;
    for (const char* c = first; *c; ++c)
        if (*c < '0' || *c > '9') return -1;
    return static_cast<int>(first - suffix);
}

// Longest digit run read as the number; longer runs cannot be counted up
// within an int and are treated as having none.
constexpr int max_number_digits = 9;

int digit_count(long value) { return static_cast<int>(std::to_string(value).size()); }

}  // namespace

void UDFCM_UTIL_set_edit_data(UDFWIZ__data_ui_t* wizard_data, Norvik::FEATURE_RECORD* frec) {
    state.edit_wizard_data = wizard_data;
    state.edit_frec = frec;
}

void UDFCM_UTIL_ask_edit_data(UDFWIZ__data_ui_t** wizard_data, Norvik::FEATURE_RECORD** frec) {
    if (wizard_data) *wizard_data = state.edit_wizard_data;
    if (frec) *frec = state.edit_frec;
}

int UDFCM_UTIL_ask_edit_response(int new_response) {
    const int old = state.edit_response;
    state.edit_response = new_response;
    return old;
}

tag_t UDFCM__UTIL_ask_ModuleInstanceTag() { return state.module_instance; }
void UDFCM__UTIL_set_ModuleInstanceTag(tag_t instance) { state.module_instance = instance; }

char* UDFCM__UTIL_ask_ModulePartName() {
    return state.module_part_name[0] ? SM_string_copy(state.module_part_name) : nullptr;
}

bool UDFCM__UTIL_ask_ModuleRenamed() { return state.module_renamed; }
void UDFCM__UTIL_set_ModuleRenamed(bool renamed) { state.module_renamed = renamed; }
bool UDFCM__UTIL_is_ModuleCopyUsed() { return state.module_copy_used; }
void UDFCM__UTIL_set_ModuleCopyUsed(bool used) { state.module_copy_used = used; }
bool UDFCM__UTIL_ask_UseDescAsName() { return state.use_description_as_name; }
void UDFCM__UTIL_set_UseDescAsName(bool use) { state.use_description_as_name = use; }

bool UDFCM__UTIL_is_ModulePartTag_NULL_TAG() {
    return state.module_part_tag == nullptr || *state.module_part_tag == NULL_TAG;
}

tag_t UDFCM__UTIL_ask_ModulePartTag() { return state.module_part_tag ? *state.module_part_tag : NULL_TAG; }

void UDFCM__UTIL_set_ModulePartTag(tag_t part) {
    if (state.module_part_tag) *state.module_part_tag = part;
}

void UDFCM__UTIL_update_ModulePartTag_ptr(tag_t* part_tag, char* part_name, char* module_name) {
    if (state.module_copy_used) return;
    state.module_part_tag = part_tag;
    if (part_name) copy_bounded(state.module_part_name, sizeof state.module_part_name, part_name);
    if (module_name) copy_bounded(state.module_name, sizeof state.module_name, module_name);
}

bool UDFCM__UTIL_ask_undo_ok(bool set, bool value) {
    if (set) state.undo_pending = value;
    return state.undo_pending;
}

void UDFCM__UTIL_set_ModuleSuffix_info(TEXT_s* suffix) {
    clear_suffix();
    if (state.module_copy_used || suffix == nullptr) return;
    const char* typed = TEXT_ask_string(suffix);
    // Cut, a long suffix would lose the number at its end: it is not taken.
    if (!brevel::text_fits(typed, max_suffix_length + 1)) return;
    copy_bounded(state.running_suffix, sizeof state.running_suffix, typed);
    const int at = number_position(state.running_suffix);
    if (at < 0 || std::strlen(state.running_suffix + at) > max_number_digits) {
        clear_suffix();
        return;
    }
    state.suffix_number = std::atoi(state.running_suffix + at);
}

void UDFCM__UTIL_increment_ModuleSuffix() {
    state.saved_suffix_number = state.suffix_number;
    if (state.running_suffix[0])
        copy_bounded(state.saved_suffix, sizeof state.saved_suffix, state.running_suffix);
    const int at = number_position(state.running_suffix);
    if (at < 0 || std::strlen(state.running_suffix + at) > max_number_digits) {
        clear_suffix();
        return;
    }
    const long current = std::atol(state.running_suffix + at);
    const long next = current + 1;
    int cut = at;
    if (digit_count(next) > digit_count(current)) {
        // The extra digit takes the place of the character before the
        // number ("_09" becomes "_10"); with none there is no room.
        if (at == 0) {
            UDFCM__UTIL_my_msgs(2, 11, 1, 0, nullptr, nullptr);
            clear_suffix();
            return;
        }
        cut = at - 1;
    }
    // Cut at its 132 characters, the new suffix would lose its number's
    // end: a suffix without room for the next number cannot be incremented.
    if (static_cast<std::size_t>(cut) + static_cast<std::size_t>(digit_count(next)) >= incremented_suffix_size) {
        UDFCM__UTIL_my_msgs(2, 11, 1, 0, nullptr, nullptr);
        clear_suffix();
        return;
    }
    char head[UDFCM_SUFFIX_BUFFER];
    copy_bounded(head, static_cast<std::size_t>(cut) + 1, state.running_suffix);
    state.suffix_number = static_cast<int>(next);
    if (!brevel::format_fits(state.running_suffix, incremented_suffix_size, "%s%ld", head, next)) clear_suffix();
}

void UDFCM__UTIL_update_ModuleSuffix_info(char* part_name, char* module_name) {
    const bool same_module = !UDFCM__UTIL_is_ModulePartTag_NULL_TAG() && part_name && module_name &&
                             std::strcmp(part_name, state.module_part_name) == 0 &&
                             std::strcmp(module_name, state.module_name) == 0;
    const bool counted = state.suffix_number > 0 && std::strchr("_0123456789", state.running_suffix[0]) &&
                         state.running_suffix[0] != '\0';
    if (same_module && counted) {
        UDFCM__UTIL_increment_ModuleSuffix();
        return;
    }
    state.saved_suffix_number = state.suffix_number;
    if (state.running_suffix[0])
        copy_bounded(state.saved_suffix, sizeof state.saved_suffix, state.running_suffix);
    clear_suffix();
}

void UDFCM__UTIL_restore_ModuleSuffix_info() {
    state.suffix_number = state.saved_suffix_number;
    copy_bounded(state.running_suffix, sizeof state.running_suffix, state.saved_suffix);
}

void UDFCM__UTIL_ask_ModuleSuffix_info(TEXT_s** suffix) {
    if (suffix == nullptr || state.running_suffix[0] == '\0') return;
    TEXT_free(*suffix);
    *suffix = TEXT_create_string(state.running_suffix);
}
