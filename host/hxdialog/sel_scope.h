// The default selection scope pushed with the two further settings some
// dialogs give (null for none); popped with SEL_pop_default_scope. 0, or 1
// for a bad scope.
#pragma once

#include "hxcore/types.h"

// SEL_scope_unchanged pushes the scope in force again, with the settings.
inline constexpr int SEL_scope_unchanged = -99;
int SEL_push_default_sel_scope(int scope, const void* types, const void* options);

// The host's post-filter of the selections: an object picked into a
// selection record counts only when the post-filter (given its data) takes
// it, after the record's types and before its filter procedure. Kept until
// set again; null resets it. 0.
typedef logical (*SEL_post_filter_fn_t)(tag_t object, void* data);
int SEL_set_post_filter(SEL_post_filter_fn_t filter, void* data);

namespace hx::selection {
// The post-filter in force and its data (null, null for none).
struct PostFilter {
    SEL_post_filter_fn_t filter = nullptr;
    void* data = nullptr;
};
PostFilter post_filter();
}  // namespace hx::selection

// The host's selection filter of the redefine commands, handed as the
// types of a default scope; it passes what the feature being edited may
// take (recorded).
int MODL_redefine_post_filter(tag_t object, void* feature);
