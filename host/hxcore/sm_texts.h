// Texts handed out in one host block, as the host's list queries answer
// names and file names.
#pragma once

#include <string>
#include <vector>

namespace hx {

// As copy_to_block (hxcore/sm.h) for texts: a block of host texts (the
// caller frees each with SM_free, then the block) and their count; all of
// them or none (0 and null when a block cannot be had).
int copy_texts_to_block(const std::vector<std::string>& texts, char*** out);

}  // namespace hx
