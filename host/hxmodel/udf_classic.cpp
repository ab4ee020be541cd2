// The classic definition of a user-defined feature and the prompts of
// placed ones, as the stand-in keeps them: one process-wide classic
// definition (the host makes one at a time) and the prompt lists that tests
// give placed features.
#include "hxmodel/udf_classic.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One placed feature's record: the definition name and its (prompt, variable) pairs, where a
// pair's position in the vector is the node index that get_prompt_name and CM_delete_node take.
struct InstancePrompts {
    std::string name;
    std::vector<std::pair<std::string, std::string>> prompts;
};

// Everything this code remembers between calls. The definition is a single shared one, while
// instances are keyed by feature tag, so a lookup depends on the record's tag and not on its
// pointer.
struct ClassicState {
    hx::udf::ClassicDefinition definition;
    int check = UDF_DEF_VALID;
    std::map<tag_t, InstancePrompts> instances;
};

// The function-local static is built on first use, so the registrar below and static initialisers
// elsewhere can reach it whatever their order.
ClassicState& state() {
    static ClassicState s;
    return s;
}

// The callback replaces the whole state, which drops the instance records and puts the check back
// to UDF_DEF_VALID, then restores the empty parameter slots.
const hx::StateRegistrar reset_classic{"classic user-defined feature definition", [] {
    state() = ClassicState{};
    state().definition.parameters.resize(UDF_IP_COUNT);
}};

// A freshly built state has no slots, so code that indexes or walks them comes through here to be
// sure of exactly UDF_IP_COUNT entries.
std::vector<std::pair<std::string, std::string>>& slots() {
    auto& p = state().definition.parameters;
    if (p.size() != UDF_IP_COUNT) p.resize(UDF_IP_COUNT);
    return p;
}

// Cuts text to fit a UDF_PROMPT_SIZE buffer: of 200 characters, 132 are copied and the terminator
// goes to out[132]. Shorter text leaves the rest of the buffer untouched.
void copy_out(const std::string& text, char* out) {
    if (out == nullptr) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(UDF_PROMPT_SIZE - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The pointer leads into the map itself, so it holds only until that entry is removed or the state
// is reset.
const InstancePrompts* instance(FEATURE_RECORD_p_t udf) {
    if (udf == nullptr) return nullptr;
    auto it = state().instances.find(udf->Tag());
    return it == state().instances.end() ? nullptr : &it->second;
}

}  // namespace

int valid_udf_uf() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return state().check;
}

int mv_udf_temp_object_to_work_data(tag_t feature_part) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature_part);
}

int UDF_set_tool_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    state().definition.tool_face = face;
    return 0;
}

int save_att_method_uf(int sign) {
    hx::HostCall call(HX_CALL_SITE(__func__), sign);
    if (call.programmed()) return call.result<int>();
    state().definition.sign = sign;
    return 0;
}

int init_ips_uf() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int UDF__get_ips(char** prompts, char** names) {
    hx::HostCall call(HX_CALL_SITE(__func__), prompts, names);
    if (call.programmed()) return call.result<int>();
    if (prompts == nullptr || names == nullptr) return 1;
    const auto& s = slots();
    for (int i = 0; i < UDF_IP_COUNT; ++i) {
        // The variable name alone decides whether a slot is filled; an empty prompt beside a name
        // still comes out as an empty string, not null.
        const bool filled = !s[i].second.empty();
        prompts[i] = filled ? SM_string_copy(s[i].first.c_str()) : nullptr;
        names[i] = filled ? SM_string_copy(s[i].second.c_str()) : nullptr;
    }
    return 0;
}

int UDF__set_ips(char* const* prompts, char* const* names) {
    hx::HostCall call(HX_CALL_SITE(__func__), prompts, names);
    if (call.programmed()) return call.result<int>();
    if (prompts == nullptr || names == nullptr) return 1;
    auto& s = slots();
    // Every slot is overwritten, so earlier parameters do not linger. Null entries become empty
    // strings because a std::string cannot be built from null.
    for (int i = 0; i < UDF_IP_COUNT; ++i)
        s[i] = {prompts[i] ? prompts[i] : "", names[i] ? names[i] : ""};
    return 0;
}

int UDF_shuffle_down() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    auto& s = slots();
    // The stable form keeps the filled slots in their relative order: a, empty, b becomes a, b,
    // empty. The slot count does not change.
    std::stable_partition(s.begin(), s.end(), [](const auto& slot) { return !slot.second.empty(); });
    return 0;
}

