// The stand-in's class selection: the filters of the selections set up for
// it, and the scripted user's picks under them.
#include "hxdialog/sel_class.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// Keeps two maps keyed by selection address, the class filter each selection runs with and the
// objects its prompt lit, and answers class selection prompts from the scripted user.
// SEL_init_select_class must come first, since SEL_select_class_or_inherit returns 1 for a
// selection without a filter entry. The prompt then moves accepted picks into the selection and
// lights them until an answer ends it, and SEL_free_select_class undoes all of this.
// SEL_select_by_class stands apart: it needs no set-up, holds its picks in a local vector and
// hands them back as a new list.
std::map<const QJUI_selection_s*, SEL_class_filter_s>& class_filters() {
    static std::map<const QJUI_selection_s*, SEL_class_filter_s> filters;
    return filters;
}

// The objects each class selection highlighted.
std::map<const QJUI_selection_s*, std::vector<tag_t>>& lit_objects() {
    static std::map<const QJUI_selection_s*, std::vector<tag_t>> lit;
    return lit;
}

// A change of filter waiting for the next SEL_select_class_or_inherit, which uses it once and
// empties the slot. There is one slot for all selections, so a second change before that prompt
// replaces the first.
std::optional<SEL_class_filter_s>& user_filter() {
    static std::optional<SEL_class_filter_s> filter;
    return filter;
}

// The maps are keyed by address, so an entry left behind would apply to a later selection that
// happens to get the same address. All three stores are emptied together.
const hx::StateRegistrar reset_filters{"class selections", [] {
    class_filters().clear();
    lit_objects().clear();
    user_filter().reset();
}};

// Looks only at the first type_count entries, so type_count must stay between 0 and
// SEL_max_class_types; what lies behind it in the array does not count.
bool enabled(const SEL_class_filter_s& filter, int type) {
    return std::find(filter.types, filter.types + filter.type_count, type) != filter.types + filter.type_count;
}

// Points, curves and bodies with their faces and edges.
bool standard(int type) {
    switch (type) {
    case ENTITY_TYPE_POINT:
    case ENTITY_TYPE_LINE:
    case ENTITY_TYPE_ARC:
    case ENTITY_TYPE_CONIC:
    case ENTITY_TYPE_SPLINE:
    case ENTITY_TYPE_SOLID:
        return true;
    default:
        return false;
    }
}

}  // namespace

int SEL_clear_class_filter(SEL_class_filter_s* filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter);
    // A programmed answer returns before the arguments are checked or the filter is touched, here
    // and in the other calls that make this test.
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr) return 1;
    *filter = SEL_class_filter_s{};
    return 0;
}

int SEL_enable_standard_types(SEL_class_filter_s* filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr) return 1;
    filter->standard_types = true;
    return 0;
}

// Adds all the types or none. A type the filter already has is passed over, so enabling it again
// succeeds and takes no room.
int SEL_enable_class_types(SEL_class_filter_s* filter, int count, const int* types) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, count, types);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr || count < 0 || (count > 0 && types == nullptr)) return 1;
    // The new types are counted before anything is written, so that a refusal leaves the filter as
    // it was. With 62 types held and 3 new ones, 65 is over the limit of 64 and the answer is 1
    // with type_count still 62.
    int fresh = 0;
    for (int i = 0; i < count; ++i) fresh += !enabled(*filter, types[i]);
    if (filter->type_count + fresh > SEL_max_class_types) return 1;
    // Tests again against the growing array, so a type that stands twice in the input is stored
    // once.
    for (int i = 0; i < count; ++i)
        if (!enabled(*filter, types[i])) filter->types[filter->type_count++] = types[i];
    return 0;
}

int SEL_enable_all_faces(SEL_class_filter_s* filter, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter, flag);
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr) return 1;
    filter->all_faces = true;
    return 0;
}

int SEL_init_select_class(QJUI_selection_s* selection, int mode, const SEL_class_filter_s* filter,
                          const SEL_class_filter_s* shadow) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, mode, filter, shadow);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || filter == nullptr || shadow == nullptr) return 1;
    // The filter is copied, so the caller may change or drop its own record afterwards. A second
    // call for the same selection replaces the copy; the shadow is only checked for null.
    class_filters()[selection] = *filter;
    return 0;
}

int SEL_ask_class_filter(const QJUI_selection_s* selection, SEL_class_filter_s* filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, filter);
    if (call.programmed()) return call.result<int>();
    // Uses find because indexing the map would create an empty filter and make the selection look
    // as if it had been set up.
    auto it = class_filters().find(selection);
    if (it == class_filters().end() || filter == nullptr) return 1;
    *filter = it->second;
    return 0;
}

