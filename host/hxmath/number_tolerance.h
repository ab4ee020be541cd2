// The host's number tolerance: the difference below which two reals are equal.
#pragma once

double EQ_ask_number_tolerance();
