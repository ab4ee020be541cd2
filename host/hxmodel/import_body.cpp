/*
 * Holds two tables in one shared state: files by name with their dates, and links by feature tag
 * with the file name and date taken at import. Queries resolve a live feature to its link and
 * compare it with, or copy from, these tables. An edit checks the file table, replaces the link
 * and logs the old one for undo. A file has to be added before an edit can import it, while
 * create_feature and set_link store a link without looking at the files.
 */
#include "hxmodel/import_body.h"

#include <map>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct File {
    int date = 0;
    bool brightmoor = true;
};

// filedate is the date at import, not the file's present date; the two are compared to find
// features out of date.
struct Link {
    std::string filename;
    int filedate = 0;
};

struct ImportState {
    std::map<std::string, File> files;
    std::map<tag_t, Link> links;  // by feature tag
};

// Built on first use, so static initialisers can reach it whatever order they run in.
ImportState& import_state() {
    static ImportState s;
    return s;
}

const hx::StateRegistrar reset_files{"import files", [] { import_state() = ImportState{}; }};

// A null name is looked up as the empty name. Null means the table has no such file.
const File* find_file(const char* name) {
    auto it = import_state().files.find(name ? name : "");
    return it == import_state().files.end() ? nullptr : &it->second;
}

// Links are not erased here when a feature dies, so the liveness test keeps a dead feature's row
// from being found.
Link* link_of(FEATURE_RECORD_p_t frec) {
    if (hx::feature::live(frec) == nullptr) return nullptr;
    auto it = import_state().links.find(frec->Tag());
    return it == import_state().links.end() ? nullptr : &it->second;
}

}  // namespace

int IMPORT__body_ask_os_date_of_file(const char* filename) {
    hx::HostCall call(HX_CALL_SITE(__func__), filename);
    if (call.programmed()) return call.result<int>();
    const File* f = find_file(filename);
    return f ? f->date : 0;
}

logical CFI_is_brightmoor_file(const char* filename) {
    hx::HostCall call(HX_CALL_SITE(__func__), filename);
    if (call.programmed()) return call.result<logical>();
    const File* f = find_file(filename);
    return f && f->brightmoor;
}

int IMPORT_body_ask_import_file(FEATURE_RECORD_p_t frec, char** filename, int* filedate) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, filename, filedate);
    if (call.programmed()) return call.result<int>();
    const Link* link = link_of(frec);
    if (link == nullptr) return IMPORT_ERR_NOT_IMPORT_BODY;
    if (filename) *filename = SM_string_copy(link->filename.c_str());
    if (filedate) *filedate = link->filedate;
    return 0;
}

logical IMPORT_body_is_out_of_date(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const Link* link = link_of(frec);
    const File* f = link ? find_file(link->filename.c_str()) : nullptr;
    // Any difference counts: imported at date 5 with the file now at 3 is out of date too. Without
    // a link or a table entry the answer is false.
    return f && f->date != link->filedate;
}

void IMPORT_body_edit_import_body_frec(FEATURE_RECORD_p_t frec, int mode, const char* filename) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, filename);
    if (call.programmed()) {
        call.result<int>();
        return;
    }
    Link* link = link_of(frec);
    if (link == nullptr || mode < 0 || mode > 2)
        ERROR_raise(__FILE__, __LINE__, IMPORT_ERR_NOT_IMPORT_BODY, "no import body feature or mode %d", mode);
    std::string name = mode == 1 ? (filename ? filename : "") : link->filename;
    const File* f = find_file(name.c_str());
    // Past this check f is non-null for modes 0 and 1, which the new link's date relies on; mode 2
    // needs no file.
    if (mode != 2 && (f == nullptr || f->date == 0))
        ERROR_raise(__FILE__, __LINE__, IMPORT_ERR_NO_FILE, "import file \"%s\" not found", name.c_str());
    // Copied by value before the overwrite, since undo needs the old name and date.
    Link before = *link;
    *link = mode == 2 ? Link{} : Link{name, f->date};
    tag_t feature = frec->Tag();
    // The undo step finds the row again by tag instead of keeping the link pointer, which a state
    // reset would leave dangling.
    hx::undo::log_change("import body " + std::to_string(feature), [feature, before] { import_state().links[feature] = before; });
}

namespace hx::import_body {

// Adding a name again replaces its entry, so a new date puts features that imported the old one
// out of date.
void add_file(const std::string& name, int date, bool brightmoor) { import_state().files[name] = {date, brightmoor}; }

tag_t create_feature(tag_t part, const std::string& filename, int date) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::IMPORT_body_feature_parmsClassId, "Import Body", {}});
    if (feature != NULL_TAG) import_state().links[feature] = {filename, date};
    return feature;
}

bool set_link(tag_t feature, const std::string& filename, int date) {
    // A test's or session's own set-up, no call of the library's: no fault point.
    const hx::FaultsSuspended set_up;
    FEATURE_RECORD_p_t frec = hx::feature::record(feature);
    if (frec == nullptr || FREC_ask_parms_of_frec(frec)->ClassId() != Norvik::IMPORT_body_feature_parmsClassId) return false;
    import_state().links[feature] = {filename, date};
    return true;
}

}  // namespace hx::import_body
