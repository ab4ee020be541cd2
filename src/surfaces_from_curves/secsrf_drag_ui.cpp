// The section surface's shape drag: reading the bridge values from the
// feature, the drag loop's option and update callbacks, the rebuild of the
// dragged surface, the write-back under "Drag Section Surface", and the
// guarded model update other drags use too.
#include "surfaces_from_curves/secsrf_drag_ui.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "handles/drag_face.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/update.h"

namespace brevel::secsrf {
namespace {

using P = Norvik::SECSRF_feature_parms;

constexpr int kCancel = -3;
constexpr int kBack = -4;
constexpr int kShapeValues = 6;
constexpr int kFlowValues = 4;        // i_values up to the second flow direction
constexpr int kMatchTangents = -1;    // the match value that makes method 16
constexpr int kBridgeVersion = 4;
// The update the drag runs is logged at this place of the drag's source.
constexpr const char* kUpdateSource = "secsrf_drag_ui";
constexpr int kUpdateLine = 365;

DragState& current() {
    static DragState s{};
    return s;
}

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

P* parms_of(Norvik::FEATURE_RECORD* frec) { return hx::secsrf::parms_of(frec); }

std::vector<int> ints_of(const P& p) {
    const int* v = static_cast<const int*>(p.i_values.elements);
    return v ? std::vector<int>(v, v + p.i_values.length) : std::vector<int>{};
}

std::vector<double> reals_of(const P& p) {
    const double* v = static_cast<const double*>(p.r_values.elements);
    return v ? std::vector<double>(v, v + p.r_values.length) : std::vector<double>{};
}

// Step 1: the feature's values into the drag state. False when the feature
// holds no match value.
bool read_feature(Norvik::FEATURE_RECORD* frec, const P& p) {
    const std::vector<int> ints = ints_of(p);
    if (ints.size() < 2) return false;
    DragState s{};
    std::fill_n(s.shape, kShapeValues, 0.5);
    const std::vector<double> reals = reals_of(p);
    std::copy_n(reals.begin(), std::min<std::size_t>(reals.size(), kShapeValues), s.shape);
    s.flip_sign[0] = s.flip_sign[1] = 1;
    s.start_flip_code = p.flip_code;
    s.match = s.start_match = ints[1];
    if (ints.size() > 3) {
        s.flow[0] = s.start_flow[0] = ints[2];
        s.flow[1] = s.start_flow[1] = ints[3];
    }
    s.feature = frec;
    s.rebuild = false;
    current() = s;
    return true;
}

int reshape(const BSURF_DATA* surface, const int match[2], BSURF_DATA** result) {
    return bs_scale_soft_c2(1, surface, match, 1, current().flip_sign, current().shape, result);
}

// Step 4: the face's surface with the current values applied once, detached
// from a second evaluator: what the drag reshapes from. Null when the face
// has no B-surface.
BSURF_DATA* base_surface(tag_t face) {
    SURF* second = nullptr;
    if (evsrfu(face, &second) != 0 || second == nullptr) return nullptr;
    const int match[2] = {current().match, 3};
    BSURF_DATA* reshaped = nullptr;
    if (second->bsurf != nullptr && reshape(second->bsurf, match, &reshaped) == 0 && reshaped != nullptr) {
        ev4350(second->bsurf);
        second->bsurf = reshaped;
    }
    BSURF_DATA* detached = std::exchange(second->bsurf, nullptr);
    evsrff(second);
    return detached;
}

int int_count(const P& p) { return p.i_values.length; }
int real_count(const P& p) { return p.r_values.length; }

// Lengthens an array attribute to at least `length` entries.
void lengthen(P& p, const Norvik::OM::AttributeId& att, int current_length, int length) {
    if (current_length < length) OM_set_array_length(&p, att, length);
}

// Step 6: the accepted values into the feature (the mark is set).
void write_back(Norvik::FEATURE_RECORD* frec, P& p) {
    const DragState& s = current();
    lengthen(p, P::r_valuesAttId, real_count(p), kShapeValues);
    std::vector<double> reals = reals_of(p);
    std::copy_n(s.shape, kShapeValues, reals.begin());
    OM_set_reals(&p, P::r_valuesAttId, static_cast<int>(reals.size()), reals.data());

    const int code = flip_code_of(s.start_flip_code, s.flip_sign);
    if (code != p.flip_code) OM_set_int(&p, P::flip_codeAttId, code);
    const int method = s.match == kMatchTangents ? 16 : 21;
    if (method != p.creation_method) OM_set_int(&p, P::creation_methodAttId, method);
    if (p.version < kBridgeVersion) {
        Norvik::OM::OM__log(&p);
        p.version = kBridgeVersion;
    }
    lengthen(p, P::i_valuesAttId, int_count(p), kFlowValues);
    std::vector<int> ints = ints_of(p);
    ints[1] = s.match;
    ints[2] = s.flow[0];
    ints[3] = s.flow[1];
    OM_set_ints(&p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
    UPDATE_log_object_to_update(FREC_ask_feature_tag(frec));
}

// Steps 6 and 7 after acceptance: written all or nothing under the mark,
// then the update here or by the caller.
int accept(Norvik::FEATURE_RECORD* frec, P& p, int update_deferred, int response) {
    int mark = CMERR_set_undo_mark("Drag Section Surface");
    brevel::undo_on_error([&] { write_back(frec, p); }, [&] { CMERR_undo_and_delete_mark(&mark); });
    if (update_deferred != 0) {
        CMERR_delete_to_mark(mark);
        return response;
    }
    if (BS_DRAG_perform_update() != 0) {
        CMERR_undo_and_delete_mark(&mark);
        tell("Unable to build surface");
        return kCancel;
    }
    CMERR_delete_to_mark(mark);
    return response;
}

}  // namespace

const DragState& drag_state() { return current(); }

int flip_code_of(int start_code, const int flip_sign[2]) {
    const int start_first = start_code == 1 || start_code == 3 ? -1 : 1;
    const int start_second = start_code == 2 || start_code == 3 ? -1 : 1;
    int code = 0;
    if (flip_sign[0] * start_first == -1) code |= 1;
    if (flip_sign[1] * start_second == -1) code |= 2;
    return code;
}

int secsrf_drag_rebuild_bs(BSURF_DATA* surface, const int match[2], const int flip_sign[2]) {
    const DragState& s = current();
    const int code = flip_code_of(s.start_flip_code, flip_sign);
    BSURF_DATA* fresh = nullptr;
    if (const int error = SECSRF_create_tmp_bs(s.feature, code, match[0], s.flow[0], s.flow[1], s.shape, &fresh))
        return error;
    ScopeExit free_fresh([&fresh] {
        if (fresh) ev4350(fresh);
    });
    BSURF_DATA* reshaped = nullptr;
    if (const int error = bs_scale_soft_c2(1, fresh, match, 1, flip_sign, s.shape, &reshaped)) return error;
    if (reshaped == nullptr) return 1;
    // The given record keeps its identity and takes the reshaped surface's
    // counts and arrays; the reshaped record leaves with the replaced ones.
    std::swap(*surface, *reshaped);
    ev4350(reshaped);
    BSURF_reset_cache(surface);
    return 0;
}

}  // namespace brevel::secsrf

using brevel::secsrf::current;

void SECSRF_drag_init_CB_t(BS_DRAG_animate_s* animate, logical, double* values) {
    if (animate != nullptr && animate->client != nullptr) animate->client->start_state = 2;
    brevel::secsrf::DragState& s = current();
    s.rebuild = true;
    if (values == nullptr) return;
    const int id = static_cast<int>(values[2]);
    if (id < 3) {
        s.match = static_cast<int>(values[1]);
    } else if (id == 3 || id == 4) {
        s.flip_sign[id - 3] = -s.flip_sign[id - 3];
        s.rebuild = false;
    } else if (id == 5) {
        s.flip_sign[0] = s.flip_sign[1] = 1;
        s.match = s.start_match;
        s.flow[0] = s.start_flow[0];
        s.flow[1] = s.start_flow[1];
    } else if (id >= 6 && id <= 10) {
        s.flow[0] = id - 5;
    } else if (id >= 11 && id <= 15) {
        s.flow[1] = id - 10;
    }
}

void SECSRF_drag_cverts_CB_t(double* values, BS_DRAG_client_s* client, BSURF_DATA* live, int* error) {
    *error = 0;
    brevel::secsrf::DragState& s = current();
    for (int k = 0; k < brevel::secsrf::kShapeValues; ++k) s.shape[k] = values[3 + k] * 0.01;
    const int match[2] = {s.match, 3};
    if (live == nullptr) {
        *error = 1;
        return;
    }
    if (s.rebuild) {
        s.rebuild = false;
        if (brevel::secsrf::secsrf_drag_rebuild_bs(live, match, s.flip_sign) != 0) *error = 1;
        return;
    }
    const BSURF_DATA* base = client && client->definition ? client->definition->loaded : nullptr;
    BSURF_DATA* reshaped = nullptr;
    if (base == nullptr || brevel::secsrf::reshape(base, match, &reshaped) != 0 || reshaped == nullptr) {
        *error = 1;
        return;
    }
    std::swap(*live, *reshaped);
    ev4350(reshaped);
    BSURF_reset_cache(live);
}

int BS_DRAG_perform_update() {
    const int remembered = UPDATE_ask_def_edu_option();
    UPDATE_set_def_edu_option(1);
    int result = 0;
    try {
        UPDATE_do_update();
    } catch (...) {
        // Whatever the update raised is the host's exception from here on:
        // logged where the drag ran it, its code answered, its handling ended.
        try {
            brevel::rethrow_as_host(std::current_exception(), nullptr, 0);
        } catch (Norvik::Error::Exception& e) {
            e.addLocation(brevel::secsrf::kUpdateSource, brevel::secsrf::kUpdateLine);
            ERROR_note(brevel::secsrf::kUpdateSource, brevel::secsrf::kUpdateLine, "%s", e.what());
            result = e.askCode();
            Norvik::Diagnostic::CleanupDiagnostics();
        }
    }
    UPDATE_set_def_edu_option(remembered);
    return result;
}

int SECSRF_drag(Norvik::FEATURE_RECORD* frec, int update_deferred) {
    using namespace brevel;
    using namespace brevel::secsrf;
    P* p = parms_of(frec);
    if (p == nullptr || !read_feature(frec, *p)) return kCancel;

    const auto found = dragface::find(frec);
    if (!found) return kCancel;
    dragface::LoadedFace loaded;
    BSURF_DATA* base = nullptr;
    ScopeExit release([&] {
        if (base != nullptr) bs_pre_scale_soft(base, 1, 0);
        loaded.release();
        if (base != nullptr) ev4350(base);
    });
    if (!loaded.load(found->face) || (base = base_surface(found->face)) == nullptr) {
        tell("Face has no surface");
        return kCancel;
    }
    loaded.definition.loaded = base;
    const int* counts = loaded.definition.definition;
    BS_DRAG_surface_s preview = dragface::preview_of(found->face, loaded.preview, 4 * counts[0], 2 * counts[1]);

    const DragState& s = current();
    BS_DRAG_client_s client{};
    client.edited = found->face;
    client.second_option = 2;  // the drag's mode
    client.initial_option = s.match;
    client.client_int1 = s.flow[0];
    client.client_reserved1[0] = real_count(*p);
    client.client_int2 = s.flow[1];
    client.client_reserved2[0] = int_count(*p);
    client.definition = &loaded.definition;
    client.values[0] = s.shape[0];
    client.values[1] = s.shape[1];
    BS_DRAG_animate_s animate{&client, &preview, SECSRF_drag_init_CB_t, SECSRF_drag_cverts_CB_t};
    double shape[kShapeValues];
    std::copy_n(s.shape, kShapeValues, shape);
    const int response = BS_DRAG2_event_loop(&animate, shape, update_deferred);
    if (response == kCancel || response == kBack) return response;
    std::copy_n(shape, kShapeValues, current().shape);
    return accept(frec, *p, update_deferred, response);
}
