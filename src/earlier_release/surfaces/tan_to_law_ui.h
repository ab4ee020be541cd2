// The law command of the earlier release: a conic or a tangent section
// surface whose radius follows a law, asked in a repeating sequence of
// classic prompts and made by the host's law-surface method. The conic
// asks a start edge, an end edge, an apex, a spine, an optional centre
// string and a radius law; the tangent surface a section type, a face, a
// limit curve, a spine curve and (for the arcs) a radius law, and offers
// support faces when the host cannot make a section at an end.
//
// Responses are the classic ones: 1 Back, 2 Cancel, 3 OK; a face pick
// answers 5 with a face and 4 without, the section-type menu 5 + entry.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"

// The menu entry: a non-zero *kind makes conic surfaces, zero tangent
// surfaces; *status ends as the response that ended the command.
extern "C" BREVEL_API void TAN_to_law_ui(int* kind, int* status);

// The string slots of each surface, in the order the host method takes them.
inline constexpr int TAN_CONIC_START_EDGE = 0;
inline constexpr int TAN_CONIC_APEX = 1;
inline constexpr int TAN_CONIC_END_EDGE = 2;
inline constexpr int TAN_CONIC_CENTER = 3;
inline constexpr int TAN_CONIC_SPINE = 4;
inline constexpr int TAN_TANGENT_LIMIT = 0;
inline constexpr int TAN_TANGENT_SPINE = 1;
inline constexpr int TAN_TANGENT_APPROXIMATION = 2;  // no step fills it
inline constexpr int TAN_TANGENT_STRINGS = 3;

// The two sequences, until Back or Cancel at their first step or Cancel later.
void TAN_create_conic_law_surface(int* status);
void TAN_create_tangent_law_surface(int* status);

// One string picked into its slot (emptied first): a stored profile of
// the picked string, or none when the user picked nothing or the pick was
// refused (reported). `tolerances` are the part's distance and angle.
void TAN_select_conic_string(int index, CM_profile* strings[TAN_TO_LAW_strings], const double tolerances[2],
                             int* status);
void TAN_select_tangent_string(int index, CM_profile* strings[TAN_TANGENT_STRINGS], const double tolerances[2],
                               int* status);

// The radius law into *law (its previous law freed first), along the base
// string when there is one. An accepted law (*status above 2) is
// remembered as the next start value.
void TAN_define_conic_law(double tolerance, const CM_profile* base, Norvik::MODL_law** law, int* status);
void TAN_define_tangent_law(double tolerance, const CM_profile* base, Norvik::MODL_law** law, int* status);

// A face pick: kind 0 the surface's face, 1 a support face at the start,
// any other a support face at the end. A picked face goes into *face and
// sets *picked; otherwise both stay.
void TAN_select_face(int kind, tag_t* face, int* status, int* picked);
