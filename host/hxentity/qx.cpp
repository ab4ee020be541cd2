// The stand-in's kernel-extension services. The exporter writes a small text
// file of its own: the header line, "version <code>", then one line per body
// "body <tag> faces <n> edges <m>". The whole text is built first, so a bad
// body list writes nothing.
#include "hxentity/qx.h"
#include "hxentity/qx_body.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// A host tag, or the kernel tag of a body as features answer it.
const hx::entity::Entity* topology(tag_t tag, int subtype) {
    // The tag is tried as a host tag first and as a kernel tag only if no entity has it. A host
    // entity of the wrong type or subtype gives null and is not tried again as a kernel tag.
    const hx::entity::Entity* e = hx::entity::find(tag);
    if (e == nullptr) e = hx::entity::find(hx::entity::host_of_kernel(tag));
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype ? e : nullptr;
}

// Shared end of the four list queries. A null vector means the tag was not the expected entity:
// status 1, count 0, null list. An empty vector is a valid answer: status 0, count 0, null list.
// Either output may be null, and a non-null list is an SM_alloc block the caller must free.
int answer_list(const std::vector<tag_t>* related, int* count, tag_t** list) {
    int n = related ? static_cast<int>(related->size()) : 0;
    if (count) *count = n;
    // A caller that wants only the count gets it without an allocation.
    if (list == nullptr) return related ? 0 : 1;
    *list = nullptr;
    if (n > 0) {
        *list = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n)));
        if (*list == nullptr) {  // no memory: no list, and the count says so
            if (count) *count = 0;
            return 1;
        }
        for (int i = 0; i < n; ++i) (*list)[i] = (*related)[static_cast<std::size_t>(i)];
    }
    return related ? 0 : 1;
}

}  // namespace

// Returns nothing, so each failure is thrown as an exception with a QX_ERR code. The flags and
// options do not affect the text; the version is written as given.
void QX_export(const tag_t* bodies, int count, const char* file_name, int flags, int options, int version) {
    hx::HostCall call(HX_CALL_SITE(__func__), bodies, count, file_name, flags, options, version);
    if (call.programmed()) return;
    if (bodies == nullptr || count <= 0) throw Norvik::Error::Exception(QX_ERR_NO_BODIES, "no bodies to export");
    std::ostringstream text;
    text << hx::qx::transmit_header << "\nversion " << version << "\n";
    for (int i = 0; i < count; ++i) {
        const hx::entity::Entity* body = topology(bodies[i], ENTITY_SUBTYPE_BODY);
        if (body == nullptr)
            throw Norvik::Error::Exception(QX_ERR_NOT_A_BODY, "tag " + std::to_string(bodies[i]) + " is not a body");
        // Writes the found entity's own tag, which differs from the one passed in when the caller
        // gave a kernel tag. A body listed twice gets two lines.
        text << "body " << body->tag << " faces " << body->faces.size() << " edges " << body->edges.size() << "\n";
    }
    // A std::string must not be built from a null pointer, so a null name is taken as an empty
    // one.
    std::string name = file_name ? file_name : "";
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) throw Norvik::Error::Exception(QX_ERR_WRITE_FAILED, "cannot open \"" + name + "\" for writing");
    out << text.str();
    // Closing flushes the buffer, so a full disk may show only here; the stream is therefore
    // tested after it.
    out.close();
    if (!out) {
        std::error_code ec;
        // Takes away the partial file. The error_code overload does not throw on a failed removal,
        // so the write error below is still the one reported.
        std::filesystem::remove(name, ec);
        throw Norvik::Error::Exception(QX_ERR_WRITE_FAILED, "cannot write \"" + name + "\"");
    }
    // Reached only after a successful close, so the journal names no file whose writing failed.
    hx::journal().add_event("file.written", name);
}

int QX_body_ask_edges_sm(tag_t body, int* count, tag_t** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, count, list);
    if (call.programmed()) return call.result<int>();
    const auto* e = topology(body, ENTITY_SUBTYPE_BODY);
    return answer_list(e ? &e->edges : nullptr, count, list);
}

int QX_body_ask_faces_sm(tag_t body, int* count, tag_t** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, count, list);
    if (call.programmed()) return call.result<int>();
    const auto* e = topology(body, ENTITY_SUBTYPE_BODY);
    return answer_list(e ? &e->faces : nullptr, count, list);
}

// Gives -1 for a tag that is no face; a surface kind without a case of its own shares 23.
int qxpsus(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    const auto* e = topology(face, ENTITY_SUBTYPE_FACE);
    if (e == nullptr) return -1;
    switch (e->surface_kind) {
    case JQ_SURF_PLANE: return QX_SURFACE_PLANAR;
    case JQ_SURF_CYLINDER: return 16;
    case JQ_SURF_CONE: return 17;
    case JQ_SURF_SPHERE: return 18;
    case JQ_SURF_TORUS: return 19;
    default: return 23;
    }
}

