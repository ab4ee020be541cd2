#include "hxpdm/qjmgr.h"

#include <cstring>

#include "hxcore/cfi.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"

logical RTENV_ask_qjmanager_active() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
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
}  // namespace

int QJMGR_decode_cli_part_file(const char* cli_name, char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), cli_name, file_name);
    clear(file_name);
    if (call.programmed()) return call.result<int>();
    if (cli_name == nullptr || file_name == nullptr || std::strlen(cli_name) >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(file_name, cli_name);
    return 0;
}
int QJMGR_decode_part_filename(const char* file_name, char* number, char* revision, char* type, char* name) {
    clear(number), clear(revision), clear(type), clear(name);
    return hx::recorded<int>(HX_CALL_SITE(__func__), file_name, number, revision, type, name);
}
int QJMGR_encode_part_filename(const char* number, const char* revision, const char* type, const char* name,
                               char* file_name) {
    clear(file_name);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number, revision, type, name, file_name);
}
int QJMGR_ask_part_tag(const char* number, tag_t* part_tag) {
    if (part_tag) *part_tag = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), number, part_tag);
}
int QJMGR_ask_part_name_desc(tag_t part_tag, char* name, char* description) {
    clear(name), clear(description);
    return hx::recorded<int>(HX_CALL_SITE(__func__), part_tag, name, description);
}
int QJMGR_set_part_name_desc(tag_t part_tag, const char* name, const char* description) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), part_tag, name, description);
}
logical QJMGR_get_new_part_no() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical QJMGR_get_new_part_rev() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int QJMGR_ask_new_part_number(char* number) {
    clear(number);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number);
}
int QJMGR_ask_new_part_revision(const char* number, char* revision) {
    clear(revision);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number, revision);
}
int QJMGR_assign_part_number(char* number) {
    clear(number);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number);
}
int QJMGR_assign_part_rev(const char* number, char* revision) {
    clear(revision);
    return hx::recorded<int>(HX_CALL_SITE(__func__), number, revision);
}

tag_t QJMGR__ask_api_object(const char* file_name, int kind) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), file_name, kind);
}

void QJMGR_free_pdi_string_array(char** texts, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), texts, count);
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i) SM_free(texts[i]);
    SM_free(texts);
}

int QJMGR_set_default_container(const char* folder) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), folder);
}

int QJMGR_check_file_existence(const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name);
    if (call.programmed()) return call.result<int>();
    return file_name != nullptr && CFI_ask_file_exist(file_name) == 0 ? 0 : QJMGR_ERR_NO_FILE;
}

int QJMGR_convert_name_to_cli(const char* file_name, char* cli_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, cli_name);
    clear(cli_name);
    if (call.programmed()) return call.result<int>();
    if (file_name == nullptr || cli_name == nullptr || std::strlen(file_name) >= QJMGR_FILE_SIZE) return QJMGR_ERR_BAD_NAME;
    std::strcpy(cli_name, file_name);
    return 0;
}
