// The parameter steps that close the section surface's creation methods:
// the rho definition, the radius data, the "Section Options" dialogs of the
// point-radius-angle, linear-tangent and circular-tangent methods, and the
// law steps behind their law buttons. Each sets cycle.response (1 Back,
// 2 Cancel, 3 OK) and, accepted, hands its laws and values to the cycle.
#pragma once

#include "surfaces_from_curves/secsrf_cycle.h"

namespace brevel::secsrf {

// Values the parameter steps remember from command to command.
struct ParameterMemory {
    int rho_choice = 0;           // 1 Constant, 2 Least Tension, 3 General; 0 none yet
    double rho_value = 0.5;
    double rho_law[2] = {0.5, 0.5};
    double radius_law[2] = {1.0, 1.0};  // [0] is also the radius the dialogs show
    double angle_law[2] = {0.0, 90.0};  // [0] is also the angle the dialogs show
};
ParameterMemory& parameter_memory();

// The rho bounds of a section type: 0.0001 to 0.9999 (Conic), 0.75 otherwise.
double rho_upper_bound(int section_type);

void ask_rho_data(Cycle& cycle);
void ask_radius_data(Cycle& cycle);
void ask_radius_angle_options(Cycle& cycle);
void ask_linear_tangent_options(Cycle& cycle);
void ask_circular_tangent_options(Cycle& cycle);

// The law steps: on response 3 *law is the new law (the caller's), else null.
int ask_rho_law(Cycle& cycle, Norvik::MODL_law** law);
int ask_radius_law(Cycle& cycle, Norvik::MODL_law** law);
int ask_angle_law(Cycle& cycle, Norvik::MODL_law** law);

}  // namespace brevel::secsrf

// Lets the user choose among several tangent sections of a linear (mode 0)
// or circular (1 fillet arc, 2 cover arc) tangent section surface: the
// chosen solution from 1, or 0 when there is none, the user left (the
// response 1 or 2) or the string or spine make no curve.
int SECSRF_conf_trace(int mode, double* tolerance, Norvik::MODL_law* law, CM_profile* spine, CM_profile* string,
                      int convert_tags, int face_count, tag_t* faces, int* response);
