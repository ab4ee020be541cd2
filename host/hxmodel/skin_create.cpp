// Skin creation from the menus: bounded planes are one-face sheets of the
// work part under a skin feature of type 5; other types are recorded.
#include "hxmodel/skin_create.h"

#include <algorithm>

#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr int bounded_plane = 5;
constexpr int swept = 1;

struct CreatedFeature {
    tag_t feature = NULL_TAG;
};

// Holds a tag rather than a record pointer; the record is looked up again at each query.
CreatedFeature& created_last() {
    static CreatedFeature c;
    return c;
}

const hx::StateRegistrar reset_created{"skin creation", [] { created_last() = CreatedFeature{}; }};

// A profile counts only when at least one string holds an entity: {{}, {}} is refused like a null
// profile, while {{}, {a}} passes.
bool has_strings(const CMP_profile_s* profile) {
    if (profile == nullptr) return false;
    const auto strings = hx::profile::strings_of(profile);
    return std::any_of(strings.begin(), strings.end(), [](const auto& s) { return !s.empty(); });
}

// Keeps the result and *error the same on every return path, and lets callers pass a null error.
int answer(int* error, int code) {
    if (error) *error = code;
    return code;
}

}  // namespace

int SKIN_ask_bplane_condition(FEATURE_RECORD_p_t frec, const CMP_profile_s* profile, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, profile, error);
    if (call.programmed()) return answer(error, call.result<int>());
    return answer(error, has_strings(profile) ? 0 : SKIN_ERR_BPLANE_NO_BOUNDARY);
}

int SKIN_ui_create(int type, int option, char* const texts[3], int parameters[SKIN_PARAMETER_COUNT],
                   char* const parameter_texts[SKIN_PARAMETER_TEXT_COUNT], CMP_profile_s* p0, CMP_profile_s* p1,
                   CMP_profile_s* p2, CMP_profile_s* p3, CMP_profile_s* p4, Norvik::MODL_law* laws[2], int version,
                   int flag, int* created, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, option, texts, parameters, parameter_texts, p0, p1, p2, p3, p4,
                      laws, version, flag, created, error);
    if (created) *created = 0;
    if (call.programmed()) return answer(error, call.result<int>());
    // Other types succeed without making anything, so a caller has to read *created, not the
    // result, to know whether a feature exists.
    if (type != bounded_plane && type != swept) return answer(error, 0);
    const int refusal = type == swept ? SKIN_ERR_SWEPT_NO_STRINGS : SKIN_ERR_BPLANE_NO_BOUNDARY;
    // The strings are checked before anything is made in the part, so a refusal here leaves no
    // sheet behind. A swept skin needs both sections (p0) and guides (p1); a bounded plane needs
    // p0 only.
    if (!has_strings(p0) || (type == swept && !has_strings(p1))) return answer(error, refusal);
    const tag_t part = CONTEXT_ask_work_part();
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    const Norvik::OM::ClassId& parms_class = type == swept ? Norvik::FF_SWEPT_PARMS_c : Norvik::SKIN_PARMS_c;
    // The sheet comes first because the feature is created with it as its body; a null sheet skips
    // the feature and falls into the refusal below.
    const tag_t feature = sheet == NULL_TAG ? NULL_TAG
                                            : hx::feature::create_feature(
                                                  part, {parms_class, type == swept ? "SWEPT" : "BOUNDED_PLANE", {sheet}});
    // A failed creation reports the same code as missing strings, so the code alone does not tell
    // the two apart.
    if (feature == NULL_TAG) return answer(error, refusal);
    // The type word has to be written here, as skin_edit.cpp and the plane tolerance check choose
    // their behaviour by parms->type. The parameter words are stored for a swept skin only, and
    // the array must then hold SKIN_PARAMETER_COUNT ints.
    if (Norvik::SKIN_PARMS* parms = hx::skin::parms_of(feature)) {
        OM_set_int(parms, Norvik::SKIN_PARMS::typeAttId, type);
        if (type == swept && parameters != nullptr)
            OM_set_ints(parms, Norvik::SKIN_PARMS::paramsAttId, SKIN_PARAMETER_COUNT, parameters);
    }
    // Noted only once the feature exists and its words are written.
    created_last().feature = feature;
    if (created) *created = 1;
    return answer(error, 0);
}

void SKIN_display_body_type() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

FEATURE_RECORD_p_t CM_GBL_ask_created_frec() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return nullptr;
    return hx::feature::record(created_last().feature);
}

namespace hx::skin {
// Overwrites the same note as SKIN_ui_create, so the later of the two decides what is answered.
void note_created_frec(tag_t feature) { created_last().feature = feature; }
}  // namespace hx::skin

void SKIN_undo_post_cb(void* call_data, void* client_data) { hx::recorded<void>(HX_CALL_SITE(__func__), call_data, client_data); }
