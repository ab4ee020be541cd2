// The stand-in's kernel assemblies and identifiers.
#include "hxentity/kernel_assembly.h"

#include <algorithm>
#include <map>
#include <string>

#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct Instance {
    tag_t tag = NULL_TAG;
    tag_t body = NULL_TAG;  // kernel tag
};

struct Assembly {
    int type = 0;
    std::vector<Instance> instances;
};

// Identifiers are keyed by kernel tag and kept apart from the assemblies, so deleting an assembly
// leaves a number given to it in place until the reset. The baseline is a count of live
// assemblies, not a list of their tags.
struct Assemblies {
    std::map<tag_t, Assembly> live;
    std::map<tag_t, int> identifiers;
    std::size_t baseline = 0;
};

Assemblies& assemblies() {
    static Assemblies a;
    return a;
}

const hx::StateRegistrar reset_assemblies{"kernel assemblies", [] { assemblies() = Assemblies{}; }};

const hx::BalanceRegistrar assemblies_balance{{
    "kernel assemblies",
    [] {
        std::vector<std::string> problems;
        const std::size_t held = assemblies().live.size();
        // The comparison also guards the unsigned subtraction below: with a baseline of 3 and 2
        // held, the difference would wrap to a huge number.
        if (held > assemblies().baseline)
            problems.push_back(std::to_string(held - assemblies().baseline) + " kernel assembly(ies) not deleted");
        return problems;
    },
    [] { assemblies().baseline = assemblies().live.size(); },
}};

// The kernel tag of a kernel or host body, NULL_TAG for neither.
tag_t kernel_body(tag_t entity) {
    // The tag is tried as a host entity first and then as a kernel tag through its host, so both
    // spellings of one body end at the same kernel tag. Faces and edges are turned away by the
    // subtype test.
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr) e = hx::entity::find(hx::entity::host_of_kernel(entity));
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_BODY ? e->kernel : NULL_TAG;
}

// The kernel tag of a kernel or host topology entity, or an assembly's or
// instance's own tag; NULL_TAG for none.
tag_t kernel_entity(tag_t entity) {
    if (entity == NULL_TAG) return NULL_TAG;
    // Assemblies and instances have no entry among the host entities, so their own tables are
    // searched before the entity lookup. Their tags serve as their kernel tags.
    if (assemblies().live.count(entity)) return entity;
    for (const auto& [tag, a] : assemblies().live)
        for (const Instance& i : a.instances)
            if (i.tag == entity) return entity;
    if (const hx::entity::Entity* e = hx::entity::find(entity)) return e->kernel;
    return hx::entity::host_of_kernel(entity) != NULL_TAG ? entity : NULL_TAG;
}

std::vector<tag_t> all_kernel_bodies() {
    std::vector<tag_t> bodies;
    for (tag_t part : hx::part::all_parts())
        for (tag_t body : hx::entity::bodies_of_part(part))
            if (const hx::entity::Entity* e = hx::entity::find(body)) bodies.push_back(e->kernel);
    return bodies;
}

}  // namespace

int KI_creass(int type, tag_t* assembly) {
    hx::HostCall call(HX_CALL_SITE(__func__), type, assembly);
    if (call.programmed()) return call.result<int>();
    // Refused before a tag is drawn, so a failed call adds no assembly that the balance check
    // would count.
    if (assembly == nullptr) return KI_ERR_NO_ENTITY;
    *assembly = hx::model::new_tag();
    assemblies().live[*assembly] = Assembly{type, {}};
    return 0;
}

int KI_creins(tag_t assembly, tag_t entity, tag_t transform, int type, tag_t* instance) {
    // Cleared ahead of the checks, so a refusal leaves NULL_TAG in it. A null out-value is
    // accepted here: the instance is still made, and its tag is simply not handed back.
    if (instance) *instance = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), assembly, entity, transform, type, instance);
    if (call.programmed()) return call.result<int>();
    auto it = assemblies().live.find(assembly);
    const tag_t body = kernel_body(entity);
    if (it == assemblies().live.end() || body == NULL_TAG) return KI_ERR_NO_ENTITY;
    // The instance stores the body's kernel tag even when a host body was passed, which is what
    // assembly_query compares with. The transform and the instance type go into the recorded call
    // and are not kept.
    const Instance made{hx::model::new_tag(), body};
    it->second.instances.push_back(made);
    if (instance) *instance = made.tag;
    return 0;
}

int KI_ouiden(tag_t entity, int* identifier) {
    if (identifier) *identifier = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), entity, identifier);
    if (call.programmed()) return call.result<int>();
    const tag_t kernel = kernel_entity(entity);
    if (kernel == NULL_TAG || identifier == nullptr) return KI_ERR_NO_ENTITY;
    // Without a number from set_identifier the kernel tag itself is the identifier: tag 57 answers
    // 57, and after set_identifier(57, 9) it answers 9.
    auto it = assemblies().identifiers.find(kernel);
    *identifier = it != assemblies().identifiers.end() ? it->second : static_cast<int>(kernel);
    return 0;
}

namespace hx::kernel {

// On false, items is left untouched, so the caller can go on to answer the query another way. On
// true it is replaced, and it may be empty: a body in no assembly is still a query of this kind.
bool assembly_query(tag_t entity, int kernel_class, std::vector<tag_t>* items) {
    if (entity == KI_SESSION_ENTITY && kernel_class == KI_CLASS_BODY) {
        *items = all_kernel_bodies();
        return true;
    }
    if (kernel_class != KI_CLASS_ASSEMBLY) return false;
    const tag_t body = kernel_body(entity);
    if (body == NULL_TAG) return false;
    items->clear();
    for (const auto& [tag, a] : assemblies().live)
        if (std::any_of(a.instances.begin(), a.instances.end(), [body](const Instance& i) { return i.body == body; }))
            items->push_back(tag);
    return true;
}

// The instances are stored inside the assembly's entry, so erasing that entry drops them as well.
bool delete_assembly(tag_t entity) { return assemblies().live.erase(entity) > 0; }

void set_identifier(tag_t entity, int identifier) {
    const tag_t kernel = kernel_entity(entity);
    // A host entity is filed under its kernel tag, the key KI_ouiden looks up. An entity that
    // resolves to no kernel tag is filed under the tag as given.
    assemblies().identifiers[kernel != NULL_TAG ? kernel : entity] = identifier;
}

}  // namespace hx::kernel
