/*
 * Forwards the member query to the call recorder and computes nothing itself.
 */
#include "hxsketch/sket_member.h"

#include "standin/host_call.h"

tag_t SKET_ask_sketch_of_member(tag_t object) { return hx::recorded<tag_t>(__func__, object); }
