#include "hxdisplay/legacy_marks.h"

#include "standin/host_call.h"

int gt502(const int* code, const int* kind, const double point[3], const int* work) {
    return hx::recorded<int>(__func__, code ? *code : 0, kind ? *kind : 0, point, work);
}

int gt502_adjust(const int* code, const int* kind, const double point[3], int* state, const int* adjust) {
    return hx::recorded<int>(__func__, code ? *code : 0, kind ? *kind : 0, point, state, adjust ? *adjust : 0);
}
