/*
 * Hands each kernel session call, with its call site and arguments, to hx::recorded and returns
 * the int that comes back; nothing is computed here. The ArgText specialisation supplies the
 * journal text for the transmit options.
 */
#include "hxentity/kernel_session.h"

#include "standin/host_call.h"

// Options appear in the journal as their four values.
template <>
struct hx::ArgText<const JQ_PART_transmit_o_t*> {
    // Must stand ahead of JQ_PART_transmit, whose recorded call needs it. Values 1, 0, 0, 7 read
    // "{1, 0, 0, 7}".
    static std::string render(const JQ_PART_transmit_o_t* o) {
        if (o == nullptr) return "null";
        return "{" + std::to_string(o->format) + ", " + std::to_string(o->options) + ", " + std::to_string(o->reserved) +
               ", " + std::to_string(o->transmit_version) + "}";
    }
};

int JQ_SESSION_ask_kernel_version(int* major, int* minor, int* build) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), major, minor, build);
}
int JQ_BODY_create_solid_sphere(double radius, const double centre[3], const double axis[3], const double reference[3],
                                tag_t* body) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), radius, centre, axis, reference, body);
}
int JQ_PART_transmit(int count, const tag_t* parts, const char* file_name, const JQ_PART_transmit_o_t* options) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, parts, file_name, options);
}
int FRUST_set_header_write_state(logical write_header) { return hx::recorded<int>(HX_CALL_SITE(__func__), write_header); }
int k7077() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
