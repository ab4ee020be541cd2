// The part model as comparable text: what a command changed shows as the
// rows whose text differs between two digests. The fault sweep takes one
// where a failing command promised to roll back (hx::rollback).
#pragma once

#include <map>
#include <string>

namespace hx::model {

// One row per thing of the model, keyed by what names it to a designer:
//   "feature 12"        its record's and its parameters' attributes
//   "body 7"            sheet or solid, part, name, faces (kind, position) and edges
//   "entity 30"         any other entity: type, part, name, position
//   "expression p3"     part, formula, unit type and flags
//   "attribute 30 \"TITLE\""  a user attribute's text
// The text holds tags and values only, never an address, so two digests of
// the same model are equal. Taking one makes no host call and no allocation
// of the host allocator: a replay counts the same points with or without it.
using Digest = std::map<std::string, std::string>;

Digest digest_model();

// The digest as text, one "KEY: TEXT" line per row.
std::string digest_text(const Digest& digest);

// What differs, briefly: "feature 12 added, expression p3 changed, body 7
// deleted" (at most `listed` rows named, then how many more); empty when
// the digests are equal.
std::string describe_changes(const Digest& before, const Digest& after, std::size_t listed = 4);

}  // namespace hx::model
