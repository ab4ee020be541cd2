// The host's boolean choice of a new form feature: which boolean joins the
// new body with the target. Signs as the host numbers them.
#pragma once

#include "hxcore/types.h"

inline constexpr int CM_SIGN_CREATE = 0;  // a body of its own
inline constexpr int CM_SIGN_UNITE = 1;
inline constexpr int CM_SIGN_SUBTRACT = 2;
inline constexpr int CM_SIGN_INTERSECT = 3;

// A classic menu of the four signs ("Create", "Unite", "Subtract",
// "Intersect"), shown with *sign as the current one: choosing an entry
// sets *sign and answers 5; 3 OK keeps the sign shown (a sign outside
// 0..3 becomes Create); 1 Back and 2 Cancel leave *sign. `target` is the
// body the boolean would join (the host's; journaled). Returns 0, or 1
// for a null sign or response.
int CM_boolean_menu(tag_t target, int* sign, int* response);
