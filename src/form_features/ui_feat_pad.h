// The classic form-feature menus: pad and pocket (this file's module) and
// slot and groove, which run the same chain of host menus: placement face,
// horizontal reference, parameters, create, position, finish.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmodel/gen_pktpad.h"

inline constexpr int UI_FEAT_POCKET_CYLINDRICAL = 1;
inline constexpr int UI_FEAT_POCKET_RECTANGULAR = 2;

extern "C" {
BREVEL_API int UI_FEAT_pad_menu(Norvik::UICOMP_gen_pad* component);
BREVEL_API int UI_FEAT_pocket_menu(Norvik::UICOMP_gen_pocket* component);
}

void UI_FEAT__rect_pad_flow(int* response);
void UI_FEAT__pocket_flow(int shape, int* response);

// Shared by the fixed-shape flows: the placement matrix (rows horizontal
// direction, direction x horizontal direction, direction) and the three
// coordinate texts of a vector (three texts of UI_FEAT_TEXT_SIZE bytes).
void UI_FEAT__placement_matrix(const double direction[3], const double horizontal[3], double matrix[9]);
void UI_FEAT__format_vector(const double vector[3], double sign, char* texts);
// The values as parameter texts (UI_FEAT_TEXT_SIZE bytes each).
void UI_FEAT__format_values(const double* values, int count, char* texts);
