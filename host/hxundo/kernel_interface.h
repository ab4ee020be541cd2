// The geometric kernel's interface parameters: integer session parameters
// (2 the journal switch, 7 another session switch) and model parameters
// (1 the smallest distance the kernel resolves, in kernel units).
#pragma once

int KI_ouintp(int parameter, int* value);
int KI_seintp(int parameter, int value);
int KI_oumodp(int parameter, double* value);
