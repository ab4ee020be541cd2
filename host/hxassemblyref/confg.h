// Arrangements of an assembly: alternative positions of its components, one
// of them active. The stand-in's assemblies have one arrangement each, named
// "Arrangement"; tests rename it with hx::confg::set_active_name.
#pragma once

#include <string>

#include "hxcore/types.h"

// The active arrangement of the assembly an occurrence part heads; NULL_TAG
// for no part.
tag_t CONFG_ask_active_configuration(tag_t occ_part);
// The arrangement's name (host allocator, caller frees with SM_free); null
// for no arrangement.
char* CONFG_ask_configuration_name(tag_t configuration);

namespace hx::confg {
void set_active_name(tag_t part, const std::string& name);
}  // namespace hx::confg
