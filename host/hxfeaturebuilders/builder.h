// Feature builders of the builder layer: a command creates a builder for a
// new feature or the one it edits, sets it up through the builder's own
// calls, commits it (a feature record made or changed) and destroys it.
// Every builder created must be destroyed before the command returns
// (balance check "builders"). Builders are named by tags; a tag that names
// no live builder answers JA_BUILDER_ERR_NO_BUILDER and changes nothing.
// The JAX_ calls are the builder layer's extended twins and behave the same.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

inline constexpr int JA_BUILDER_ERR_NO_BUILDER = 1920001;  // no live builder of that kind
inline constexpr int JA_BUILDER_ERR_BAD_ARGUMENT = 1920002;  // an argument out of its range
inline constexpr int JA_BUILDER_ERR_NO_SLOT = 1920003;     // no profile slot of that number
inline constexpr int JA_BUILDER_ERR_NO_FEATURE = 1920004;  // the feature to edit is gone

// Commits the builder: a new feature (after the caller's undo mark, so undo
// to the mark takes it away) or the edited feature changed, undoably; its
// tag in *feature. A programmed answer of 0, -2 or -3 still commits; any
// other code or a programmed exception commits nothing and reaches the caller.
int JA_FEATURE_BUILDER_commit_feature(unsigned builder, unsigned* feature);
int JAX_FEATURE_BUILDER_commit_feature(unsigned builder, unsigned* feature);
// Ends the builder.
int JA_BUILDER_destroy(unsigned builder);
int JAX_BUILDER_destroy(unsigned builder);

namespace hx::builders {

enum class Kind { mesh_surface, studio_spline, hole, block, overcrown, boss };

// What the host keeps of a live builder, for its own calls.
struct Builder {
    Kind kind = Kind::mesh_surface;
    tag_t part = NULL_TAG;
    tag_t feature = NULL_TAG;  // the feature edited; NULL_TAG for a new one
};

// Makes a builder of the part (for `feature` when not NULL_TAG): its tag in
// *builder. JA_BUILDER_ERR_NO_FEATURE when the part or feature is not live.
int create(Kind kind, tag_t part, tag_t feature, unsigned* builder);
// The live builder of that kind, or null.
const Builder* find(unsigned builder, Kind kind);
bool is_live(unsigned builder);
// The live builder of any kind, or null.
const Builder* find_any(unsigned builder);
// The feature a builder places before its commit (a hole made by its
// builder), undoably; its commit then keeps that feature. False for no
// live builder.
bool set_feature(unsigned builder, tag_t feature);
// How many builders are alive.
std::size_t live_count();
// The newest live builder of the kind in the part, 0 for none.
unsigned newest_of_kind(Kind kind, tag_t part);
// Ends a live builder as destroying it does, without a host call (the
// host's own clean-up); false for no live builder.
bool end(unsigned builder);

// A kind's own part of commit and destroy: which feature class a commit
// makes (null: the kind's default), what the feature keeps once it is made
// or changed, and the kind's own data let go of when the builder ends.
struct KindHooks {
    const char* (*feature_class)(unsigned builder) = nullptr;
    void (*committed)(unsigned builder, tag_t feature) = nullptr;
    void (*destroyed)(unsigned builder) = nullptr;
};
void set_hooks(Kind kind, KindHooks hooks);

}  // namespace hx::builders
