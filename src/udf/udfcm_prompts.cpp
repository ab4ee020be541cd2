// Reference prompts as a module definition stores them,
// "prompt~~name~~code", and the selection filters their code implies.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "udf/udfcm_util.h"

namespace {

// Packs a reference's prompt, optional name and entity code into one string of bounded length, and
// takes such a string apart again. The code comes from the entity's type and subtype, with 0 for a
// type that has none of its own. The same code picks rows of the filter table, which are handed
// out as a newly allocated array of triples.
constexpr const char separator[] = "~~";
constexpr std::size_t separator_length = 2;

struct CodeFilter {
    int code;
    SEL_filter_triple_s triple;
};

// The selection filter of each code, in the order of the codes; code 0
// takes all of them.
const CodeFilter code_filters[] = {
    {1, {3, -1, 0}},  {1, {5, -1, 0}},   {1, {6, -1, 0}},   {1, {9, -1, 0}},
    {2, {134, -1, 0}}, {3, {70, -1, 1}},  {4, {70, -1, 20}}, {5, {70, 0, 0}},
    {6, {70, 0, 0}},  {7, {196, -1, 0}}, {7, {197, -1, 0}}, {8, {2, 0, -1}},
};

// A code outside 1 to 8 takes all 12 rows. Code 2 takes five: the four rows of code 1 and its own.
bool takes_triple(int code, const CodeFilter& row) {
    if (code < 1 || code > 8) return true;
    // Sketches are picked by their curves too.
    if (code == 2) return row.code == 1 || row.code == 2;
    return row.code == code;
}

void replace_text(TEXT_s** slot, const std::string& characters) {
    TEXT_free(*slot);
    *slot = TEXT_create_string(characters.c_str());
}

}  // namespace

int UDFCM__UTIL_code_of_entity(int type, int subtype) {
    switch (type) {
    case 3:
    case 5:
    case 6:
    case 9: return 1;
    case 134: return 2;
    case 70: return subtype == 3 ? 3 : subtype == 2 ? 4 : 5;
    case 186: return 6;
    case 196:
    case 197: return 7;
    case 2: return 8;
    default: return 0;
    }
}

void UDFCM__UTIL_encode_prompt(tag_t reference, TEXT_s* prompt, TEXT_s* name, int length, char** encoded) {
    if (encoded == nullptr || length < 2) return;
    const std::size_t limit = static_cast<std::size_t>(length);
    std::string text = TEXT_ask_string(prompt);
    if (name != nullptr) {
        // Name and code are added only if the terminator still fits, hence the strict comparison.
        // With length 10, "Face" and the separator make 6 characters; the name "Edge" would make
        // 10 and is dropped, but "~~1" makes 9 and fits, giving "Face~~~~1".
        if (text.size() + separator_length < limit) {
            text += separator;
            const std::string name_text = TEXT_ask_string(name);
            if (text.size() + name_text.size() < limit) text += name_text;
        }
    }
    int type = 0;
    int subtype = 0;
    const tag_t entity = UDFCM__UTIL_ask_qj_eid(reference, &type, &subtype);
    if (entity != NULL_TAG && type == 0) RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    const std::string code = separator + std::to_string(UDFCM__UTIL_code_of_entity(type, subtype));
    if (text.size() + code.size() < limit) text += code;
    char* block = static_cast<char*>(SM_calloc(limit, 1));
    if (block == nullptr) return;
    // Only a prompt that is too long by itself is cut here; the zeroed block supplies the
    // terminator.
    std::memcpy(block, text.data(), std::min(text.size(), limit - 1));
    *encoded = block;
}

void UDFCM__UTIL_decode_prompt(char* encoded, TEXT_s** prompt, TEXT_s** name, int* code) {
    if (prompt == nullptr) return;
    std::string text = encoded ? encoded : "";
    const std::size_t first = text.find(separator);
    if (first == std::string::npos || first + separator_length == text.size()) {
        replace_text(prompt, text);
        return;
    }
    // Name and code are read only when the caller's name slot exists and is empty; otherwise *code
    // stays as it was.
    if (name != nullptr && *name == nullptr) {
        const std::size_t name_start = first + separator_length;
        const std::size_t second = text.find(separator, name_start);
        if (second != std::string::npos) {
            const std::size_t code_start = second + separator_length;
            if (code && code_start < text.size()) *code = std::atoi(text.c_str() + code_start);
            // The code has to be read before this cut, which makes the name end at the second
            // separator.
            text.erase(second);
        }
        *name = TEXT_create_string(text.substr(name_start).c_str());
    }
    if (first != 0) text.erase(first);
    replace_text(prompt, text);
}

void UDFCM__UTIL_ask_triple_for_opt(int code, SEL_filter_triple_s** triples, int* count, int* filter_mode) {
    // Reset first, so a failed allocation leaves a null array with count 0.
    if (triples) *triples = nullptr;
    if (count) *count = 0;
    if (filter_mode) *filter_mode = 3;
    if (triples == nullptr || count == nullptr) return;
    int n = 0;
    for (const CodeFilter& row : code_filters)
        if (takes_triple(code, row)) ++n;
    auto* block = static_cast<SEL_filter_triple_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(SEL_filter_triple_s)));
    if (block == nullptr) return;
    int at = 0;
    for (const CodeFilter& row : code_filters)
        if (takes_triple(code, row)) block[at++] = row.triple;
    *triples = block;
    *count = n;
}
