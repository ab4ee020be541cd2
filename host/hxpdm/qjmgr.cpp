/*
 * Answers naming questions about managed parts: it splits and joins "@DB/" file names, finds a
 * loaded part by its number, gives out numbers and revisions, and keeps a name and description per
 * part. Apart from the freeing of string arrays, functions with behaviour of their own return a
 * programmed answer, if there is one, before that behaviour runs; the others just pass through
 * hx::recorded. One parser, decode, serves file-name decoding, the attribute query and the lookup
 * by number, so they agree on what a managed name is. The counter and the descriptions live in
 * naming(), which the session reset empties.
 */
#include "hxpdm/qjmgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hxpartdoc/part.h"
#include "standin/host_state.h"

#include "hxcore/cfi.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"

logical RTENV_ask_qjmanager_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical QJMGR_ok_to_import_part(const char* part_file) { return hx::recorded<logical>(HX_CALL_SITE(__func__), part_file); }
// Exporting is allowed unless a programmed answer says otherwise.
logical QJMGR_check_ok_to_export_udf() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return true;
}
int QJMGR_save_udf() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
logical QJMGR_is_hookup_full_name(const char* name) { return hx::recorded<logical>(HX_CALL_SITE(__func__), name); }
logical QJMGR_possibly_need_update_relink(const char* part_file, const char* import_file) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), part_file, import_file);
}
int QJMGR_do_update_link_redefinition(const char* part_file, const char* import_file, int flag, char** new_name) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), part_file, import_file, flag, new_name);
}
void QJMGR__print_message(int message, const char* text) { hx::recorded<void>(HX_CALL_SITE(__func__), message, text); }
int PDI_ask_modelobj_status(int n, const tag_t* objects, char*** status_names) {
    if (status_names) *status_names = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), n, objects, status_names);
}

namespace {
void clear(char* field) {
    if (field) field[0] = '\0';
}

// Managed file names read "@DB/number/revision", with "/type/name" after
// them when either is given.
constexpr char managed_prefix[] = "@DB/";

// The four fields of a managed file name. An empty string means the field was not given.
struct ManagedName {
    std::string number, revision, type, name;
};

// Compares the four characters of the prefix without its terminating null, so any text may follow.
// The name must not be null; callers check that first.
bool is_managed(const char* file_name) { return std::strncmp(file_name, managed_prefix, sizeof managed_prefix - 1) == 0; }

// Splits a managed name at its slashes and fills `out` only on success. "@DB/123/A" gives the
// number 123 and revision A, with type and name empty. Null, an unmanaged name, an empty number, a
// fifth field or a field too long for its buffer answers false.
bool decode(const char* file_name, ManagedName* out) {
    if (file_name == nullptr || !is_managed(file_name)) return false;
    // Starts with one empty field so that back() is valid for the first character. Two slashes in
    // a row leave an empty field between them: "@DB/7//t" has no revision and the type t.
    std::vector<std::string> fields(1);
    for (const char* c = file_name + sizeof managed_prefix - 1; *c; ++c) {
        if (*c == '/')
            fields.emplace_back();
        else
            fields.back() += *c;
    }
    if (fields.size() > 4 || fields[0].empty()) return false;
    // Missing trailing fields become empty strings, so the four reads below stay within the
    // vector.
    fields.resize(4);
    // A length equal to the buffer size is refused too, because the terminating null needs a
    // place. copy_field relies on these limits.
    if (fields[0].size() >= QJMGR_NAME_SIZE || fields[1].size() >= QJMGR_FIELD_SIZE ||
        fields[2].size() >= QJMGR_FIELD_SIZE || fields[3].size() >= QJMGR_NAME_SIZE)
        return false;
    *out = {fields[0], fields[1], fields[2], fields[3]};
    return true;
}

// Type and name are written together or not at all, so that a name without a type keeps its
// position: number 7, revision A and name n give "@DB/7/A//n", which decode reads back with an
// empty type.
std::string encode(const ManagedName& n) {
    std::string out = managed_prefix + n.number + "/" + n.revision;
    if (!n.type.empty() || !n.name.empty()) out += "/" + n.type + "/" + n.name;
    return out;
}

// Copies without a length check, so the value must have passed the limits in decode. A null field
// is an output the caller does not want.
void copy_field(const std::string& value, char* field) {
    if (field) std::strcpy(field, value.c_str());
}

// The part-naming service's own records: the numbers it gave out and the
// names and descriptions kept per managed part.
struct NamingState {
    // The last number given out; it is raised before use, so the first one is 1, also after a
    // reset.
    int last_number = 0;
    // Name first, description second, by part tag.
    std::map<tag_t, std::pair<std::string, std::string>> descriptions;
};
NamingState& naming() {
    static NamingState s;
    return s;
}
const hx::StateRegistrar reset_naming{"part naming", [] { naming() = NamingState{}; }};

// The loaded part whose managed file name carries the number.
tag_t part_of_number(const char* number) {
    // Revision, type and name play no role: the first loaded part with the number wins. Parts with
    // unmanaged names fail to decode and are passed over.
    for (tag_t part : hx::part::all_parts()) {
        const hx::part::PartRecord* record = hx::part::find_part(part);
        ManagedName decoded;
        if (record && decode(record->name.c_str(), &decoded) && decoded.number == number) return part;
    }
    return NULL_TAG;
}
}  // namespace

