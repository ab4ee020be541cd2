// Extension-sheet features (parameters of class Norvik::SS_PARMS): a sheet
// that extends a face beyond an edge or corner, from a curve on it, or, the
// enlarge kind, a larger copy of the face. The store keeps what the feature
// was made from: kind, face, curve, side or corner, the value texts, the
// tolerance text and the parameter box.
#pragma once

#include <array>
#include <string>

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Kinds: 1 tangential fixed length, 2 tangential percentage, 3 corner, 4
// normal to the surface, 5 angled, 6 circular fixed length, 7 circular
// percentage, 9 enlarge.
inline constexpr int SSEXTEND_KIND_ENLARGE = 9;
// Error codes: a kind, face or curve the feature cannot be made of; a text
// that does not evaluate in the work part.
inline constexpr int SSEXTEND_ERR_BAD_INPUT = 1100031;
inline constexpr int SSEXTEND_ERR_BAD_TEXT = 1100032;

// Makes an extension feature in the work part on the face's body
// (undoable): *error 0 and the feature's record, or *error a code and null.
// A programmed answer is the error code. Kinds 4 and 5 need a curve.
Norvik::FEATURE_RECORD* ui_create_ssextend(const int* kind, const tag_t* face, const tag_t* curve, const int* side,
                                           const char* text0, const char* text1, const char* text2,
                                           const char* text3, const char* tolerance, const double box[4],
                                           int* error);

// What get_ssextend_data answers of a feature: its kind, the face reference
// of its face, its curve and side.
struct SSEXTEND_data_s {
    int kind;
    tag_t face_ref;
    tag_t curve;
    int side;
};
// 0, or SSEXTEND_ERR_BAD_INPUT for a feature that is no extension.
int get_ssextend_data(Norvik::FEATURE_RECORD* frec, SSEXTEND_data_s* data);

// The enlarge fields of an extension's parameters (Norvik::SS_PARMS): its
// five expressions in the feature's order (U-min or U, U-max or V, V-min,
// V-max, the tolerance; NULL_TAG where a form has none), the form code
// (below 2 the two-value form), the natural flag and the face's stored
// parameter box. 0, or SSEXTEND_ERR_BAD_INPUT for other parameters.
int SS_PARMS_ask_enlarge(const Norvik::FEATURE_PARMS* parms, tag_t exps[5], int* form, int* natural,
                         double box[4]);
// Writes the natural flag (1 or 0), undoably.
int SS_PARMS_set_natural(Norvik::FEATURE_PARMS* parms, int natural);
// The expressions of an extension of kinds 1 to 7: its values in the
// feature's order (length or percentage, then the second percentage or the
// angle; NULL_TAG where the kind has none) and its tolerance. Its defining
// curve is element 0 of the record's "ss2ref" (Norvik::SS_PARMS). 0, or
// SSEXTEND_ERR_BAD_INPUT for other parameters.
int get_ssextend_parms(const Norvik::FEATURE_PARMS* parms, tag_t values[3], tag_t* tolerance);

namespace hx::ssextend {

struct Record {
    int kind = 0;
    tag_t face = NULL_TAG;
    tag_t curve = NULL_TAG;  // at creation; the record keeps it in "ss2ref"
    int side = 0;
    std::array<std::string, 4> texts;
    std::string tolerance;
    std::array<double, 4> box{};
    // The expressions: the enlarge kind's five (U-min or U, U-max or V,
    // V-min, V-max, tolerance); the other kinds' values first, their
    // tolerance fifth.
    std::array<tag_t, 5> exps{};
    int form = 0;
    int natural = 1;
};
// What an extension feature was made from; null for another feature.
const Record* record_of(tag_t feature);
// An enlarge feature of the face in the work part's model (no mark), as the
// host keeps one: its record (kind 9). Its tag.
tag_t create_enlarge(tag_t part, Record record);
// Makes an extension feature (of Norvik::SS_PARMS) an enlarge feature of
// the record's face (undoably); false for no such feature or face.
bool set_enlarge(tag_t feature, Record record);
// Makes an extension feature (of Norvik::SS_PARMS) one of kind 1 to 7 of the
// record's face, its values and tolerance the record's expressions and its
// curve the defining curve, undoably; false for no such feature, kind or
// face, or a kind 4 or 5 without a curve.
bool set_extension(tag_t feature, Record record);

}  // namespace hx::ssextend
