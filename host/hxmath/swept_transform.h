// The host's classic transformation record, which the prompts of a move
// fill and the direction-and-distance reader hands back.
#pragma once

// kind 1 a translation along `direction` by `value`; kind 4 a rotation
// about `axis` through `point` by `value` degrees. `flag` is the host's.
struct swpcom_s {
    int kind;
    int flag;
    double axis[3];
    double direction[3];
    double value;
    double point[3];
};
extern "C" swpcom_s swpcom;

// Reads the record: its kind, point, direction (the translation direction
// for kind 1, the rotation axis otherwise) and value. Answers 0.
int dirdis(int* kind, double point[3], double direction[3], double* value);
