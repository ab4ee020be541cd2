// A block the caller gave back, kept by the stand-in to be handed out again
// instead of a fresh one: a builder that answers a large surface at every
// drag event copies it into the block of its previous answer. Not a host
// header.
#pragma once

#include <cstddef>

namespace hx {

// The live block stops being the caller's and becomes the stand-in's (no
// leak, no memory mark frees it). False when it is no live block.
bool keep_given_back_block(void* block);
// Hands a kept block to the caller again as a fresh allocation would: it
// counts as taken now (the newest memory mark and the fixture's leak check
// cover it), and an injected allocation failure refuses it (false; the
// block stays kept).
bool reissue_kept_block(void* block);
// A kept block the caller frees again: reported as any second free is.
void report_freed_again(const void* block);

}  // namespace hx
