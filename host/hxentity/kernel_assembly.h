// Kernel assemblies: temporary groupings of kernel bodies that a developer
// listing names by the kernel's own identifiers. An assembly holds
// instances of bodies; KI_idcoen finds every body of the session (class
// KI_CLASS_BODY under KI_SESSION_ENTITY) and the assemblies holding a body
// (class KI_CLASS_ASSEMBLY of the body); KI_delent deletes an assembly with
// its instances. Each assembly made must be deleted (balance check
// "kernel assemblies").
#pragma once

#include <vector>

#include "hxcore/types.h"

inline constexpr int KI_CLASS_BODY = 5006;
inline constexpr int KI_CLASS_ASSEMBLY = 5007;
inline constexpr int KI_ASSEMBLY_TYPE_COLLECTION = 5051;
inline constexpr int KI_INSTANCE_TYPE_POSITIONED = 5071;
// The kernel's session: what every body lies under.
inline constexpr tag_t KI_SESSION_ENTITY = 1;
// An identifier asked of no kernel entity.
inline constexpr int KI_ERR_NO_ENTITY = 1071005;

// A new empty assembly of `type`. 0, or KI_ERR_NO_ENTITY for a null out-value.
int KI_creass(int type, tag_t* assembly);
// An instance of `entity` (a kernel or host body) in the assembly, placed by
// `transform` (NULL_TAG: none), of instance `type`. 0, or KI_ERR_NO_ENTITY
// for an unknown assembly or body (nothing made).
int KI_creins(tag_t assembly, tag_t entity, tag_t transform, int type, tag_t* instance);
// The kernel's identifier of an entity (a kernel tag, or a host body, face
// or edge by its kernel tag): the number a test gave it, else its kernel
// tag. 0, or KI_ERR_NO_ENTITY (identifier 0).
int KI_ouiden(tag_t entity, int* identifier);

namespace hx::kernel {
// The entities KI_idcoen finds in kernel assemblies: true when the query is
// one of theirs (`items` then filled).
bool assembly_query(tag_t entity, int kernel_class, std::vector<tag_t>* items);
// Deletes an assembly with its instances; false when `entity` is none.
bool delete_assembly(tag_t entity);
// The identifier KI_ouiden answers for a kernel or host entity (reset with the host).
void set_identifier(tag_t entity, int identifier);
}  // namespace hx::kernel
