// What a general pocket's or pad's parameters link to, for the
// feature-parms line and the feature-attribute expectation
// (hxmodel/secsrf_session.cpp hands these features here):
//
//   collector fc faces top
//   collector sec section c1 c2 c3
//   feature pocket GEN_PKT_PARMS "General Pocket" cube
//   feature-parms pocket top_surf_collector fc
//   feature-parms pocket top_outline sec
//   expect feature-attribute pocket top_surf_collector fc
//   expect feature-attribute pocket top_outline sec
//
// `top_surf_collector` and `btm_surf_collector` take one collector (a bound
// name or a tag); set, the feature keeps it as its placement or floor face
// collector. `top_outline` and `btm_outline` take one section: set, the
// feature keeps the section's curves as its placement or floor outline
// profile holding the section (once per side). Expected, a collector
// attribute is the collector or `none`, an outline the section builders
// its profile holds (no value: it holds none) or `none` for no profile.
#pragma once

#include <string>

#include "standin/session.h"

namespace hx::gen_pktpad::session {
bool is_attribute(const std::string& name);
// True when the name is bound to a live general pocket or pad.
bool is_gen_pktpad(const hx::session::Replay& replay, const std::string& feature);
// Read-time checks of the words of a feature-parms or feature-attribute line.
void check_parms_form(const hx::session::Line& line);
void check_attribute_form(const hx::session::Line& line);
void write(hx::session::Replay& replay, const hx::session::Line& line);
// "" when the attribute holds the line's values, else what it holds.
std::string expect(hx::session::Replay& replay, const hx::session::Line& line);
}  // namespace hx::gen_pktpad::session
