// The face blend feature's stand-in: its parameters class, what a feature
// holds (undoably), the UI data record and the wall-object queries.
#include "hxmodel/blef.h"

#include <map>
#include <new>
#include <optional>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"
#include "hxundo/undo_log.h"

namespace Norvik {

OM::ClassId BLEF_attach_parmsClassId = 0;

OM::Object* BLEF_attach_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEF_attach_parms(memoryType, context) : nullptr;
}

int UICOMP_face_blend::AskSubComponents(int count, UIFW_Component** blocks) {
    int filled = 0;
    for (; blocks != nullptr && filled < count && filled < 4; ++filled) blocks[filled] = &blocks_[filled];
    return filled;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow blef_rows[] = {
    {"Norvik::BLEF_attach_parms", &Norvik::BLEF_attach_parmsClassId, nullptr,
     {&Norvik::BLEF_attach_parms::CreateCallback, &Norvik::BLEF_attach_parms::Size}},
};
const hx::feature::ParmsClassTable blef_classes{blef_rows};

constexpr int kSolidEntity = 70, kBodySubtype = 0, kFaceSubtype = 2;

struct BlefState {
    std::map<tag_t, hx::blef::Stored> stored;
    std::map<tag_t, int> classification;
    std::map<tag_t, bool> previews;
};

BlefState& state() {
    static BlefState s;
    return s;
}

const hx::StateRegistrar reset_blef{"face blends", [] { state() = BlefState{}; }};

const hx::BalanceRegistrar balance_previews{{
    "face blend previews",
    [] {
        std::vector<std::string> problems;
        for (const auto& [face, unused] : state().previews)
            problems.push_back("preview face blend face " + std::to_string(face) + " was not deleted");
        return problems;
    },
    {},
}};

const hx::blef::Stored* stored_of(Norvik::FEATURE_RECORD* frec) {
    return frec != nullptr ? hx::blef::find(frec->Tag()) : nullptr;
}

// A host block holding the tags; null for none.
tag_t* copy_tags(const std::vector<tag_t>& tags, int* count) {
    *count = 0;
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(static_cast<int>(tags.size() * sizeof(tag_t))));
    if (block == nullptr) return nullptr;
    for (std::size_t i = 0; i < tags.size(); ++i) block[i] = tags[i];
    *count = static_cast<int>(tags.size());
    return block;
}

}  // namespace

void BLEF_init_ui_data(BLEF_ui_data_t* data) {
    hx::HostCall call(__func__, data);
    if (data != nullptr) *data = BLEF_ui_data_t{};
}

int BLEF_load_ui_data_from_parms(Norvik::BLEF_attach_parms* parms, char frec_flag, logical option1, logical option2,
                                 BLEF_ui_data_t* data) {
    hx::HostCall call(__func__, parms, static_cast<int>(frec_flag), option1, option2, data);
    if (call.programmed()) return call.result<int>();
    if (parms == nullptr || data == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    const hx::blef::Stored* s = nullptr;
    for (const auto& [feature, stored] : state().stored)
        if (hx::feature::parms_of(feature) == parms) s = hx::blef::find(feature);
    if (s == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    data->trim_option = s->trim_option;
    data->first_wall_faces = copy_tags(s->first_wall, &data->first_wall_count);
    data->second_wall_faces = copy_tags(s->second_wall, &data->second_wall_count);
    data->first_wall_collector = s->face_set_collectors[0];
    data->second_wall_collector = s->face_set_collectors[1];
    data->first_tangency_collector = s->tangency_collectors[0];
    data->second_tangency_collector = s->tangency_collectors[1];
    return 0;
}

int BLEF_ask_blend_type(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<int>();
    const hx::blef::Stored* s = stored_of(frec);
    return s ? s->blend_type : -1;
}

logical BLEF_classify_entity(Norvik::FEATURE_RECORD* frec, tag_t object, int* flags, tag_t* body) {
    hx::HostCall call(__func__, frec, object, flags, body);
    if (call.programmed()) return call.result<logical>();
    int bits = 0;
    if (auto it = state().classification.find(object); it != state().classification.end()) {
        bits = it->second;
    } else {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        if (type == kSolidEntity && subtype == kBodySubtype) bits = BLEF_CLASS_WHOLE_BODY;
        if (type == kSolidEntity && subtype == kFaceSubtype) bits = BLEF_CLASS_FACE;
    }
    if (bits == 0) return false;
    if (flags) *flags = bits;
    if (body) *body = ES_solid_ask_parent_body(object);
    return true;
}

logical BLEF__is_face_editable(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    const hx::blef::Stored* s = stored_of(frec);
    return s != nullptr && s->faces_editable;
}

int BLEF_delete_back_links(Norvik::FEATURE_RECORD* frec, logical option, int mode) {
    return hx::recorded<int>(__func__, frec, option, mode);
}

int BLEF_delete_preview_blend(int count, tag_t* faces) {
    hx::HostCall call(__func__, count, faces);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; faces != nullptr && i < count; ++i) state().previews.erase(faces[i]);
    return 0;
}

logical FACEBLEND_invoke_new_UI(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    const hx::blef::Stored* s = stored_of(frec);
    return s != nullptr && s->new_ui;
}

namespace hx::blef {

namespace {
// The parameters object carries the collectors, as the host's does.
void put(tag_t feature, const Stored& stored) {
    state().stored[feature] = stored;
    auto* parms = static_cast<Norvik::BLEF_attach_parms*>(hx::feature::parms_of(feature));
    if (parms == nullptr) return;
    parms->trim_option = stored.trim_option;
    for (int i = 0; i < 2; ++i) {
        parms->face_set_collectors[i] = stored.face_set_collectors[i];
        parms->tangency_collectors[i] = stored.tangency_collectors[i];
    }
}
}  // namespace

bool set(tag_t feature, Stored stored) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    if (parms == nullptr || parms->ClassId() != Norvik::BLEF_attach_parmsClassId) return false;
    auto& all = state().stored;
    std::optional<Stored> before;
    if (auto it = all.find(feature); it != all.end()) before = it->second;
    put(feature, stored);
    if (hx::undo::restoring()) return true;
    hx::undo::log_change("face blend parameters", [feature, before] {
        if (before)
            put(feature, *before);
        else
            state().stored.erase(feature);
    });
    return true;
}

const Stored* find(tag_t feature) {
    if (FREC_ask_frec_of_tag(feature) == nullptr) return nullptr;
    auto it = state().stored.find(feature);
    return it == state().stored.end() ? nullptr : &it->second;
}

void set_classification(tag_t object, int flags) { state().classification[object] = flags; }

tag_t make_preview_face() {
    const tag_t face = hx::model::new_tag();
    state().previews[face] = true;
    return face;
}

std::vector<tag_t> live_previews() {
    std::vector<tag_t> out;
    for (const auto& [face, unused] : state().previews) out.push_back(face);
    return out;
}

}  // namespace hx::blef