// One matching rule is enough. The two switches test the type and subtype from
// RM_ask_entity_type_and_subtype, while the listed types are compared with the number from
// SEL_ask_entity_type, so entries must be given in that numbering. Since standard covers
// ENTITY_TYPE_SOLID whatever the subtype, standard_types lets faces through even without
// all_faces.
logical SEL_class_accepts(const QJUI_selection_s* selection, tag_t object) {
    auto it = class_filters().find(selection);
    if (it == class_filters().end()) return false;
    const int type = SEL_ask_entity_type(object);
    if (type == 0) return false;
    int entity_type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &entity_type, &subtype);
    if (entity_type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE && it->second.all_faces) return true;
    if (it->second.standard_types && standard(entity_type)) return true;
    return enabled(it->second, type);
}

int SEL_select_class_or_inherit(const char* cue, QJUI_selection_s* selection, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, selection, response);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || response == nullptr || !class_filters().count(selection)) return 1;
    // The waiting change overwrites the selection's own filter before the first pick is judged, so
    // SEL_ask_class_filter afterwards answers the changed one.
    if (user_filter()) {
        class_filters()[selection] = *user_filter();
        user_filter().reset();
    }
    const std::string what = std::string("class selection (") + (cue ? cue : "") + ")";
    hx::journal().add_event("selection", std::vector<std::string>{"", cue ? cue : ""});
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(what + " waits for picks or an answer 1, 2 or 3");
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
            if (a->code < 1 || a->code > 3) hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
            *response = a->code;
            return 0;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // The loop below reads s without another test, so it relies on refuse not returning.
        if (s == nullptr || s->deselect || !s->item.empty()) hx::user().refuse(*action, what + " takes picks only");
        for (tag_t object : s->objects) {
            // The class filter is asked first; an object it turns down never reaches the second
            // test. A refused object is journaled and the rest of the same pick goes on.
            const bool accepted =
                SEL_class_accepts(selection, object) && hx::selection::offered(selection, object);
            if (!accepted) {
                hx::journal().add_event("selection.refused", std::to_string(object));
                continue;
            }
            // An object that could not be added is neither lit nor noted, which keeps lit_objects
            // to what this prompt lit itself.
            if (SEL_add_to_list(selection, object) != 0) continue;
            DSS_HILT_highlight_object(object);
            lit_objects()[selection].push_back(object);
        }
    }
}

const hx::GivesBack free_class_gives_back{"SEL_free_select_class"};

int SEL_free_select_class(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Works from the list of objects this prompt lit, not from what the selection holds, so the
    // highlight of objects held before the prompt is left alone. Objects that have gone dark since
    // are skipped. This must run before the entry is erased.
    for (tag_t object : lit_objects()[selection])
        if (hx::highlight::is_highlighted(object)) DSS_HILT_unhighlight_object(object);
    lit_objects().erase(selection);
    class_filters().erase(selection);
    SEL_clear_list(selection);
    return 0;
}

// The return value is the user's answer and not a status: 2 stands for Cancel and also for a null
// filter or list.
int SEL_select_by_class(const char* cue, const char* title, int class_mask, QJUI_selection_s* filter,
                        QJUI_selection_s* shadow, SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, class_mask, filter, shadow, list);
    // Cleared before the programmed answer is looked at, so the caller does not find a stale
    // pointer on any way out.
    if (list) *list = nullptr;
    if (call.programmed()) return call.result<int>();
    if (filter == nullptr || list == nullptr) return 2;
    const std::string what = std::string("class selection (") + (cue ? cue : "") + ")";
    hx::journal().add_event("selection", std::vector<std::string>{title ? title : "", cue ? cue : ""});
    std::vector<tag_t> picked;
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(what + " waits for picks or an answer 1, 2 or 3");
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
            if (a->code < 1 || a->code > 3) hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
            // Back and Cancel take back the light of every pick; since picked has no duplicates,
            // gt310 is called once for each gt311.
            if (a->code != 3) {
                for (tag_t object : picked) gt310(object);
                return a->code;
            }
            *list = hx::selection::make_list(picked);
            // The picks stay lit. Accepting without a pick gives a list with count 0, not a null
            // one; null here means that make_list found no memory.
            return 3;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        if (s == nullptr || s->deselect || !s->item.empty()) hx::user().refuse(*action, what + " takes picks only");
        for (tag_t object : s->objects) {
            const bool accepted = hx::selection::offered(filter, object);
            // A second pick of the same object is refused and journaled; it does not release the
            // object.
            if (!accepted || std::find(picked.begin(), picked.end(), object) != picked.end()) {
                hx::journal().add_event("selection.refused", std::to_string(object));
                continue;
            }
            picked.push_back(object);
            gt311(object);
        }
    }
}

int SEL_set_default_shadow_scope(int scope) { return hx::recorded<int>(HX_CALL_SITE(__func__), scope); }

namespace hx::selection {
void change_class_filter(const SEL_class_filter_s& filter) { user_filter() = filter; }
}  // namespace hx::selection
