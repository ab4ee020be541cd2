// What a skin feature's parameters hold, for the feature-parms line and the
// feature-attribute expectation (hxmodel/secsrf_session.cpp hands skin
// features here):
//
//   feature-parms skin type 3
//   feature-parms skin params 0 2 0 3 0 2
//   feature-parms skin tol_exps dist angle inter
//   feature-parms skin strings 0 c1 / c2 / c3
//   expect feature-attribute skin version 75
//
// `type`, `version` (0 to 255) and `edit_flags` (0 to 65535) take a number;
// `params` the parameter words; `tol_exps` bound expressions (expected by
// their values); `reference_1`, `reference_2` a tag or bound name;
// `strings SLOT` the curves of the slot's strings, strings parted by "/"
// (none: an empty slot); `refit` is expected only: `none` or the refit
// data's G0 tolerance.
#pragma once

#include <string>

#include "standin/session.h"

namespace hx::skin::session {
bool is_attribute(const std::string& name);
// True when the name is bound to a live skin feature.
bool is_skin(const hx::session::Replay& replay, const std::string& feature);
void write(hx::session::Replay& replay, const hx::session::Line& line);
// "" when the attribute holds the line's values, else what it holds.
std::string expect(hx::session::Replay& replay, const hx::session::Line& line);
}  // namespace hx::skin::session
