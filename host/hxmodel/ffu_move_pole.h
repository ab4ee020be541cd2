// The free-form utilities' continuity-keeping pole moves, as the pole
// editing of a matched surface drags them. A chain is the run of poles
// across the edit edge at one place along it: the edge pole P0 and the
// poles P1 to P3 away from the edge. The chain's first three derivatives
// across the edge (D1 to D3, by the depth parameter running away from the
// edge) are fixed combinations of P0 to P3 that the depth direction's knots
// give: the move coefficients. A drag changes the chain as a change of
// parameter t -> f(t) with f(0) = 0 would, so the edge's tangent direction,
// curvature and curvature change (G1 to G3) stay what they were:
//   D1' = s D1,  D2' = s^2 D2 + b D1,  D3' = s^3 D3 + 3 s b D2 + c D1.
// Dragging P1 chooses s (b = c = 0), P2 chooses b (s = 1, c = 0), P3 chooses
// c (s = 1, b = 0): that number is the drag's factor. P0 never moves.
// Points are Cartesian; on a rational surface the moves act on them as on a
// non-rational one. Sides are numbered 1 u low, 2 u high, 3 v low, 4 v high.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

inline constexpr int FFU_ERR_BAD_INPUT = 1790043;  // a bad surface, side, position, order or array
inline constexpr int FFU_ERR_FOLDED = 1790044;     // the drag would fold P1 onto or behind the edge

// Ranks of a chain's derivatives: D1 = first[0] P0 + first[1] P1, D2 =
// second[0] P0 + ... + second[2] P2, D3 = third[0] P0 + ... + third[3] P3.
// Ranks the depth direction cannot carry (an order of 3 has no D3, fewer
// than four poles no P3) are 0.
struct FFU_move_coefficients_s {
    double first[2];
    double second[3];
    double third[4];
};

// The move coefficients of the side's chains, and two scalars: the depth
// parameter of the edit edge and the sense of the depth parameter away from
// the edge (+1 on sides 1 and 3, -1 on 2 and 4), which the factors check.
// 0, or FFU_ERR_BAD_INPUT for a surface failing BSURF_check, a side outside
// 1 to 4, or a depth direction of fewer than two poles (outputs untouched).
int FFU_move_pole_calc_coefficients(const BSURF_DATA* surface, int side, FFU_move_coefficients_s* coefficients,
                                    double* edge_parameter, double* sense);

// The factor of each of `count` chains for a drag of the pole at chain
// position `position` (1 to 3). `drag` holds the chains' points as the drag
// began: drag[k] the count points P_k (3 doubles each), null where P_k does
// not exist (P0 and P1 always exist, P2 for a pole or a row at position 2,
// P3 at 3). With `ratio` -1 (one pole) the factor brings the pole as close
// to `new_position` as its free direction allows (along P0 P1 for P1, along
// D1 for P2 and P3); otherwise (a row) each chain's pole moves along that
// direction by `ratio` times its leg outward (P_c to P_c+1, or the leg in
// when there is no next pole). Position 2 needs `g2` (G2 or G3 on), 3 needs
// `g3`, and an order above the position. 0 with factors[count], or
// FFU_ERR_BAD_INPUT, FFU_ERR_FOLDED (factors untouched).
int FFU_move_pole_calc_factors(int position, int depth_order, logical g2, logical g3, int count,
                               const double* const drag[4], const FFU_move_coefficients_s* coefficients,
                               double edge_parameter, double sense, double ratio, const double new_position[3],
                               double* factors);

// A chain's new points for a drag of P1, P2 or P3 by `factor`: p1 to p3 are
// the chain's points as the drag began (p2, p3 null where they do not
// exist), moved into moved[0..2] (P1, P2, P3; a pole that does not move, or
// does not exist, is copied or left). c1 moves P1, P2 with g2 and an order
// above 2, P3 with g3 and an order above 3; c2 moves P2, and P3 with g3 and
// an order above 3; c3 moves P3. 0, or FFU_ERR_BAD_INPUT, FFU_ERR_FOLDED
// (a factor s not above 0; moved untouched).
int FFU_move_pole_c1(double factor, int depth_order, logical g2, logical g3,
                     const FFU_move_coefficients_s* coefficients, const double p0[3], const double p1[3],
                     const double p2[3], const double p3[3], double moved[3][3]);
int FFU_move_pole_c2(double factor, int depth_order, logical g3, const FFU_move_coefficients_s* coefficients,
                     const double p0[3], const double p1[3], const double p2[3], const double p3[3],
                     double moved[3][3]);
int FFU_move_pole_c3(double factor, int depth_order, const FFU_move_coefficients_s* coefficients, const double p0[3],
                     const double p1[3], const double p2[3], const double p3[3], double moved[3][3]);
