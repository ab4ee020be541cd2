/*
 * Gives the drag loop tests a face with a flat grid surface and callbacks that record what the
 * loops send. SetUp connects the callbacks; load then binds the surface, loads its definition into
 * the control-point table and opens the live surface, which the update callback changes. TearDown
 * gives these back.
 */
#include "handles/bs_drag_fixture.h"

#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"

namespace {

// Raises every pole by the first parameter, or fails when told to; resets
// the cached evaluations as a client must.
void raise_poles(double* parameters, BS_DRAG_client_s* base, BSURF_DATA* live, int* status) {
    // The cast is valid only while base is the first member of RecordingClient.
    auto* client = reinterpret_cast<RecordingClient*>(base);
    client->updates.emplace_back(parameters, parameters + client->parameter_count);
    // The second int may be read only when the loop passes a pair; otherwise it lies past the
    // caller's status.
    if (client->status_pair) client->second_status.push_back(status[1]);
    // A failing update is still recorded, but leaves the poles as they were.
    if (client->fail) {
        status[0] = 1;
        return;
    }
    // The height is multiplied by the weight, so every pole ends at the Cartesian height
    // parameters[0].
    for (int j = 0; j < live->n_poles_v; ++j)
        for (int i = 0; i < live->n_poles_u; ++i) BSURF_pole(live, i, j)[2] = parameters[0] * BSURF_pole(live, i, j)[3];
    BSURF_reset_cache(live);
    status[0] = 0;
}

void record_start(BS_DRAG_animate_s* animate, logical starting, double* values) {
    auto* client = reinterpret_cast<RecordingClient*>(animate->client);
    (starting ? client->starts : client->options).push_back({values[0], values[1], values[2]});
}

}  // namespace

void BsDragTest::SetUp() {
    HostTest::SetUp();
    animate = {&client.base, &surface, record_start, raise_poles};
}

void BsDragTest::load(int n_u, int n_v, int order_u, int order_v) {
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    ASSERT_EQ(BSURF_create(n_u, n_v, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s), 0);
    ASSERT_TRUE(hx::geom::bind_face_surface(kFace, s));
    ev4350(s);
    int error = 0;
    ASSERT_EQ(j4311(kFace, BS_EDIT_POLES, definition.definition, definition.further, definition.fcp_ids, &error), 0);
    // This points into the table and is valid only until j4313 releases the slots.
    definition.loaded = static_cast<BSURF_DATA*>(EV_ask_fcp_table()->entry[definition.fcp_ids[1]]);
    ASSERT_EQ(evsrfu(kFace, &surface.surface), 0);
    surface.u_lines = 2 * n_u;
    surface.v_lines = 2 * n_v;
    client.base.edited = kFace;
    client.base.definition = &definition;
}

void BsDragTest::TearDown() {
    // Both checks cover a test that never called load or whose load stopped early.
    if (surface.surface) evsrff(surface.surface);
    if (definition.fcp_ids[0]) j4313(definition.fcp_ids);
    hx::geom::unbind_face_surface(kFace);
    HostTest::TearDown();
}

std::vector<double> BsDragTest::loaded_poles() const {
    const BSURF_DATA* s = definition.loaded;
    return std::vector<double>(s->poles, s->poles + 4 * s->n_poles_u * s->n_poles_v);
}

std::vector<double> BsDragTest::live_poles() const {
    const BSURF_DATA* s = surface.surface->bsurf;
    return std::vector<double>(s->poles, s->poles + 4 * s->n_poles_u * s->n_poles_v);
}
