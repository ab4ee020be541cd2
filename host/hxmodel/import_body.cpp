#include "hxmodel/import_body.h"

#include <map>

#include "hxcore/error.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace Norvik {
int IMPORT_body_feature_parmsClassId = hx::feature::declare_parms_class("IMPORT_body_feature_parms", FEATURE_PARMSClassId);
}  // namespace Norvik

namespace {

struct File {
    int date = 0;
    bool brightmoor = true;
};

std::map<std::string, File>& files() {
    static std::map<std::string, File> table;
    return table;
}

const hx::StateRegistrar reset_files{"import files", [] { files().clear(); }};

const File* find_file(const char* name) {
    auto it = files().find(name ? name : "");
    return it == files().end() ? nullptr : &it->second;
}

Norvik::IMPORT_body_feature_parms* parms_of(FEATURE_RECORD_p_t frec) {
    return frec ? dynamic_cast<Norvik::IMPORT_body_feature_parms*>(FREC_ask_parms_of_frec(frec)) : nullptr;
}

}  // namespace

int IMPORT__body_ask_os_date_of_file(const char* filename) {
    hx::HostCall call(__func__, filename);
    if (call.programmed()) return call.result<int>();
    const File* f = find_file(filename);
    return f ? f->date : 0;
}

logical CFI_is_brightmoor_file(const char* filename) {
    hx::HostCall call(__func__, filename);
    if (call.programmed()) return call.result<logical>();
    const File* f = find_file(filename);
    return f && f->brightmoor;
}

logical IMPORT_body_is_out_of_date(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    const auto* parms = parms_of(frec);
    const File* f = parms ? find_file(parms->import_filename.c_str()) : nullptr;
    return f && f->date != parms->import_filedate;
}

void IMPORT_body_edit_import_body_frec(FEATURE_RECORD_p_t frec, int mode, const char* filename) {
    hx::HostCall call(__func__, frec, mode, filename);
    if (call.programmed()) {
        call.result<int>();
        return;
    }
    auto* parms = parms_of(frec);
    if (parms == nullptr || mode < 0 || mode > 2)
        ERROR_raise(__FILE__, __LINE__, IMPORT_ERR_NOT_IMPORT_BODY, "no import body feature or mode %d", mode);
    std::string name = mode == 1 ? (filename ? filename : "") : parms->import_filename;
    const File* f = find_file(name.c_str());
    if (mode != 2 && (f == nullptr || f->date == 0))
        ERROR_raise(__FILE__, __LINE__, IMPORT_ERR_NO_FILE, "import file \"%s\" not found", name.c_str());
    Norvik::IMPORT_body_feature_parms before = *parms;
    if (mode == 2) {
        parms->import_filename.clear();
        parms->import_filedate = 0;
    } else {
        parms->import_filename = name;
        parms->import_filedate = f->date;
    }
    tag_t feature = frec->Tag();
    hx::undo::log_change("import body " + std::to_string(feature), [feature, before] {
        if (auto* p = parms_of(FREC_ask_frec_of_tag(feature))) *p = before;
    });
}

namespace hx::import_body {
void add_file(const std::string& name, int date, bool brightmoor) { files()[name] = {date, brightmoor}; }
}  // namespace hx::import_body
