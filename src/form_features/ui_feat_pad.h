// The classic form-feature menus: pad and pocket (this file's module) and
// slot and groove, which run the same chain of host menus: placement face,
// horizontal reference, parameters, create, position, finish.
#pragma once

#include <functional>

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
// Creates a feature with `create` (which writes the host's error) and runs
// the positioning menu. Answers the positioning response, or
// UI_FEAT_CREATE_FAILED / UI_FEAT_POSITION_FAILED after reporting the error
// and taking the attempt's mark back.
inline constexpr int UI_FEAT_POSITION_FAILED = -1;
inline constexpr int UI_FEAT_CREATE_FAILED = -2;
int UI_FEAT__create_and_position(const std::function<void(int* error)>& create, int code, const double matrix[9],
                                 const double point[3], int* mark, const char* mark_name);
// Finishes the form feature being made: kOk (3), its mark kept as its undo
// step, or 2 after reporting the error and taking the mark back.
int UI_FEAT__finish_feature(int* mark, const char* mark_name);
// The values as parameter texts (UI_FEAT_TEXT_SIZE bytes each).
void UI_FEAT__format_values(const double* values, int count, char* texts);