tag_t QX_ask_tag_of_body(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<tag_t>();
    // The tag itself is tried first, then the host tag behind it, so a kernel tag comes back as
    // its host body. Unlike topology, this tries the second candidate even when the first is an
    // entity of another kind.
    for (tag_t candidate : {body, hx::entity::host_of_kernel(body)}) {
        const hx::entity::Entity* e = hx::entity::find(candidate);
        if (e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY) return candidate;
    }
    return NULL_TAG;
}

int QX_edge_ask_faces_sm(tag_t edge, int* count, tag_t** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, count, list);
    if (call.programmed()) return call.result<int>();
    const auto* e = topology(edge, ENTITY_SUBTYPE_EDGE);
    return answer_list(e ? &e->faces : nullptr, count, list);
}

int QX_face_ask_edges_sm(tag_t face, int* count, tag_t** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, list);
    if (call.programmed()) return call.result<int>();
    const auto* e = topology(face, ENTITY_SUBTYPE_FACE);
    return answer_list(e ? &e->edges : nullptr, count, list);
}

tag_t QX_edge_ask_body_sm(tag_t edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge);
    const auto* e = topology(edge, ENTITY_SUBTYPE_EDGE);
    return call.result<tag_t>(e ? e->body : NULL_TAG);
}


int qx_tag_to_eid_list(tag_t kernel_list, tag_t* eid_list) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_list, eid_list);
    if (call.programmed()) return call.result<int>();
    int count = 0;
    // Counted before the new list is created, so a bad input list returns its status with
    // *eid_list untouched.
    if (int status = KI_colist(kernel_list, &count); status != 0) return status;
    KI_crlist(KI_LIST_TYPE_ENTITIES, eid_list);
    // List positions start at 1, hence the inclusive upper bound.
    for (int i = 1; i <= count; ++i) {
        tag_t kernel = NULL_TAG;
        KI_gtinli(kernel_list, i, &kernel);
        // Kernel tags without a host entity are dropped, so positions need not match: three
        // entries whose second has no host give a list of two.
        if (tag_t host = hx::entity::host_of_kernel(kernel); host != NULL_TAG) KI_ptinli(*eid_list, host);
    }
    return 0;
}

int qx_proto_eid_to_tag_list(tag_t eid_list, tag_t* tag_list) {
    hx::HostCall call(HX_CALL_SITE(__func__), eid_list, tag_list);
    if (call.programmed()) return call.result<int>();
    if (tag_list == nullptr || hx::kernel::list_type(eid_list) == 0) return QX_ERR_NO_KERNEL_ENTITY;
    // All kernel tags are gathered before the output list exists, so one bad member fails the call
    // without leaving a list to delete.
    std::vector<tag_t> kernel_tags;
    for (tag_t eid : hx::kernel::list_words(eid_list)) {
        // An occurrence is replaced by its prototype, whose kernel tag is used. Two occurrences of
        // one prototype therefore put the same kernel tag in the list twice.
        const tag_t prototype = OCC_is_occurrence(eid) ? OCC_ask_prototype_of_occ(eid) : eid;
        const hx::entity::Entity* e = hx::entity::find(prototype);
        if (e == nullptr || e->kernel == NULL_TAG) return QX_ERR_NO_KERNEL_ENTITY;
        kernel_tags.push_back(e->kernel);
    }
    if (const int status = KI_crlist(KI_LIST_TYPE_TAGS, tag_list); status != 0) return status;
    // An empty input succeeds with an empty list.
    if (kernel_tags.empty()) return 0;
    int status = 0;
    try {
        status = KI_pttgli(*tag_list, 1, static_cast<int>(kernel_tags.size()), kernel_tags.data());
    } catch (...) {
        KI_delist(*tag_list);  // a list half filled is no answer
        *tag_list = NULL_TAG;
        throw;
    }
    // A returned error gets the same cleanup as an exception, so the caller never holds a list
    // from a failed fill.
    if (status != 0) {
        KI_delist(*tag_list);
        *tag_list = NULL_TAG;
    }
    return status;
}

int QX_create_curve_from_keldon(tag_t kernel_curve, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_curve, curve);
    if (call.programmed()) return call.result<int>();
    int cls = hx::kernel::geometry_class(kernel_curve);
    // Refuses a null output or any other class before the spline is created, so a failed call adds
    // nothing to the work part.
    if (curve == nullptr || (cls != JQ_CLASS_POLYLINE && cls != JQ_CLASS_BCURVE && cls != JQ_CLASS_SPCURVE))
        return JQ_ERR_NOT_AN_ENTITY;
    *curve = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    hx::kernel::keep(kernel_curve);
    return 0;
}

tag_t QX_ask_ptag_of_qj_eid(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<tag_t>();
    return ES_solid_ask_keldon_tag(body);
}
