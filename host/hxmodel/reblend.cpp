// Blend identification by the kernel (chains a test or session declares)
// and the reblend features, whose data the stand-in keeps beside them.
#include "hxmodel/reblend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmath/math_records.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// A run of blend faces sharing one radius.
struct Chain {
    std::vector<tag_t> faces;  // host faces, in chain order
    double radius = 0;         // kernel units
};

struct BlendState {
    std::vector<Chain> chains;
    // Holds an index into chains, which stays right because chains are only appended or cleared
    // together with this map.
    std::map<tag_t, std::size_t> chain_of;  // host face -> chain
};

BlendState& blends() {
    static BlendState s;
    return s;
}

hx::model::LoggedTable<hx::reblend::Stored>& features() {
    static hx::model::LoggedTable<hx::reblend::Stored> table;
    return table;
}

// Declared chains and kept feature data are dropped together on a reset.
const hx::StateRegistrar reset_reblend{"reblend features", [] {
                                           blends() = BlendState{};
                                           features().clear();
                                       }};

using hx::entity::is_face;

// The kernel result of one blend: its kernel faces.
JQ_FACE_blend_t blend_of(const std::vector<tag_t>& faces, double radius) {
    JQ_FACE_blend_t b{0, nullptr, radius};
    b.faces = static_cast<tag_t*>(SM_alloc(faces.size() * sizeof(tag_t)));
    if (b.faces == nullptr) return b;
    // n_faces starts at 0 and doubles as the write position, so it ends equal to the faces
    // written. If the allocation fails the blend keeps a null array and 0 faces.
    for (tag_t f : faces) b.faces[b.n_faces++] = hx::entity::find(f)->kernel;
    return b;
}

// Must pass before stored_of or REBLEND_create touches the record: both follow its pointers and
// counts without testing them.
int check(const REBLEND_ui_data_s& d) {
    if (d.n_entries <= 0 || d.entries == nullptr) return REBLEND_ERR_NO_FACES;
    for (int i = 0; i < d.n_entries; ++i) {
        const REBLEND_entry_s& e = d.entries[i];
        if (e.n_faces <= 0 || e.faces == nullptr) return REBLEND_ERR_NO_FACES;
        for (int k = 0; k < e.n_faces; ++k)
            if (!is_face(e.faces[k])) return REBLEND_ERR_NO_FACES;
    }
    double radius = 0;
    // The text must end within its buffer before it is read as a string; a full buffer without a
    // terminator is refused first. A radius of 0 passes, a negative one does not.
    if (::strnlen(d.radius, REBLEND_TEXT_SIZE) == REBLEND_TEXT_SIZE ||
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d.radius, &radius) != 0 || radius < 0)
        return REBLEND_ERR_BAD_RADIUS;
    return 0;
}

// Copies the faces and the text, so the stored data does not depend on the caller's record, which
// may be cleaned afterwards.
hx::reblend::Stored stored_of(const REBLEND_ui_data_s& d) {
    hx::reblend::Stored s;
    s.radius = d.radius;
    for (int i = 0; i < d.n_entries; ++i)
        s.entries.push_back({d.entries[i].is_chain != 0,
                             std::vector<tag_t>(d.entries[i].faces, d.entries[i].faces + d.entries[i].n_faces)});
    return s;
}

}  // namespace

int JQ_FACE_identify_blends(tag_t face, int scope, const JQ_FACE_identify_blends_o_t* options,
                            JQ_FACE_identify_blends_r_t* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, scope, options ? options->version : -1, options ? options->blend_type : -1,
                      options ? options->result_form : -1, result);
    // Emptied before a programmed answer can return, so the result can be handed to the free
    // function on every path.
    if (result) *result = JQ_FACE_identify_blends_r_t{0, nullptr};
    if (call.programmed()) return call.result<int>();
    if (result == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // The caller passes a kernel face, while chains are declared by host face, so it is translated
    // first.
    const tag_t host = hx::entity::host_of_kernel(face);
    if (!is_face(host)) return JQ_ERR_NOT_AN_ENTITY;
    const auto at = blends().chain_of.find(host);
    // A face in no chain is not an error: the answer is 0 with no blends.
    if (at == blends().chain_of.end()) return 0;
    const Chain& chain = blends().chains[at->second];
    result->blends = static_cast<JQ_FACE_blend_t*>(SM_alloc(sizeof(JQ_FACE_blend_t)));
    if (result->blends == nullptr) return 0;
    // For a chain of three faces the chain scope gives all three, and any other scope only the
    // face asked about; the radius is the chain's either way.
    result->blends[0] = blend_of(scope == JQ_BLEND_SCOPE_CHAIN ? chain.faces : std::vector<tag_t>{host}, chain.radius);
    result->n_blends = 1;
    return 0;
}

void JQ_FACE_identify_blends_r_f(JQ_FACE_identify_blends_r_t* result) {
    if (result == nullptr) return;
    // The face arrays go first, as their pointers live in the block freed next.
    for (int i = 0; i < result->n_blends && result->blends; ++i) SM_free(result->blends[i].faces);
    SM_free(result->blends);
    *result = JQ_FACE_identify_blends_r_t{0, nullptr};
}

void REBLEND_init_ui_data(REBLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // All zeros is the empty record: no entries, null arrays and an empty radius text.
    if (data) std::memset(static_cast<void*>(data), 0, sizeof *data);
}

