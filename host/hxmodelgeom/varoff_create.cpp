/*
 * Makes a variable-offset feature in two phases: the face and every text are checked first without
 * changing anything, then the feature is constructed and its parameters receive one system
 * expression per text and a reference to the face. Every exit goes through one helper that returns
 * the code and mirrors it to *error. The default offset distance is separate file-level state,
 * changed by a setter and restored by a state reset.
 */
#include "hxmodelgeom/varoff_create.h"

#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
constexpr double kDefaultOffset = 5.0;
double default_offset = kDefaultOffset;
const hx::StateRegistrar reset_default_offset{"default offset", [] { default_offset = kDefaultOffset; }};
}  // namespace

const hx::ParameterNames create_names{"VAROFF_create_frec", {"face", "texts", "feature", "error"}};
int VAROFF_create_frec(tag_t face, const std::array<std::array<char, VAROFF_TEXT_SIZE>, VAROFF_N_EXPS>& texts,
                       tag_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, &texts, feature, error);
    auto answer = [&](int code) {
        if (error != nullptr) *error = code;
        return code;
    };
    if (feature != nullptr) *feature = NULL_TAG;
    if (call.programmed()) return answer(call.result<int>());
    const tag_t body = ES_solid_ask_parent_body(face);
    if (body == NULL_TAG) return answer(VAROFF_ERR_NOT_FACE);
    const tag_t part = CONTEXT_ask_work_part();
    for (const auto& text : texts) {
        double value = 0;
        // This loop has to finish before anything is constructed, so that a bad last text leaves
        // neither a feature nor expressions behind.
        if (EXP_ask_value_of_exp_str(part, text.data(), &value) != 0) return answer(VAROFF_ERR_BAD_TEXT);
    }
    tag_t made = NULL_TAG;
    if (const int code = hx::feature::construct(call, Norvik::VAROFF_feature_parmsClassId, "VAROFF", {body}, &made); code != 0)
        return answer(code);
    std::vector<tag_t> exps;
    for (const auto& text : texts) {
        tag_t exp = NULL_TAG;
        EXP_create_system_exp(part, text.data(), &exp);
        // The list keeps the order of the texts, so entry i belongs to text i.
        exps.push_back(exp);
    }
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(made);
    hx::varoff::set_exps(parms, exps);
    hx::varoff::set_face_fref(parms, FREF_ask_fref_of_face(face));
    // The tag is handed out only once the parameters are complete; on every failure *feature stays
    // NULL_TAG.
    if (feature != nullptr) *feature = made;
    return answer(0);
}

double MODL_ask_default_offset() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<double>(default_offset);
}

namespace hx::varoff {
void set_default_offset(double distance) { default_offset = distance; }
}  // namespace hx::varoff
