// Part display helpers of the modelling application: direction arrows drawn
// as temporary display.
#pragma once

// Draws `count` arrows of the given directions at `point` as temporary cone
// heads in the work view. 0, or 1 for bad input (nothing drawn).
int b611(const double point[3], const double* directions, int count);
// A temporary polyline through `count` points in the work view. 0, or 1 for
// bad input (nothing drawn).
int gt503_polyline(int count, const double* points);
