// Components of assemblies, the work component and the assembly load
// settings of the stand-in.
#include "hxpartdoc/assembly.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxmodel/extract_link.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Everything this code keeps between calls sits in one struct, so the reset below restores all
// settings and drops the pending load failures with a single assignment. A new setting added here
// is reset without further work.
struct AssemblyState {
    std::map<tag_t, int> failing_loads;
    int failure_action = 0;
    int component_load_option = 0;
    int load_vesko_option = 0;
    int vesko_parent_option = 0;
    bool autoload_for_interpart_update = false;
    bool link_warnings = true;
};

AssemblyState& assembly_state() {
    static AssemblyState s;
    return s;
}

std::map<tag_t, int>& failing_loads() { return assembly_state().failing_loads; }

const hx::StateRegistrar reset_assembly{"assembly settings", [] { assembly_state() = AssemblyState{}; }};

// Reports a problem while the link warnings are off, so code that turns them off has to turn them
// on again before the balance is checked.
const hx::BalanceRegistrar link_warnings_balance{{
    "link update warnings",
    [] {
        std::vector<std::string> problems;
        if (!assembly_state().link_warnings) problems.push_back("inter-part link update warnings are left off");
        return problems;
    },
    {},
}};

// A 4x4 transform whose upper 3x3 block is a rotation and whose last row is 0 0 0 1.
bool rigid(const double m[16]) {
    // Checks the last row, elements 12 to 15, against 0 0 0 1. The translation in elements 3, 7
    // and 11 is not tested, because a rigid transform may move by any distance.
    if (std::fabs(m[12]) > 1e-9 || std::fabs(m[13]) > 1e-9 || std::fabs(m[14]) > 1e-9 || std::fabs(m[15] - 1) > 1e-9)
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Compares the rows pairwise: a row times itself must give 1 and times another row 0,
            // within 1e-9. A uniform scale of 2 gives 4 on the diagonal and is refused.
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += m[4 * i + k] * m[4 * j + k];
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
        }
    return true;
}

// Makes the name in upper case: "parts/wheel.v2.prt" becomes "wheel.v2.prt", then "wheel.v2", then
// "WHEEL.V2". The folder goes first, so that a dot in a folder name is not taken for the
// extension. A leading dot is kept, so ".prt" becomes ".PRT" and not an empty name.
std::string component_name_of(const char* file_name) {
    std::string name = file_name ? file_name : "";
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

namespace hx::part {
// Arms one failure for the occurrence, used up by the next unprogrammed attempt to make it the
// work component. Arming it again before then replaces the error count.
void fail_component_load(tag_t occurrence, int n_errors) { failing_loads()[occurrence] = n_errors; }
int failure_action() { return assembly_state().failure_action; }
void set_autoload_for_interpart_update(bool enabled) { assembly_state().autoload_for_interpart_update = enabled; }
}  // namespace hx::part

int ASSY_add_part_to_assembly(tag_t target_part, tag_t component_part, const char* reference_set,
                              const char* component_name, int layer, const double transform[16], int option,
                              tag_t* instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), target_part, component_part, reference_set, component_name, layer, transform, option,
                      instance);
    if (call.programmed()) return call.result<int>();
    // Cleared before the checks, so an early error leaves NULL_TAG and not an old value. A
    // programmed answer returns above this and leaves the caller's variable as it was.
    if (instance) *instance = NULL_TAG;
    const hx::part::PartRecord* child = hx::part::find_part(component_part);
    if (child == nullptr || hx::part::find_part(target_part) == nullptr) return PART_ERR_NO_PART;
    hx::part::Component c;
    if (transform != nullptr) {
        if (!rigid(transform)) return ASSY_ERR_BAD_TRANSFORM;
        // Copies the upper 3x3 block out of rows of four into rows of three: element 6 (row 1,
        // column 2) lands in rotation[5]. The translation comes from elements 3, 7 and 11. With a
        // null transform the component keeps its default placement.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) c.rotation[3 * i + j] = transform[4 * i + j];
            c.translation[i] = transform[4 * i + 3];
        }
    }
    // An empty name counts as none, and the name is then made from the child part's own name.
    c.name = component_name && component_name[0] ? component_name : component_name_of(child->name.c_str());
    c.reference_set = reference_set ? reference_set : "";
    // The layer and the option go no further than the recorded call; the component does not carry
    // them.
    return hx::part::add_component(target_part, component_part, c, instance);
}

int ASSY_remove_component(tag_t component) {
    hx::HostCall call(HX_CALL_SITE(__func__), component);
    if (call.programmed()) return call.result<int>();
    return hx::part::remove_component(component);
}

char* ASSY_generate_comp_name(const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name);
    if (file_name == nullptr) return nullptr;
    return SM_string_copy(component_name_of(file_name).c_str());
}

