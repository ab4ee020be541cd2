// The host's measurement dialog, run on a measure feature to edit it.
#pragma once

#include "hxfeature/frec.h"

// The dialog's input: the library passes an empty record holding the feature.
struct DLOG_measurement_data_t {
    Norvik::FEATURE_RECORD* frec;
    int n_objects;
    tag_t* objects;
    double value;
};

// Runs the dialog of measurement `kind` in `mode`; answers the dialog's answer.
int DLOG_measure(DLOG_measurement_data_t* data, int kind, int mode);
// The host's Measure Distance command (recorded).
void MEASURE_distance_create_ui();

template <>
struct hx::ArgText<DLOG_measurement_data_t*> {
    static std::string render(DLOG_measurement_data_t* d) {
        return d ? "frec " + std::to_string(d->frec ? d->frec->Tag() : 0) + " objects " + std::to_string(d->n_objects)
                 : "null";
    }
};
