/*
 * Keeps a list of preview bodies, each pairing a tag of its own with the kernel body it shows and
 * a blanked flag, and lets callers make, retarget, blank and delete them. The host entry points
 * let a programmed answer take over first, then check their input, change the shared list and
 * journal the change. A body leaves the list by a direct delete or through the deleter registered
 * with the update, and both journal the same event. The balance check compares that list with a
 * baseline of tags.
 */
#include "hxmodel/preview_body.h"

#include <algorithm>
#include <string>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxpartdoc/update.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

struct PreviewState {
    std::vector<hx::preview::Body> bodies;  // oldest first
    // Tags that were alive when the baseline was last taken; the balance check excuses them even
    // when they are shown.
    std::vector<tag_t> baseline;
};

// Built on first use, so it is ready for whichever registrar or call reaches it first.
PreviewState& preview_state() {
    static PreviewState s;
    return s;
}

const hx::StateRegistrar reset_previews{"preview bodies", [] { preview_state() = PreviewState{}; }};

// The first function reports, the second takes the baseline. With body 41 in the baseline, then 42
// made and left shown and 43 made and blanked, only 42 is reported.
const hx::BalanceRegistrar preview_balance{{
    "preview bodies",
    [] {
        std::vector<std::string> problems;
        for (const auto& b : preview_state().bodies)
            if (!b.blanked && std::find(preview_state().baseline.begin(), preview_state().baseline.end(), b.tag) == preview_state().baseline.end())
                problems.push_back("preview body " + std::to_string(b.tag) + " is left alive and shown");
        return problems;
    },
    [] {
        preview_state().baseline.clear();
        for (const auto& b : preview_state().bodies) preview_state().baseline.push_back(b.tag);
    },
}};

// The pointer goes into the vector, so adding or erasing a body can invalidate it; use it before
// the list changes.
hx::preview::Body* find(tag_t tag) {
    for (auto& b : preview_state().bodies)
        if (b.tag == tag) return &b;
    return nullptr;
}

// A preview body logged for deletion goes at the next flush, as the host's
// delete-update takes preview bodies with model entities.
const hx::update::DeleterRegistrar preview_deleter{[](tag_t object) {
    auto& bodies = preview_state().bodies;
    const auto at = std::find_if(bodies.begin(), bodies.end(), [object](const auto& b) { return b.tag == object; });
    if (at == bodies.end()) return false;
    bodies.erase(at);
    hx::journal().add_event("preview.delete", std::to_string(object));
    return true;
}};

// A body of the model, or a kernel sheet made straight from a B-surface
// (qxbsby_a), which the stand-in keeps as free B-surface geometry.
bool is_kernel_body(tag_t kernel_body) {
    // An entity decides first: a kernel tag that belongs to one must be a solid body, and only a
    // tag without an entity is judged by its geometry class.
    const auto* e = hx::entity::find(hx::entity::host_of_kernel(kernel_body));
    if (e) return e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY;
    return hx::kernel::geometry_class(kernel_body) == JQ_SURF_BSURF;
}

}  // namespace

int ASSO_reassign_priview_body(tag_t old_kernel_body, tag_t new_kernel_body, tag_t* preview_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_kernel_body, new_kernel_body, preview_body);
    if (call.programmed()) return call.result<int>();
    if (preview_body == nullptr || !is_kernel_body(new_kernel_body)) return ASSO_ERR_BAD_INPUT;
    // On this path old_kernel_body is not looked at.
    if (*preview_body == NULL_TAG) {
        hx::preview::Body b{hx::model::new_tag(), new_kernel_body, false};
        preview_state().bodies.push_back(b);
        *preview_body = b.tag;
        hx::journal().add_event("preview.create", {std::to_string(b.tag), std::to_string(new_kernel_body)});
        return 0;
    }
    hx::preview::Body* b = find(*preview_body);
    if (b == nullptr) return ASSO_ERR_NO_PREVIEW;
    // NULL_TAG skips the comparison. If the preview shows 70, then 70 or NULL_TAG passes, while 71
    // is refused before anything changes.
    if (old_kernel_body != NULL_TAG && old_kernel_body != b->kernel_body) return ASSO_ERR_BAD_INPUT;
    // Only the kernel body changes: a blanked preview stays blanked under the same tag.
    b->kernel_body = new_kernel_body;
    hx::journal().add_event("preview.reassign", {std::to_string(b->tag), std::to_string(new_kernel_body)});
    return 0;
}

int ASSO_blank_or_unblank_preview_body(tag_t preview_body, logical blank) {
    hx::HostCall call(HX_CALL_SITE(__func__), preview_body, blank);
    if (call.programmed()) return call.result<int>();
    hx::preview::Body* b = find(preview_body);
    if (b == nullptr) return ASSO_ERR_NO_PREVIEW;
    if (blank != 0 && blank != 1) return ASSO_ERR_BAD_INPUT;
    b->blanked = blank != 0;
    hx::journal().add_event(blank ? "preview.blank" : "preview.unblank", std::to_string(preview_body));
    return 0;
}

// Only deletes the preview body it was handed: the host does not fail it.
const hx::GivesBack ASSO_delete_preview_body_gives_back{"ASSO_delete_preview_body"};

int ASSO_delete_preview_body(tag_t preview_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), preview_body);
    if (call.programmed()) return call.result<int>();
    if (find(preview_body) == nullptr) return ASSO_ERR_NO_PREVIEW;
    auto& bodies = preview_state().bodies;
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.tag == preview_body; }),
                 bodies.end());
    hx::journal().add_event("preview.delete", std::to_string(preview_body));
    return 0;
}

namespace hx::preview {
// Hands out a copy, so the caller's list does not follow later changes.
std::vector<Body> bodies() { return preview_state().bodies; }
tag_t kernel_body_of(tag_t preview_body) {
    const Body* b = find(preview_body);
    return b != nullptr ? b->kernel_body : NULL_TAG;
}
}  // namespace hx::preview
