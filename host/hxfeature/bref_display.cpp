// Displayed bodies of temporary kernel bodies.
#include "hxentity/entity.h"
#include "hxfeature/bref_frecs.h"
#include "standin/host_call.h"

int BREF_create_display_qj_body(tag_t kernel_body, tag_t* body) {
    if (body) *body = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), kernel_body, body);
    if (call.programmed()) return call.result<int>();
    // The stand-in's kernel bodies are host bodies already: the display is
    // the host body of the kernel tag.
    const tag_t host = hx::entity::host_of_kernel(kernel_body);
    const hx::entity::Entity* e = hx::entity::find(host);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_BODY || body == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *body = host;
    return 0;
}