int QJMGR_decode_cli_part_file(const char* cli_name, char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), cli_name, file_name);
    clear(file_name);
    if (call.programmed()) return call.result<int>();
    // The name is copied unchanged, so it has to be shorter than the output buffer to leave room
    // for the terminating null.
    if (cli_name == nullptr || file_name == nullptr || std::strlen(cli_name) >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(file_name, cli_name);
    return 0;
}
int QJMGR_decode_part_filename(const char* file_name, char* number, char* revision, char* type, char* name) {
    clear(number), clear(revision), clear(type), clear(name);
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, number, revision, type, name);
    if (call.programmed()) return call.result<int>();
    ManagedName decoded;
    // A null or unmanaged name is no error: the answer is 0 with the outputs left empty. Only a
    // name that has the prefix but does not decode is a bad name.
    if (!decode(file_name, &decoded)) return file_name && is_managed(file_name) ? QJMGR_ERR_BAD_NAME : 0;
    copy_field(decoded.number, number), copy_field(decoded.revision, revision);
    copy_field(decoded.type, type), copy_field(decoded.name, name);
    return 0;
}
int QJMGR_encode_part_filename(const char* number, const char* revision, const char* type, const char* name,
                               char* file_name) {
    clear(file_name);
    hx::HostCall call(HX_CALL_SITE(__func__), number, revision, type, name, file_name);
    if (call.programmed()) return call.result<int>();
    // Only the number is required; a null revision, type or name is encoded as an empty field.
    if (number == nullptr || number[0] == '\0' || file_name == nullptr) return QJMGR_ERR_BAD_NAME;
    const std::string encoded = encode({number, revision ? revision : "", type ? type : "", name ? name : ""});
    // Checked on the joined text, since parts that are short enough by themselves can still exceed
    // the file name buffer together. The output stays empty then.
    if (encoded.size() >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(file_name, encoded.c_str());
    return 0;
}
// Builds the same name by the same steps as QJMGR_encode_part_filename, under its own call name; a
// change to the encoding rules concerns both.
int QJMGR_encode_part_filename_with_handle(const char* number, const char* revision, const char* type,
                                           const char* name, char* file_name) {
    clear(file_name);
    hx::HostCall call(HX_CALL_SITE(__func__), number, revision, type, name, file_name);
    if (call.programmed()) return call.result<int>();
    if (number == nullptr || number[0] == '\0' || file_name == nullptr) return QJMGR_ERR_BAD_NAME;
    const std::string encoded = encode({number, revision ? revision : "", type ? type : "", name ? name : ""});
    if (encoded.size() >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(file_name, encoded.c_str());
    return 0;
}
int QJMGR_valid_prt_name_desc(const char* number, const char* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), number, type);
    if (call.programmed()) return call.result<int>();
    // A slash is refused because decode would split the number there: "12/3" would come back as
    // number 12, revision 3. Refused numbers answer 0, apart from the new and taken answers below.
    if (number == nullptr || number[0] == '\0' || std::strlen(number) >= QJMGR_NAME_SIZE ||
        std::strchr(number, '/') != nullptr)
        return 0;
    // Taken means that a loaded part carries the number; the type does not affect the answer.
    return part_of_number(number) != NULL_TAG ? QJMGR_NAME_TAKEN : QJMGR_NAME_NEW;
}
int QJMGR_validate_part_rev(const char* number, const char* revision, const char* type, char* number_out,
                            char* revision_out, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), number, revision, type, number_out, revision_out, status);
    if (call.programmed()) return call.result<int>();
    if (number == nullptr || revision == nullptr || number_out == nullptr || revision_out == nullptr ||
        status == nullptr)
        return QJMGR_ERR_BAD_NAME;
    // The number is checked for length only, while the revision must also be non-empty and made of
    // letters and digits.
    bool valid = revision[0] != '\0' && std::strlen(revision) < QJMGR_NAME_SIZE && std::strlen(number) < QJMGR_NAME_SIZE;
    // Stops at the first bad character: "A.1" ends at the dot. The cast is needed because isalnum
    // is undefined for negative char values.
    for (const char* c = revision; valid && *c != '\0'; ++c) valid = std::isalnum(static_cast<unsigned char>(*c)) != 0;
    *status = valid ? 0 : 1;
    // An invalid pair still returns 0 and leaves both output names untouched, so the caller has to
    // read the status.
    if (!valid) return 0;
    const std::string kept_number = number, kept_revision = revision;  // the outputs may be the inputs
    std::strcpy(number_out, kept_number.c_str());
    std::strcpy(revision_out, kept_revision.c_str());
    return 0;
}
int QJMGR_ask_default_part_type(char** type) {
    if (type) *type = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), type);
    if (call.programmed()) return call.result<int>();
    if (type) *type = SM_string_copy("Item");
    return 0;
}
int QJMGR__get_part_attribute(tag_t part, const char* title, char** value) {
    if (value) *value = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), part, title, value);
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    if (record == nullptr) return QJMGR_ERR_NO_PART;
    ManagedName decoded;
    // Only the title DB_PART_NAME gets a value, the number field of the part's file name. Another
    // title or an unmanaged name answers 0 with a null value, so the caller must test the pointer
    // as well as the code.
    if (value && title && std::strcmp(title, "DB_PART_NAME") == 0 && decode(record->name.c_str(), &decoded))
        *value = SM_string_copy(decoded.number.c_str());
    return 0;
}
int QJMGR_ask_part_tag(const char* number, tag_t* part_tag) {
    if (part_tag) *part_tag = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), number, part_tag);
    if (call.programmed()) return call.result<int>();
    if (number == nullptr || part_tag == nullptr) return QJMGR_ERR_BAD_NAME;
    *part_tag = part_of_number(number);
    // An unknown number is not an error: the code is 0 and the tag is null.
    return 0;
}
int QJMGR_ask_part_name_desc(tag_t part_tag, char* name, char* description) {
    clear(name), clear(description);
    hx::HostCall call(HX_CALL_SITE(__func__), part_tag, name, description);
    if (call.programmed()) return call.result<int>();
    const auto found = naming().descriptions.find(part_tag);
    // A part with nothing recorded answers 0 with the empty strings set above, even if no such
    // part is loaded.
    if (found == naming().descriptions.end()) return 0;
    // The stored text may have any length, so it is cut to fit the caller's buffer.
    if (name) std::snprintf(name, QJMGR_NAME_SIZE, "%s", found->second.first.c_str());
    if (description) std::snprintf(description, QJMGR_DESC_SIZE, "%s", found->second.second.c_str());
    return 0;
}
int QJMGR_set_part_name_desc(tag_t part_tag, const char* name, const char* description) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_tag, name, description);
    if (call.programmed()) return call.result<int>();
    if (hx::part::find_part(part_tag) == nullptr) return QJMGR_ERR_NO_PART;
    // Replaces both texts at once, with null stored as empty: passing only a name wipes an earlier
    // description.
    naming().descriptions[part_tag] = {name ? name : "", description ? description : ""};
    return 0;
}
logical QJMGR_get_new_part_no() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical QJMGR_get_new_part_rev() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int QJMGR_ask_new_part_number(char* number) {
    // Emptied beforehand so the caller does not read stale text if the recorded call writes no
    // number. The counter is not used here; QJMGR_assign_part_number draws on it.
    clear(number);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number);
}
int QJMGR_ask_new_part_revision(const char* number, char* revision) {
    clear(revision);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number, revision);
}
int QJMGR_assign_part_number(char* number) {
    clear(number);
    hx::HostCall call(HX_CALL_SITE(__func__), number);
    if (call.programmed()) return call.result<int>();
    if (number == nullptr) return QJMGR_ERR_BAD_NAME;
    // Six digits is a minimum width: the first number is 000001, and 1000000 would simply take
    // seven. The counter moves only here, so programmed or refused calls use up no number.
    std::snprintf(number, QJMGR_NAME_SIZE, "%06d", ++naming().last_number);
    return 0;
}
int QJMGR_assign_part_rev(const char* number, char* revision) {
    clear(revision);
    hx::HostCall call(HX_CALL_SITE(__func__), number, revision);
    if (call.programmed()) return call.result<int>();
    if (number == nullptr || revision == nullptr) return QJMGR_ERR_BAD_NAME;
    // Every part starts at revision A, whatever its number.
    std::strcpy(revision, "A");
    return 0;
}

