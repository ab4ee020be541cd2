/*
 * Looks a part up by its tag, or by the part occurrence that shows it, and hands out its recorded
 * name whole, split at the last slash, or stripped of folder and extension. Results leave as
 * host-allocated copies, as text cut to fit 257-byte buffers, or in one case as a pointer into the
 * record itself. Except in that case, a programmed result ends the call before any lookup.
 */
#include "hxpartdoc/part_names.h"

#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part_tree.h"
#include <cstdio>
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int PART_ask_part_name(tag_t part, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    if (name == nullptr) return PART_ERR_NO_PART;
    *name = nullptr;
    if (record == nullptr) return PART_ERR_NO_PART;
    *name = SM_string_copy(record->name.c_str());
    return 0;
}
// The stand-in's display form is the file's base name without its folder
// and extension, whatever the code.
int PART_name_for_display(const char* name, int code, char** display) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, code, display);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr || display == nullptr) return 1;
    std::string shown = name;
    if (auto slash = shown.find_last_of('/'); slash != std::string::npos) shown.erase(0, slash + 1);
    // The folder must be gone first: in "jobs.v2/plate" the last dot belongs to the folder, and
    // cutting there would leave "jobs". A leading dot is kept, so ".prt" stays whole, and
    // "a.b.prt" becomes "a.b".
    if (auto dot = shown.find_last_of('.'); dot != std::string::npos && dot > 0) shown.erase(dot);
    *display = SM_string_copy(shown.c_str());
    return 0;
}
const char* PART_ask_filename_of_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    const hx::part::PartRecord* record = hx::part::find_part(part);
    // Points into the record's own string, so the caller must not free it.
    return record ? record->name.c_str() : "";
}

namespace {

std::string stripped_leaf(std::string name) {
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Writes at most 256 characters and the terminator, so `out` must have room for 257 bytes.
void copy_257(char* out, const std::string& text) { std::snprintf(out, 257, "%s", text.c_str()); }

}  // namespace

int PART_ask_name_of_occ_part(tag_t part_occurrence, int form, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence, form, name);
    // Cleared ahead of the programmed return, so that path does not leave the caller's old pointer
    // either.
    if (name) *name = nullptr;
    if (call.programmed()) return call.result<int>();
    const hx::part::Occurrence* o = hx::part::find_occurrence(part_occurrence);
    // A root occurrence has its own part as child, so it is answered like any other.
    const hx::part::PartRecord* p = o ? hx::part::find_part(o->child) : nullptr;
    if (p == nullptr || name == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    *name = SM_string_copy(form == 2 ? stripped_leaf(p->name).c_str() : p->name.c_str());
    return 0;
}

int PART_get_part_file_spec(tag_t part, char directory[257], char leaf[257]) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, directory, leaf);
    if (directory) directory[0] = '\0';
    if (leaf) leaf[0] = '\0';
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* p = hx::part::find_part(part);
    if (p == nullptr) return PART_ERR_NO_PART;
    // "asm/sub/bolt.prt" gives "asm/sub" and "bolt.prt": the leaf keeps its extension here.
    // Without a slash the whole name is the leaf and the folder stays empty. Either buffer may be
    // null.
    const std::size_t slash = p->name.find_last_of('/');
    if (directory && slash != std::string::npos) copy_257(directory, p->name.substr(0, slash));
    if (leaf) copy_257(leaf, slash == std::string::npos ? p->name : p->name.substr(slash + 1));
    return 0;
}

int PART_get_stripped_leaf(const char* file_name, char leaf[257]) {
    hx::HostCall call(HX_CALL_SITE(__func__), file_name, leaf);
    if (leaf) leaf[0] = '\0';
    if (call.programmed()) return call.result<int>();
    if (file_name == nullptr || leaf == nullptr) return 1;
    copy_257(leaf, stripped_leaf(file_name));
    return 0;
}