logical UDF__var_ok(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<logical>();
    return name != nullptr && EXP_ask_exp_of_var(CONTEXT_ask_work_part(), name) != NULL_TAG;
}

char* UDF__fr_to_c_string(const char* text, int length) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, length);
    // strnlen stops at the terminator or at `length`, so the text need not be terminated. A
    // negative length is raised to 0 first, as it would otherwise convert to a huge size.
    std::string s = text ? std::string(text, strnlen(text, length > 0 ? length : 0)) : std::string();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return SM_string_copy(s.c_str());
}

int bui_Udf_Def_Save() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

int bui_Export_UserFeature_uf(UDF_def_save_t save) {
    hx::HostCall call(HX_CALL_SITE(__func__), save != nullptr);
    if (call.programmed()) return call.result<int>();
    if (save == nullptr) return UDF_ERR_NOT_FILED;
    // The save routine runs first; if it fails, neither the filed count nor the event records a
    // filing.
    if (int code = save(); code != 0) return code;
    auto& d = state().definition;
    std::vector<std::string> fields;
    // Filled slots are written variable first: prompt "Width" with variable "w" gives "w=Width".
    // The sign and tool-face fields always follow them.
    for (const auto& slot : slots())
        if (!slot.second.empty()) fields.push_back(slot.second + "=" + slot.first);
    fields.push_back("sign " + std::to_string(d.sign));
    fields.push_back(d.tool_face != NULL_TAG ? "tool-face" : "no-tool-face");
    ++d.filed;
    hx::journal().add_event("udf.filed", fields);
    return 0;
}

int UDF_load_cmsg_fname(FEATURE_RECORD_p_t udf, C_MSG_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, record);
    if (call.programmed()) return call.result<int>();
    const InstancePrompts* p = instance(udf);
    if (record == nullptr || p == nullptr) return 1;
    *record = C_MSG_title(p->name.c_str());
    return 0;
}

int UDF_ask_udf_name_of_udf(FEATURE_RECORD_p_t udf, char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, name);
    const InstancePrompts* p = instance(udf);
    copy_out(p ? p->name : std::string(), name);
    return p ? 0 : 1;
}

int UDF_ask_prompt_count(FEATURE_RECORD_p_t udf) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf);
    if (call.programmed()) return call.result<int>();
    const InstancePrompts* p = instance(udf);
    // 0 stands for an unknown feature as well as for an empty list.
    return p ? static_cast<int>(p->prompts.size()) : 0;
}

int get_prompt_name(FEATURE_RECORD_p_t udf, int index, char* prompt, char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, index, prompt, name);
    const InstancePrompts* p = instance(udf);
    // Testing p first keeps the size check and the reads below from touching a null record;
    // outside the list both buffers receive an empty string.
    const bool inside = p && index >= 0 && index < static_cast<int>(p->prompts.size());
    copy_out(inside ? p->prompts[index].first : std::string(), prompt);
    copy_out(inside ? p->prompts[index].second : std::string(), name);
    return inside ? 0 : 1;
}

int CM_delete_node(FEATURE_RECORD_p_t udf, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf, index);
    if (call.programmed()) return call.result<int>();
    // A null feature is mapped to end(), so it shares the not-found answer below.
    auto it = udf ? state().instances.find(udf->Tag()) : state().instances.end();
    if (it == state().instances.end() || index < 0 || index >= static_cast<int>(it->second.prompts.size())) return 1;
    // Later nodes move down by one: removing node 1 of a, b, c leaves c at index 1. A caller
    // removing several should work from the highest index down.
    it->second.prompts.erase(it->second.prompts.begin() + index);
    return 0;
}

namespace hx::udf {
const ClassicDefinition& classic_definition() {
    // Called only for its effect of bringing the list to full size before the definition is handed
    // out.
    slots();
    return state().definition;
}
void set_definition_check(int answer) { state().check = answer; }
// Replaces the tag's whole earlier record, including any effect of CM_delete_node on it.
void set_instance_prompts(tag_t udf, const std::string& name,
                          std::vector<std::pair<std::string, std::string>> prompts) {
    state().instances[udf] = InstancePrompts{name, std::move(prompts)};
}
}  // namespace hx::udf
