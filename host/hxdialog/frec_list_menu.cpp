#include "hxdialog/frec_list_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxmodel/iset.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

bool glob_match(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '*') return glob_match(pattern + 1, text) || (*text != '\0' && glob_match(pattern, text + 1));
    return *text == *pattern && glob_match(pattern + 1, text + 1);
}

std::vector<FEATURE_RECORD_p_t> offered(FREC_list_filter_fn filter, const char* name_filter) {
    int count = 0;
    FEATURE_RECORD_p_t* all = nullptr;
    FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, &all);
    // The host's own array goes back even when a filter raises an error.
    std::unique_ptr<FEATURE_RECORD_p_t, void (*)(FEATURE_RECORD_p_t*)> owned(all, [](FEATURE_RECORD_p_t* p) {
        SM_free(p);
    });
    std::vector<FEATURE_RECORD_p_t> out;
    for (int i = 0; i < count; ++i) {
        std::string name = hx::feature::name_of(all[i]);
        if ((filter == nullptr || filter(all[i])) &&
            (name_filter == nullptr || *name_filter == '\0' || glob_match(name_filter, name.c_str())))
            out.push_back(all[i]);
    }
    return out;
}

}  // namespace

int UI_MODL_frec_list_sel_menu(const char* cue, const char* title, int mode, int option, FREC_list_filter_fn filter,
                               const char* name_filter, int* count, FEATURE_RECORD_p_t** frecs, int* response) {
    hx::HostCall call(__func__, cue, title, mode, option, name_filter, count, frecs, response);
    if (call.programmed()) return call.result<int>();
    if (count) *count = 0;
    if (frecs) *frecs = nullptr;
    std::vector<FEATURE_RECORD_p_t> list = offered(filter, name_filter);
    std::vector<std::string> fields{title ? title : "", cue ? cue : ""};
    for (auto* f : list) fields.push_back(hx::feature::name_of(f));
    hx::journal().add_event("menu", fields);

    std::string waiting = std::string("feature list \"") + (title ? title : "") + "\" waits for a feature pick or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    int code = 0;
    std::vector<FEATURE_RECORD_p_t> picked;
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        if (a->code < 1 || a->code > 3) hx::user().refuse(*a, "feature list \"" + fields[0] + "\" has no answer " + std::to_string(a->code));
        code = a->code;
    } else if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect) {
        if (mode == FREC_LIST_SINGLE && s->objects.size() != 1)
            hx::user().refuse(*s, "feature list \"" + fields[0] + "\" takes one feature");
        for (tag_t tag : s->objects) {
            auto it = std::find_if(list.begin(), list.end(), [&](FEATURE_RECORD_p_t f) { return f->Tag() == tag; });
            if (it == list.end()) hx::user().refuse(*s, "feature " + std::to_string(tag) + " is not offered in \"" + fields[0] + "\"");
            picked.push_back(*it);
        }
        code = 5;
    } else {
        hx::user().refuse(*action, waiting);
    }
    if (!picked.empty() && count && frecs) {
        *count = hx::copy_to_block(picked, frecs);  // no memory: nothing picked
    }
    if (response) *response = code;
    return 0;
}

logical filter_select_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return frec != nullptr && !FREC_is_suppressed(frec);
}

logical filter_instance_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return frec != nullptr && !hx::iset::is_array_feature(frec);
}
