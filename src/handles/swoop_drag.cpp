// The swoop drag: the command that runs the swoop loop on a swoop feature's
// face and writes the result back, its client state and rebuild callbacks.
#include "handles/swoop_drag.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "frame/scope_guards.h"
#include "handles/drag_face.h"
#include "hxcore/om_object.h"
#include "hxfeature/editf.h"
#include "hxfeature/swoop_parms.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_builders.h"
#include "hxpartdoc/update.h"
#include "sheet_editing/bs_drag_client.h"
#include "surfaces_from_curves/secsrf_swoop.h"

namespace brevel::swoop {
namespace {

// Shape values of the Horizontal and Vertical bends.
constexpr int kConvertedBends[] = {1, 6};

SwoopState& current() {
    static SwoopState s{};
    return s;
}

// Builds the swoop surface from the state, with the given degree ints.
BSURF_DATA* build(const Construction& construction, const double* shape) {
    int status = 0;
    BSURF_DATA* built =
        BSRF_cre_swoop_sf(reinterpret_cast<const int*>(&construction), current().values, shape, &status);
    if (status != 0 && built != nullptr) {
        ev4350(built);
        return nullptr;
    }
    if (built != nullptr && construction.occurrence != 0) BS_DRAG_cnvt_occ_bs(NULL_TAG, built);
    return built;
}

}  // namespace

bool prepare(const StoredSwoop& stored) {
    if (stored.doubles.size() < static_cast<std::size_t>(kStoredValues)) return false;
    SwoopState s{};
    std::copy_n(stored.doubles.begin(), kConstructionValues, s.values);
    std::copy_n(stored.doubles.begin() + kConstructionValues, kShapeValues, s.shape);
    s.construction = {0, 0, stored.version, stored.further, stored.degree1, stored.degree2};
    if (stored.version < kCurrentVersion)
        for (int k : kConvertedBends) s.shape[k] = s.shape[k] * 0.5 + 0.5;
    current() = s;
    return true;
}

void prepare(const Norvik::SWOOP_feature_parms& parms) {
    double doubles[kStoredValues];
    for (int i = 0; i < kStoredValues; ++i) doubles[i] = parms.values.GetValue(i);
    StoredSwoop stored{doubles, parms.version, parms.ints.GetValue(0), parms.ints.GetValue(1), parms.second_degree};
    prepare(stored);
}

void set_occurrence() { current().construction.occurrence = 1; }

BSURF_DATA* build_current() { return build(current().construction, current().shape); }

const SwoopState& state() { return current(); }

int degree_mode(const BSURF_DATA* live) { return live != nullptr && live->order_v == 4 ? 0 : 1; }

}  // namespace brevel::swoop

using namespace brevel::swoop;

void SWOOP_drag_cverts_CB_t(double* shape, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    *status = 0;
    if (client != nullptr) client->modified = false;
    BSURF_DATA* built = build(current().construction, shape);
    // Only poles of the same layout can move into the live surface.
    if (built == nullptr || live == nullptr || built->n_poles_u != live->n_poles_u ||
        built->n_poles_v != live->n_poles_v) {
        if (built != nullptr) ev4350(built);
        *status = 1;
        return;
    }
    std::copy_n(shape, kShapeValues, current().shape);
    std::swap(built->poles, live->poles);
    ev4350(built);
    BSURF_reset_cache(live);
}

void SWOOP_drag_degree_CB(double* shape, int degree, BSURF_DATA** live, int* status) {
    *status = 0;
    Construction construction = current().construction;
    construction.degree1 = degree != 0 ? 1 : 0;
    construction.degree2 = degree != 0 ? 2 : 1;
    BSURF_DATA* built = live != nullptr ? build(construction, shape) : nullptr;
    if (built == nullptr) {
        // The degree is kept only with a surface that has it, so OK never
        // stores a degree the designer did not see.
        *status = 1;
        return;
    }
    current().construction = construction;
    std::copy_n(shape, kShapeValues, current().shape);
    ev4350(*live);
    *live = built;
    BSURF_reset_cache(*live);
}

namespace brevel::swoop {
namespace {

constexpr int kBack = -4;
constexpr int kCancel = -3;

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

Norvik::SWOOP_feature_parms* swoop_parms(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SWOOP_feature_parmsClassId)) return nullptr;
    return static_cast<Norvik::SWOOP_feature_parms*>(parms);
}

