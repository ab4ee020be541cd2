// What the edge collector toolkit shares with the edge collector dialog (both
// in the edge twin's sources): the method labels, the class's method table,
// the rule kind of a collector, the start-direction flag and cone, and the
// undo-lock state recorded at the last initialisation.
#pragma once

#include "earlier_release/solids/sc_collector_ui.h"

namespace brevel::collector_ui {

// The methods' labels in table order (index = method).
inline constexpr const char* kEdgeMethodLabels[] = {"Edges",      "Chain Edges", "Tangent Edges",
                                                    "Face Edges", "Body Edges",  "More..."};

const SC_EDGE_methods_s& edge_methods();
// The collector's rule kind when it is an edge method, else SC_EDGE_UI_NONE.
SC_EDGE_ui_method_t edge_ui_method_of(SC_EDGE_s* collector);
// The objects a rule of `method` names; -1 for a method outside the rules.
int edge_parents_of_rule(int method, const SC_input_data_s& input);
// Whether the candidate shares a face with the first edge (true when either
// has no kernel edge).
bool edges_share_a_face(tag_t first, tag_t candidate);
// True when the pick the selection holds lies in the second half of the edge.
bool start_direction_of_pick(const QJUI_selection_s* selection, tag_t edge);
// Draws (or erases) the start cone of an edge for the direction flag.
void draw_start_cone(tag_t edge, bool flag, bool draw);
// Whether Undo was unlocked when the toolkit or dialog last started.
bool& edge_undo_was_unlocked();

}  // namespace brevel::collector_ui
