// The file box, answered by the scripted user.
#include "hxdialog/bui.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// This filter outlives a single showing: a second typed value in BUI_create_filebox replaces it,
// and later showings and both filter readers see the new one until the reset restores the default.
struct FileboxState {
    std::string filter = hx::filebox::default_filter;
};

FileboxState& filebox_state() {
    static FileboxState s;
    return s;
}

const hx::StateRegistrar reset_filebox{"filebox", [] { filebox_state() = FileboxState{}; }};

// Indexed by the scripted answer code less one: 1 gives -2 (OK), 2 gives -4 (Back) and 3 gives -3
// (Cancel).
const int answers[3] = {-2, -4, -3};

}  // namespace

int BUI_create_filebox(int mode, const char* title, const char* ok_label, char* name, int flags, void* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, title, ok_label, name, flags, options);
    if (call.programmed()) return call.result<int>();
    std::string t = title ? title : "";
    // Logged before the user acts, so the event carries the filter the box opened with, not one
    // typed during this showing.
    hx::journal().add_event("filebox", std::vector<std::string>{t, filebox_state().filter});
    std::string waiting = "file box \"" + t + "\" waits for a typed name [and filter] or an answer (1 OK, 2 Back, 3 Cancel)";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        // The range check guards the table index below; the code counts on refuse not returning,
        // here and in the checks that follow.
        if (a->code < 1 || a->code > 3) hx::user().refuse(*a, "file box \"" + t + "\" has no answer " + std::to_string(a->code));
        return answers[a->code - 1];
    }
    auto* typed = dynamic_cast<hx::TypeAction*>(action.get());
    if (typed == nullptr) hx::user().refuse(*action, waiting);
    // A name may have up to 256 characters, since the terminator takes the last of the 257 places.
    if (typed->values.empty() || typed->values.size() > 2 || name == nullptr ||
        typed->values[0].size() >= static_cast<std::size_t>(BUI_FILEBOX_NAME_SIZE))
        hx::user().refuse(*typed, "file box \"" + t + "\" takes a name of at most " +
                                      std::to_string(BUI_FILEBOX_NAME_SIZE - 1) + " characters and an optional filter");
    std::memcpy(name, typed->values[0].c_str(), typed->values[0].size() + 1);
    // Stored only once the name has been accepted, so a refused entry leaves the earlier filter in
    // force.
    if (typed->values.size() == 2) filebox_state().filter = typed->values[1];
    return -2;
}

int MT_create_filebox(const char* cue, const char* title, const char* filter, const char* default_path,
                      char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, filter, default_path, file_name);
    if (call.programmed()) return call.result<int>();
    const std::string t = title ? title : "";
    // The filter passed in is only journaled here; the one kept for BUI_create_filebox is neither
    // read nor changed.
    hx::journal().add_event("filebox", std::vector<std::string>{t, filter ? filter : ""});
    const std::string waiting = "file box \"" + t + "\" waits for a typed name or an answer (2 Back, 3 Cancel)";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    // Code 1 is not taken: it falls through to the cast below, which yields null for an answer,
    // and is refused because this box needs a typed name.
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && (a->code == 2 || a->code == 3))
        return answers[a->code - 1];
    auto* typed = dynamic_cast<hx::TypeAction*>(action.get());
    if (typed == nullptr) hx::user().refuse(*action, waiting);
    if (typed->values.size() != 1 || file_name == nullptr ||
        typed->values[0].size() >= static_cast<std::size_t>(BUI_FILEBOX_NAME_SIZE))
        hx::user().refuse(*typed, "file box \"" + t + "\" takes one name of at most " +
                                      std::to_string(BUI_FILEBOX_NAME_SIZE - 1) + " characters");
    std::memcpy(file_name, typed->values[0].c_str(), typed->values[0].size() + 1);
    return -2;
}

int bui_Util_GetDFRFilter(int kind, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, out);
    if (call.programmed()) return call.result<int>();
    if (out == nullptr) return 1;
    std::snprintf(out, BUI_FILEBOX_NAME_SIZE, "%s", kind == 22 ? "*.exp" : "*.*");
    return 0;
}

int bui_Util_GetDFRPath(int kind, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, out);
    if (call.programmed()) return call.result<int>();
    if (out == nullptr) return 1;
    std::snprintf(out, BUI_FILEBOX_NAME_SIZE, "%s", "/tmp");
    return 0;
}

// The pointer leads into the stored string, so it holds only until the filter is next changed or
// reset; copy the text to keep it longer.
const char* BUI_get_filter_name(int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode);
    return filebox_state().filter.c_str();
}

int bui_Util_ConvertToCFI(const char* name, char* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, out);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || out == nullptr || std::strlen(name) >= static_cast<std::size_t>(BUI_FILEBOX_NAME_SIZE)) return 1;
    // memmove lets name and out be the same buffer. A name that is too long has already answered 1
    // with out untouched.
    std::memmove(out, name, std::strlen(name) + 1);
    return 0;
}

namespace hx::filebox {
const std::string& filter() { return filebox_state().filter; }
}  // namespace hx::filebox
