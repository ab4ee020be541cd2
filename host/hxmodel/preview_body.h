// Preview bodies: kernel bodies the host shows as the preview of a feature
// being made or edited, under a tag of their own that survives a change of
// the kernel body shown. A command blanks or deletes what it showed before
// it ends; the fixture checks that no preview body it made is left alive
// and shown. Undo does not take them back: they are display, not model.
#pragma once

#include <vector>

#include "hxcore/types.h"

// No such preview body; a kernel body that is no body, or an old kernel body
// that is not the one the preview body shows.
inline constexpr int ASSO_ERR_NO_PREVIEW = 1140001;
inline constexpr int ASSO_ERR_BAD_INPUT = 1140002;

// Makes `new_kernel_body` what *preview_body shows. With *preview_body
// NULL_TAG a new preview body is made, shown, and its tag written there;
// otherwise `old_kernel_body` is NULL_TAG or the kernel body it showed so far.
// 0, ASSO_ERR_NO_PREVIEW or ASSO_ERR_BAD_INPUT (nothing changed).
int ASSO_reassign_priview_body(tag_t old_kernel_body, tag_t new_kernel_body, tag_t* preview_body);
// Blanks (1) or shows (0) a preview body. 0, ASSO_ERR_NO_PREVIEW or ASSO_ERR_BAD_INPUT.
int ASSO_blank_or_unblank_preview_body(tag_t preview_body, logical blank);
// 0 or ASSO_ERR_NO_PREVIEW. The kernel body it showed is not deleted.
int ASSO_delete_preview_body(tag_t preview_body);

namespace hx::preview {
struct Body {
    tag_t tag = NULL_TAG;
    tag_t kernel_body = NULL_TAG;
    bool blanked = false;
};
// The live preview bodies, oldest first.
std::vector<Body> bodies();
// The kernel body a live preview body shows, NULL_TAG for no preview body
// (ES_solid_ask_keldon_tag answers it for a preview body's tag).
tag_t kernel_body_of(tag_t preview_body);
}  // namespace hx::preview
