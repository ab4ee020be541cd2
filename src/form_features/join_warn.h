// The warning of the older boolean join when tool solids come from parts
// other than the work part: the boolean will not follow changes of them.
#pragma once

// Shows "Non Associative Boolean" and answers the user's choice: -2
// "Continue" with the selection, -4 "Reselect" target and tools.
int join_warn_foreign_tools();

inline constexpr int JOIN_WARN_CONTINUE = -2;
inline constexpr int JOIN_WARN_RESELECT = -4;
