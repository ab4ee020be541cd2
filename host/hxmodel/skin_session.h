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
// (none: an empty slot); `refit` the refit data of a swept skin (or of a
// skin whose boundaries meet faces), per direction (section, guide) its
// rebuild type 0 to 2, degree 2 to 24, maximum degree 2 to 24 and maximum
// segments 1 to 1000, then the G0, G1 and G2 tolerances (above 0), stored as
// the rebuild dialog's OK stores it; expected, also `none`:
//
//   feature-parms swept refit 0 3 5 8 1 3 6 12 0.01 0.5 0.1
//   expect feature-attribute swept refit 0 3 5 8 1 3 6 12 0.01 0.5 0.1
#pragma once

#include <string>

#include "standin/session.h"

namespace hx::skin::session {
bool is_attribute(const std::string& name);
// True when the name is bound to a live skin feature.
bool is_skin(const hx::session::Replay& replay, const std::string& feature);
// Read-time check of a feature-parms (expected false) or feature-attribute
// (true) line's words for the attributes that take a fixed form.
void check_form(const hx::session::Line& line, bool expected);
void write(hx::session::Replay& replay, const hx::session::Line& line);
// "" when the attribute holds the line's values, else what it holds.
std::string expect(hx::session::Replay& replay, const hx::session::Line& line);
}  // namespace hx::skin::session
