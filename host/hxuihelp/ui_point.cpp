// The point sub-dialog, answered by the scripted user: `type X Y Z` makes a
// point, `answer 1|2|3` ends the dialog.
#include "hxuihelp/ui_point.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

bool read_real(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

}  // namespace

int UI_POINT_init_options(UI_POINT_options_s* options) {
    hx::HostCall call(__func__, options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    *options = UI_POINT_options_s{};
    options->inference = 1;
    options->associative = 1;
    options->create = 0;
    return 0;
}

int UI_POINT_construct(const char* title, UI_POINT_options_s* options, tag_t* point) {
    hx::HostCall call(__func__, title, options, point);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || options == nullptr) return UI_POINT_CANCEL;
    *point = NULL_TAG;
    const std::string name = title ? title : "Point";
    std::unique_ptr<hx::Action> action =
        hx::user().next("point dialog \"" + name + "\" waits for typed coordinates or an answer");
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        if (a->code < UI_POINT_BACK || a->code > UI_POINT_OK)
            hx::user().refuse(*a, "point dialog \"" + name + "\" has no answer " + std::to_string(a->code));
        return a->code;
    }
    if (auto* t = dynamic_cast<hx::TypeAction*>(action.get())) {
        double xyz[3];
        if (t->values.size() != 3 || !read_real(t->values[0], xyz[0]) || !read_real(t->values[1], xyz[1]) ||
            !read_real(t->values[2], xyz[2]))
            hx::user().refuse(*t, "point dialog \"" + name + "\" needs three coordinates X Y Z");
        // An associative point is a smart point of its own coordinates, which
        // a command can give parents later; otherwise a plain point.
        *point = options->associative
                     ? JA_POINT_COLLECTION_create_point(NULL_TAG, SO_update_within_modeling, xyz)
                     : hx::entity::create_point(CONTEXT_ask_work_part(), {xyz[0], xyz[1], xyz[2]});
        return options->repeat ? UI_POINT_MORE : UI_POINT_OK;
    }
    hx::user().refuse(*action, "point dialog \"" + name + "\" waits for typed coordinates or an answer");
}
