// What the free-form tool service tests share: a flat four-pole patch to
// tell surfaces apart by height, and a modify-surface feature made from a
// tool's core record and read back.
#pragma once

#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxmodel/modifysrf.h"

// A bilinear patch over the unit square, each pole at height z (+ dz for
// the last); freed with ev4350.
inline BSURF_DATA* flat_patch(double z, double dz = 0) {
    const double poles[16] = {0, 0, z, 1, 1, 0, z, 1, 0, 1, z, 1, 1, 1, z + dz, 1};
    BSURF_DATA* s = nullptr;
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &s);
    return s;
}

// Makes a modify-surface feature of `type` on the face (a host face of a
// body) keeping `core`, then reads it back: the record read (the caller
// frees it with MODIFYSRF_init_api_data mode 1), or null when either step
// failed. The core record stays the caller's.
inline MODIFYSRF_data_t* feature_read_back(int type, tag_t face, void* core) {
    MODIFYSRF_data_t* data = nullptr;
    if (MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &data) != 0) return nullptr;
    data->type = type;
    data->face = hx::entity::find(face)->kernel;
    data->body = hx::entity::find(hx::entity::find(face)->body)->kernel;
    data->core = core;
    FEATURE_RECORD_p_t feature = nullptr;
    int error = -1;
    MODIFYSRF_data_t* read = nullptr;
    if (MODIFYSRF_create_frec(data, &feature, &error) == 0) MODIFYSRF_populate_parm(feature, 1, &read, &error);
    data->core = nullptr;
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &data);
    return read;
}
