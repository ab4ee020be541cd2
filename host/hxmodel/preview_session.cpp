// Session keywords and expectations of previews: animation objects and
// preview bodies a session makes, changes and counts.
//   anim-object NAME create BODY            a surface animation object on the body's first face
//   anim-object NAME blank|unblank|delete
//   preview-body NAME create BODY           the body's kernel body shown as a new preview body
//   preview-body NAME blank|unblank|delete
//   expect anim-objects N                   N animation objects are alive
//   expect preview-bodies N                 N preview bodies are alive
#include <string>

#include "hxentity/entity.h"
#include "hxeval/evsrf.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/preview_body.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const hx::entity::Entity& body_of(const Replay& replay, const std::string& name) {
    const auto* body = hx::entity::find(static_cast<tag_t>(replay.lookup(name, "body")));
    if (body == nullptr) throw SessionError("\"" + name + "\" is no body now");
    return *body;
}

// The words after NAME: "create BODY", or one of the changes.
void check_action(const Line& line) {
    const std::string& action = line.arg(1);
    if (action == "create" ? line.arg_count() != 3 : line.arg_count() != 2)
        throw SessionError("expected " + line.words[0] + " NAME create BODY, or NAME blank|unblank|delete");
    if (action != "create" && action != "blank" && action != "unblank" && action != "delete")
        throw SessionError("\"" + action + "\" is not create, blank, unblank or delete");
}

void check_code(int code, const std::string& what) {
    if (code != 0) throw SessionError("the host refused to " + what + " (" + std::to_string(code) + ")");
}

const KeywordRegistrar anim_object_kw{{
    "anim-object", "anim-object NAME create BODY | anim-object NAME blank|unblank|delete", 2, 3,
    [](Replay& replay, const Line& line) {
        const std::string& action = line.arg(1);
        if (action == "create") {
            if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
            const auto& body = body_of(replay, line.arg(2));
            if (body.faces.empty()) throw SessionError("\"" + line.arg(2) + "\" has no face");
            const tag_t face = body.faces.front();
            SURF* surface = nullptr;
            if (evsrfu(face, &surface) != 0) surface = nullptr;
            const tag_t object = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, face, face, surface);
            evsrff(surface);
            if (object == NULL_TAG) throw SessionError("the host made no animation object");
            replay.bind(line.arg(0), "anim-object", object);
            return;
        }
        const tag_t object = static_cast<tag_t>(replay.lookup(line.arg(0), "anim-object"));
        if (action == "blank") check_code(ANIM_OBJ_blank(object), "blank it");
        if (action == "unblank") check_code(ANIM_OBJ_unblank(object), "unblank it");
        if (action == "delete") check_code(ANIM_OBJ_delete(object), "delete it");
    },
    check_action,
    {},
    true,  // the designer's own preview, no command's: no fault points
}};

const KeywordRegistrar preview_body_kw{{
    "preview-body", "preview-body NAME create BODY | preview-body NAME blank|unblank|delete", 2, 3,
    [](Replay& replay, const Line& line) {
        const std::string& action = line.arg(1);
        if (action == "create") {
            if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
            tag_t preview = NULL_TAG;
            check_code(ASSO_reassign_priview_body(NULL_TAG, body_of(replay, line.arg(2)).kernel, &preview),
                       "make a preview body");
            replay.bind(line.arg(0), "preview-body", preview);
            return;
        }
        const tag_t preview = static_cast<tag_t>(replay.lookup(line.arg(0), "preview-body"));
        if (action == "blank" || action == "unblank")
            check_code(ASSO_blank_or_unblank_preview_body(preview, action == "blank"), action + " it");
        if (action == "delete") check_code(ASSO_delete_preview_body(preview), "delete it");
    },
    check_action,
    {},
    true,  // the designer's own preview, no command's: no fault points
}};

void check_count(const Line& line) {
    if (line.integer(0) < 0) throw SessionError("a count is not negative");
}

const ExpectationRegistrar anim_objects_kind{{
    "anim-objects", "anim-objects COUNT", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        const auto n = hx::anim::objects().size();
        return static_cast<long long>(n) == line.integer(0) ? "" : std::to_string(n) + " alive";
    },
    {"anim.create", "anim.delete"},
    check_count,
}};

const ExpectationRegistrar preview_bodies_kind{{
    "preview-bodies", "preview-bodies COUNT", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        const auto n = hx::preview::bodies().size();
        return static_cast<long long>(n) == line.integer(0) ? "" : std::to_string(n) + " alive";
    },
    {"preview.create", "preview.delete"},
    check_count,
}};

}  // namespace
}  // namespace hx::session
