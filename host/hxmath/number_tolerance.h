// The host's number tolerance: the difference below which two reals are equal.
#pragma once

double EQ_ask_number_tolerance();
// The modelling length tolerance (part units) and the system tolerance.
double EQ_ask_length_tolerance();
double EQ_ask_systol();
// Whether a real is zero within the number tolerance (1 yes, 0 no).
int eqz(double value);