// Opens a second evaluator surface of the face into `stored` and puts the
// surface rebuilt from the stored parameters in it: what the loop restores
// to. False when the rebuilt surface's pole counts or orders differ from the
// face's definition, so the loop could not restore the face's poles into it.
bool load_stored_surface(tag_t face, const BS_DRAG_definition_s& definition, SURF*& stored) {
    if (evsrfu(face, &stored) != 0 || stored == nullptr) return false;
    if (BSURF_DATA* built = build_current()) {
        ev4350(stored->bsurf);
        stored->bsurf = built;
    }
    const BSURF_DATA* s = stored->bsurf;
    const int* d = definition.definition;
    return s != nullptr && s->n_poles_u == d[0] && s->n_poles_v == d[1] && s->order_u == d[2] && s->order_v == d[3];
}

// What the accepted drag overwrites, so that a host error on the way puts
// it all back.
struct Overwritten {
    explicit Overwritten(const Norvik::SWOOP_feature_parms& parms)
        : degree_mode(SECSRF_ask_swoop_deg_mode()), version(parms.version), degree1(parms.ints.GetValue(0)),
          degree2(parms.second_degree) {
        for (int k = 0; k < kShapeValues; ++k) shape[k] = parms.values.GetValue(kConstructionValues + k);
    }
    void put_back(Norvik::SWOOP_feature_parms& parms) const {
        SECSRF_save_swoop_deg_mode(degree_mode);
        for (int k = 0; k < kShapeValues; ++k) parms.values.SetValue(kConstructionValues + k, shape[k]);
        parms.ints.SetValue(0, degree1);
        Norvik::OM::OM__log(&parms);
        parms.version = version;
        parms.second_degree = degree2;
    }
    int degree_mode;
    std::uint8_t version;
    int degree1, degree2;
    double shape[kShapeValues];
};

// The accepted drag into the feature: shape values, version, degree ints,
// logged for update, all or nothing; then the update.
void write_back(FEATURE_RECORD_p_t frec, Norvik::SWOOP_feature_parms& parms, const BSURF_DATA* live, int edit_flag) {
    const SwoopState& s = current();
    const Overwritten before(parms);
    try {
        SECSRF_save_swoop_deg_mode(degree_mode(live));
        for (int k = 0; k < kShapeValues; ++k) parms.values.SetValue(kConstructionValues + k, s.shape[k]);
        if (parms.version < kCurrentVersion) {
            Norvik::OM::OM__log(&parms);
            parms.version = kCurrentVersion;
        }
        parms.ints.SetValue(0, s.construction.degree1);
        Norvik::OM::OM__log(&parms);
        parms.second_degree = s.construction.degree2;
        UPDATE_log_object_to_update(FREC_ask_feature_tag(frec));
    } catch (...) {
        before.put_back(parms);
        throw;
    }
    if (edit_flag == 0) {
        int status = 0;
        UI_EDITF_edit_update(1, &status);
    }
}

}  // namespace
}  // namespace brevel::swoop

int SWOOP_drag(Norvik::FEATURE_RECORD* frec, int edit_flag, bool* used) {
    using namespace brevel;
    if (used != nullptr) *used = false;
    Norvik::SWOOP_feature_parms* parms = swoop::swoop_parms(frec);
    if (parms == nullptr) return swoop::kCancel;
    swoop::prepare(*parms);

    const auto found = dragface::find(frec);
    if (!found) return swoop::kCancel;
    if (found->occurrence != NULL_TAG) {
        swoop::set_occurrence();
        BS_DRAG_cnvt_occ_bs(found->occurrence, nullptr);
    }

    dragface::LoadedFace loaded;
    SURF* stored = nullptr;
    ScopeExit release([&] {
        loaded.release();
        if (stored != nullptr) evsrff(stored);
    });
    if (!loaded.load(found->face) || !swoop::load_stored_surface(found->face, loaded.definition, stored)) {
        swoop::tell("Face has no surface");
        return swoop::kCancel;
    }
    loaded.definition.loaded = stored->bsurf;

    BS_DRAG_client_s client{};
    client.edited = found->face;
    client.initial_option = 0;
    client.second_option = 2;
    client.definition = &loaded.definition;
    client.values[0] = client.values[1] = 0.5;
    const int* counts = loaded.definition.definition;
    BS_DRAG_surface_s preview = dragface::preview_of(found->face, loaded.preview, 4 * counts[0], 2 * counts[1]);
    BS_DRAG_animate_s animate{&client, &preview, BS_DRAG_init_CB_t, SWOOP_drag_cverts_CB_t};
    const int response = BS_DRAG3_event_loop(&animate, swoop::state().shape, edit_flag, used);

    if (response != swoop::kBack && response != swoop::kCancel)
        swoop::write_back(frec, *parms, loaded.preview->bsurf, edit_flag);
    return response;
}
