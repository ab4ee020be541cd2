// Classic picks of several objects that hand them back at once: into the
// shared record `acom` (b102), as a list of edges with their body (b1076)
// or as an array of faces of one body (b1071).
// Every object is asked of the selection mask and pick filter before any is
// taken, so a refused object leaves nothing written.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

using Takes = std::function<bool(tag_t, const std::vector<tag_t>&, std::string*)>;

// What a prompt of several objects waits for: a `select` of objects the mask
// and filter all take (and `takes`, when given, with its reason), which
// answers the first of `pick_answers` (or the one the pick names among
// them); any other action must be an answer from 1 to `max_answer`.
struct SeveralPick {
    Takes takes;
    int max_answer = 3;
    std::vector<int> pick_answers{5};
};

// Returns the pick's answer with the objects, or the answer.
int wait_objects(const std::string& title, std::vector<tag_t>* objects, const SeveralPick& prompt = {}) {
    hx::classic::journal_prompt(title, {});
    const std::string waiting =
        "selection menu \"" + title + "\" waits for picks or an answer up to " + std::to_string(prompt.max_answer);
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    auto* s = dynamic_cast<hx::SelectAction*>(action.get());
    if (s == nullptr || s->deselect || s->refused || s->objects.empty())
        return hx::user().answer_up_to(*action, prompt.max_answer, waiting);
    for (tag_t object : s->objects) {
        std::string why;
        if (!hx::classic::pick_allowed(object))
            hx::user().refuse(*s, "the selection filter of \"" + title + "\" refuses " + std::to_string(object));
        if (prompt.takes && !prompt.takes(object, s->objects, &why)) hx::user().refuse(*s, "\"" + title + "\" " + why);
    }
    const int code = hx::classic::pick_answer(*s, prompt.pick_answers, title);
    *objects = s->objects;
    return code;
}

bool edge_of_one_body(tag_t object, const std::vector<tag_t>& all, std::string* why) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) {
        *why = "takes edges only, not " + std::to_string(object);
        return false;
    }
    const hx::entity::Entity* first = hx::entity::find(all.front());
    if (first != nullptr && first->body != e->body) {
        *why = "takes edges of one body; " + std::to_string(object) + " lies on another";
        return false;
    }
    return true;
}

// Faces of `body`, or all of the body of the first pick when it is NULL_TAG.
Takes face_of_body(tag_t body) {
    return [body](tag_t object, const std::vector<tag_t>& all, std::string* why) {
        const hx::entity::Entity* e = hx::entity::find(object);
        if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) {
            *why = "takes faces only, not " + std::to_string(object);
            return false;
        }
        const hx::entity::Entity* first = hx::entity::find(all.front());
        const tag_t wanted = body != NULL_TAG ? body : (first != nullptr ? first->body : e->body);
        if (e->body != wanted) {
            *why = "takes faces of " + std::string(body != NULL_TAG ? "its body " : "one body ") + std::to_string(wanted) +
                   "; " + std::to_string(object) + " lies on another";
            return false;
        }
        return true;
    };
}

}  // namespace

int b102(C_MSG_PTR title, int mode, const int* limit, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, mode, limit, response);
    if (call.programmed()) return call.result<int>();
    if (limit == nullptr || *limit < 1) return 1;
    const std::string t = hx::classic::title_text(title);
    std::vector<tag_t> objects;
    int code = wait_objects(t, &objects);
    const std::size_t room = static_cast<std::size_t>(std::min(*limit, ACOM_SELECTION_CAPACITY));
    if (objects.size() > room) {
        objects.resize(room);
        code = 4;  // the selection is full: the caller goes on with what it holds
    }
    std::fill(std::begin(acom.selection), std::end(acom.selection), NULL_TAG);
    acom.selection_count = static_cast<int>(objects.size());
    std::copy(objects.begin(), objects.end(), acom.selection);
    for (tag_t object : objects) gt311(object);
    if (response) *response = code;
    return 0;
}

int b1076(C_MSG_PTR title, int* response, tag_t* edges, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, response, edges, body);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || edges == nullptr || body == nullptr) return 1;
    const std::string t = hx::classic::title_text(title);
    std::vector<tag_t> picked;
    const int code = wait_objects(t, &picked, {edge_of_one_body});
    if (code == 5) {
        tag_t list = NULL_TAG;
        if (const int status = KI_crlist(KI_LIST_TYPE_TAGS, &list); status != 0) return status;
        // A host error while the list fills takes the list along: the
        // caller never got it.
        try {
            for (tag_t edge : picked) {
                KI_ptinli(list, edge);
                gt311(edge);
            }
        } catch (...) {
            KI_delist(list);
            throw;
        }
        *edges = list;
        *body = hx::entity::find(picked.front())->body;
    }
    *response = code;
    return 0;
}

int b1071(const char* cue, tag_t body, int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, body, count, faces);
    if (faces) *faces = nullptr;
    if (count) *count = 0;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || faces == nullptr) return 2;
    std::vector<tag_t> picked;
    const int code = wait_objects(cue != nullptr ? cue : "", &picked, {face_of_body(body), 4, {3, 5}});
    *count = hx::copy_to_block(picked, faces);  // no memory: no faces
    return code;
}