tag_t QJMGR__ask_api_object(const char* file_name, int kind) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), file_name, kind);
}

void QJMGR_free_pdi_string_array(char** texts, int count) {
    // Made so the call is noted; no programmed answer is looked at, so the memory is freed in any
    // case.
    hx::HostCall call(HX_CALL_SITE(__func__), texts, count);
    if (texts == nullptr) return;
    // The strings go before the array that holds their pointers. The count must match the array,
    // as no end marker is looked for.
    for (int i = 0; i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
}

int QJMGR_set_default_container(const char* folder) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), folder);
}

int QJMGR_check_file_existence(const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name);
    if (call.programmed()) return call.result<int>();
    // CFI_ask_file_exist answers 0 for a file that exists; any other answer, like a null name,
    // becomes QJMGR_ERR_NO_FILE.
    return file_name != nullptr && CFI_ask_file_exist(file_name) == 0 ? 0 : QJMGR_ERR_NO_FILE;
}

int QJMGR_convert_name_to_cli(const char* file_name, char* cli_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, cli_name);
    clear(cli_name);
    if (call.programmed()) return call.result<int>();
    // The counterpart of QJMGR_decode_cli_part_file, with the same limit: both copy the name
    // unchanged, so converting there and back gives the same text.
    if (file_name == nullptr || cli_name == nullptr || std::strlen(file_name) >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(cli_name, file_name);
    return 0;
}