tag_t ASSY_get_occ_in_work_occ(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t work_occ = CONTEXT_ask_work_occ();
    // Without a work occurrence there is no context to translate into, so the object stands for
    // itself.
    if (work_occ == NULL_TAG) return object;
    // Tries the object as an entity of the work part first; only when that finds nothing is it
    // treated as a part occurrence.
    if (const tag_t entity = OCC_find_occurrence(work_occ, object); entity != NULL_TAG) return entity;
    const hx::part::Occurrence* o = hx::part::find_occurrence(object);
    const hx::part::Occurrence* w = hx::part::find_occurrence(work_occ);
    // The path below is meaningful only for an occurrence that lives in the very part the work
    // occurrence shows. For anything else the object comes back unchanged.
    if (o == nullptr || w == nullptr || o->parent != w->child) return object;
    // Takes the object's instance path within the work part's tree and walks the same path
    // starting at the work occurrence, which gives the matching occurrence in the displayed tree.
    const tag_t found = hx::part::follow_path(work_occ, hx::part::instance_path(object));
    return found == NULL_TAG ? object : found;
}

int ASSY_ask_failure_action() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return assembly_state().failure_action;
}
void ASSY_set_failure_action(int action) {
    hx::HostCall call(HX_CALL_SITE(__func__), action);
    // A programmed call is recorded but does not store the value, so the matching ask function
    // keeps its earlier answer. The other load setting functions below follow the same rule.
    if (!call.programmed()) assembly_state().failure_action = action;
}
int ASSY_ask_component_load_option() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return assembly_state().component_load_option;
}
void ASSY_set_component_load_option(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (!call.programmed()) assembly_state().component_load_option = option;
}
int ASSY_ask_load_vesko_option() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return assembly_state().load_vesko_option;
}
void ASSY_set_load_vesko_option(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (!call.programmed()) assembly_state().load_vesko_option = option;
}
int ASSY_ask_vesko_parent_option() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return assembly_state().vesko_parent_option;
}
void ASSY_set_vesko_parent_option(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (!call.programmed()) assembly_state().vesko_parent_option = option;
}

// Turning the warnings back on puts back the host's own setting: it does not fail.
const hx::GivesBack link_warnings_gives_back{"Norvik::Assy::Vesko::UpdateUtils::EnableUpdateLinkWarnings",
                                             [](const std::vector<std::string>& args) {
                                                 // The arguments arrive as text, so the flag is
                                                 // compared with "true"; a call that turns the
                                                 // warnings off does not match.
                                                 return !args.empty() && args[0] == "true";
                                             }};
bool Norvik::Assy::Vesko::UpdateUtils::EnableUpdateLinkWarnings(bool enable) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Assy::Vesko::UpdateUtils::EnableUpdateLinkWarnings"), enable);
    if (call.programmed()) return call.result<bool>();
    // Hands back the previous setting, so a caller can switch the warnings off and later restore
    // what it found, even when such calls are nested.
    const bool before = assembly_state().link_warnings;
    assembly_state().link_warnings = enable;
    return before;
}

logical ASSY_is_autoload_for_interpart_update_enabled() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return assembly_state().autoload_for_interpart_update;
}

tag_t XFORM_assy_context_ask_part_occ(tag_t work_occ, tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), work_occ, part);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t root = CONTEXT_ask_root_part();
    // Accepts only an occurrence placed directly in the root part, not one deeper in a
    // subassembly. If the part is placed there more than once, the first in the list is returned.
    // The work occurrence is recorded but not used in the search.
    for (const auto& o : hx::part::occurrences_of(part))
        if (o.parent == root) return o.tag;
    return NULL_TAG;
}

tag_t XFORM_assy_context_ask_occ(tag_t xform, tag_t work_occ, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), xform, work_occ, object);
    if (call.programmed()) return call.result<tag_t>();
    // No lookup is made through the transform: unless a test programs an occurrence, the answer is
    // none.
    return NULL_TAG;
}

tag_t ASSY_ask_parent_part_of_occ(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    if (call.programmed()) return call.result<tag_t>();
    const auto* o = hx::part::find_occurrence(occurrence);
    // An unknown occurrence has no parent to report and gives NULL_TAG.
    return o ? o->parent : NULL_TAG;
}

int JA_PART_set_work_component_with_options(tag_t occurrence, int load_option, int update_option,
                                            PART_load_status_t* status) {
    // Filled in before the programmed check, so a programmed answer also leaves a defined status
    // with null lists, not whatever the caller's memory held.
    if (status) *status = {false, 0, nullptr, nullptr};
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, load_option, update_option, status);
    if (call.programmed()) return call.result<int>();
    // An armed failure comes before all other handling, so it also works for NULL_TAG. After
    // fail_component_load(40, 3) the first call for 40 answers 1 with three errors and leaves the
    // work part alone; the next one goes through normally.
    if (auto it = failing_loads().find(occurrence); it != failing_loads().end()) {
        if (status) *status = {true, it->second, nullptr, nullptr};
        // Must follow the copy into the status, because erasing the entry invalidates `it`.
        failing_loads().erase(it);
        return 1;
    }
    if (occurrence == NULL_TAG) {
        // Going back to the displayed part sets the root part as work part and passes no
        // occurrence.
        hx::part::set_work_part(CONTEXT_ask_root_part());
        return 0;
    }
    const auto* o = hx::part::find_occurrence(occurrence);
    if (o == nullptr) {
        if (status) *status = {true, 1, nullptr, nullptr};
        return 1;
    }
    // Both are handed over: the part that becomes the work part and the occurrence through which
    // it is seen in the assembly. The load and update options are only recorded.
    hx::part::set_work_part(o->child, occurrence);
    return 0;
}

void ASSY_set_dic_ok(int state) { hx::recorded<void>(HX_CALL_SITE(__func__), state); }