// Cleaning a record only gives its arrays back: the host does not fail it.
const hx::GivesBack REBLEND_clean_ui_data_gives_back{"REBLEND_clean_ui_data"};

void REBLEND_clean_ui_data(REBLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    for (int i = 0; i < data->n_entries && data->entries; ++i) SM_free(data->entries[i].faces);
    SM_free(data->entries);
    // Zeroed after freeing, so a second clean finds no entries and no stale pointers.
    std::memset(static_cast<void*>(data), 0, sizeof *data);
}

void REBLEND_create(REBLEND_ui_data_s* data, tag_t* feature, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature, status);
    if (feature) *feature = NULL_TAG;
    // A programmed code replaces the check, and even a programmed 0 makes no feature, so *feature
    // then stays null.
    int code = call.programmed() ? call.result<int>() : (data ? check(*data) : REBLEND_ERR_NO_FACES);
    if (code == 0 && !call.programmed()) {
        // The body comes from the first face of the first entry, which check has shown to exist.
        const tag_t body = ES_solid_ask_parent_body(data->entries[0].faces[0]);
        const tag_t made =
            hx::feature::create_feature(CONTEXT_ask_work_part(), {Norvik::DFO_REBLEND_PARMSClassId, "Reblend", {body}});
        if (made == NULL_TAG) {
            code = REBLEND_ERR_NO_FACES;
        } else {
            // Stored only once the feature exists, as its tag is the key.
            features().put(made, stored_of(*data), "reblend feature");
            if (feature) *feature = made;
        }
    }
    if (status) *status = code;
}

void REBLEND_edit(REBLEND_ui_data_s* data, Norvik::FEATURE_RECORD* feature, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature, status);
    int code = 0;
    if (call.programmed())
        code = call.result<int>();
    else if (data == nullptr || hx::feature::live(feature) == nullptr || !features().has(feature->Tag()))
        code = REBLEND_ERR_BAD_FEATURE;
    else if ((code = check(*data)) == 0)
        features().put(feature->Tag(), stored_of(*data), "reblend feature");
    if (status) *status = code;
}

int REBLEND_ask_blend_face_data(Norvik::FEATURE_RECORD* feature, REBLEND_ui_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || hx::feature::live(feature) == nullptr) return REBLEND_ERR_BAD_FEATURE;
    const hx::reblend::Stored* s = features().find(feature->Tag());
    if (s == nullptr) return REBLEND_ERR_BAD_FEATURE;
    const std::size_t n = s->entries.size();
    // Asks for at least one entry, so a feature with no entries still gets a block and null can
    // only mean a failed allocation.
    data->entries = static_cast<REBLEND_entry_s*>(SM_calloc(n > 0 ? n : 1, sizeof(REBLEND_entry_s)));
    if (data->entries == nullptr) return REBLEND_ERR_BAD_FEATURE;
    for (const auto& [is_chain, faces] : s->entries) {
        // Writes at n_entries and adds to n_faces, so the caller must pass a record already
        // emptied by REBLEND_init_ui_data or REBLEND_clean_ui_data.
        REBLEND_entry_s& e = data->entries[data->n_entries];
        e.is_chain = is_chain ? 1 : 0;
        // The extra slot keeps an empty face list from asking for zero bytes, so null again means
        // failure.
        e.faces = static_cast<tag_t*>(SM_alloc((faces.size() + 1) * sizeof(tag_t)));
        if (e.faces == nullptr) {
            // n_entries counts only finished entries, so the clean frees exactly the face arrays
            // handed out so far.
            REBLEND_clean_ui_data(data);
            return REBLEND_ERR_BAD_FEATURE;
        }
        std::copy(faces.begin(), faces.end(), e.faces);
        e.n_faces = static_cast<int>(faces.size());
        data->n_faces += e.n_faces;
        ++data->n_entries;
    }
    // Cuts a text that is too long and still ends it, so the field stays a valid string.
    std::snprintf(data->radius, REBLEND_TEXT_SIZE, "%s", s->radius.c_str());
    return 0;
}

namespace hx::reblend {
bool set_chain(const std::vector<tag_t>& faces, double radius) {
    // Emptiness is tested on its own because all_of is true for an empty list.
    if (faces.empty() || !std::all_of(faces.begin(), faces.end(), is_face)) return false;
    BlendState& s = blends();
    // Converted once here, so lookups return kernel units: with a factor of 0.001, a radius of 5
    // is kept as 0.005.
    s.chains.push_back({faces, radius * qxsfac.part_to_kernel});
    for (tag_t f : faces) {
        // The index is that of the chain just added. A face declared again moves to the newer
        // chain.
        s.chain_of[f] = s.chains.size() - 1;
        hx::topology::set_face_blend(f, true);
    }
    return true;
}

const Stored* stored(tag_t feature) { return features().find(feature); }

// The data is stored without the checks REBLEND_create makes, so its faces and radius text are the
// caller's responsibility.
bool set_feature(tag_t feature, const Stored& data) {
    if (!OM_check_ptr_class(hx::feature::parms_of(feature), Norvik::DFO_REBLEND_PARMSClassId)) return false;
    features().put(feature, data, "reblend feature");
    return true;
}
}  // namespace hx::reblend
