// The string rules of module part names: allowed characters, the
// prefix/suffix rule a module part's name must pass, and what a new prefix
// or suffix may hold before it becomes part of a file name.
#include <cctype>
#include <cstring>
#include <string>

#include "udf/udfcm_util.h"

bool UDFCM__UTIL_check_str_validity(const char* text, bool allow_blanks, const char* extra) {
    if (text == nullptr) return false;
    for (const char* c = text; *c; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (ch == ' ') {
            if (!allow_blanks) return false;
            continue;
        }
        if (std::isalnum(ch)) continue;
        if (extra == nullptr || std::strchr(extra, *c) == nullptr) return false;
    }
    return true;
}

int UDFCM__UTIL_is_prefix_suffix_valid(int form, TEXT_s* name_text, const char* name, TEXT_s* prefix,
                                       TEXT_s* suffix) {
    std::string full;
    if (form == 0 && name)
        full = name;
    else if (form == 1)
        full = TEXT_ask_string(name_text);
    else
        return 0;
    const std::string start = TEXT_ask_string(prefix);
    if (full.empty() || start.empty()) return 0;
    if (full.find(start) != 0) return 0;
    const std::string end = TEXT_ask_string(suffix);
    if (end.empty()) return 1;
    if (end.size() >= full.size()) return 0;
    const std::size_t last = full.rfind(end);
    return last != std::string::npos && last + end.size() == full.size() ? 1 : 0;
}

// A new prefix or suffix is put in front of or behind a part's file name
// in the target part's folder: a separator or ".." would place the file
// elsewhere, so such a text is never made part of a name.
bool UDFCM__UTIL_is_file_name_part(const char* text) {
    if (text == nullptr) return true;
    return std::strpbrk(text, "/\\") == nullptr && std::strstr(text, "..") == nullptr;
}
