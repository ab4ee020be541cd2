// The legacy line formatter (nledit, xledit).
#include "hxmessages/ledit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"

namespace {

// One parsed conversion. For "%.12s" the kind is s, the precision 12 and the length 5, counting
// the percent sign.
struct Conversion {
    char kind = 0;      // I F c C a s %
    int precision = -1;  // the N of %.N
    std::size_t length = 0;  // characters of the conversion in the format
};

// The conversion at text[at] (a '%'); false for one the formatter does not know.
bool parse(const char* text, std::size_t end, std::size_t at, Conversion* c) {
    std::size_t k = at + 1;
    if (k < end && text[k] == '.') {
        int n = 0, digits = 0;
        // At most four digits are read, so n cannot exceed 9999. A fifth digit is then taken as
        // the kind and refused.
        for (++k; k < end && text[k] >= '0' && text[k] <= '9' && digits < 4; ++k, ++digits) n = n * 10 + (text[k] - '0');
        if (digits == 0) return false;
        c->precision = n;
    }
    if (k >= end) return false;
    c->kind = text[k];
    c->length = k + 1 - at;
    // Precision decides which kinds are legal: F works with or without it, a and s require it, and
    // the others refuse it.
    if (c->precision < 0) return c->kind == 'I' || c->kind == 'F' || c->kind == 'c' || c->kind == 'C' || c->kind == '%';
    return c->kind == 'F' || c->kind == 'a' || c->kind == 's';
}

std::string formatted_real(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// How many conversions take a value; -1 for a format with an unknown one.
int count_values(const char* text, std::size_t end) {
    int count = 0;
    for (std::size_t at = 0; at < end; ++at) {
        if (text[at] != '%') continue;
        Conversion c;
        if (!parse(text, end, at, &c)) return -1;
        if (c.kind != '%') ++count;
        // The loop adds the last step itself, so only length - 1 is skipped here.
        at += c.length - 1;
    }
    return count;
}

bool record_ok(const C_MSG_s* record) {
    // The count is checked before the text is read, since it is what bounds the reading.
    return record != nullptr && record->count >= 0 && record->count <= C_MSG_capacity;
}

// The values of a call: one pointer per conversion of the record.
int gather(const C_MSG_s* format, va_list ap, std::vector<const void*>* values) {
    if (!record_ok(format)) return LEDIT_ERR_BAD_RECORD;
    const int n = count_values(format->text, static_cast<std::size_t>(format->count));
    if (n < 0) return LEDIT_ERR_BAD_CONVERSION;
    // Every argument is fetched as a pointer, so callers pass the address even of an int or a
    // double, in the order of the conversions. The whole format has been checked by now, so
    // nothing is fetched for a bad one.
    for (int i = 0; i < n; ++i) values->push_back(va_arg(ap, const void*));
    return 0;
}

int put(const std::string& text, C_MSG_s* line) {
    // Refused before the copy, so a line that is too long leaves the record as it was. No
    // terminating zero is written; count carries the length.
    if (text.size() >= static_cast<std::size_t>(C_MSG_capacity)) return LEDIT_ERR_TOO_LONG;
    std::memcpy(line->text, text.data(), text.size());
    line->count = static_cast<std::int32_t>(text.size());
    return 0;
}

}  // namespace

namespace hx::ledit {

int format(const char* text, int length, const void* const* values, int count, std::string* line) {
    if (text == nullptr || length < 0 || line == nullptr) return LEDIT_ERR_BAD_RECORD;
    const std::size_t end = static_cast<std::size_t>(length);
    // The text is built apart and moved to *line only at the end, so an error leaves the caller's
    // string unchanged.
    std::string out;
    int next = 0;
    for (std::size_t at = 0; at < end; ++at) {
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        Conversion c;
        if (!parse(text, end, at, &c)) return LEDIT_ERR_BAD_CONVERSION;
        at += c.length - 1;
        if (c.kind == '%') {
            out += '%';
            continue;
        }
        // Running out of values is treated like a null value, and both end with
        // LEDIT_ERR_NO_VALUE.
        const void* value = next < count ? values[next] : nullptr;
        ++next;
        if (value == nullptr) return LEDIT_ERR_NO_VALUE;
        switch (c.kind) {
            case 'I': out += std::to_string(*static_cast<const int*>(value)); break;
            case 'F':
                // Without precision, 3.14159 becomes "3.1416" padded on the left to ten
                // characters; with "%.2F" it becomes "3.14", unpadded.
                out += c.precision < 0 ? formatted_real("%10.4f", *static_cast<const double*>(value))
                                       : formatted_real(("%." + std::to_string(c.precision) + "f").c_str(),
                                                   *static_cast<const double*>(value));
                break;
            case 'c': out += *static_cast<const char*>(value); break;
            case 'C': {
                const char* item = static_cast<const char*>(value);
                // Copies up to the first asterisk or the end of the string, so "STEEL*X" gives
                // "STEEL".
                out.append(item, std::strcspn(item, "*"));
                break;
            }
            case 'a': {
                // A fixed-width field: "%.5a" pads "AB" with three spaces and cuts "ABCDEFG" to
                // "ABCDE".
                std::string piece(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), c.precision));
                piece.resize(static_cast<std::size_t>(c.precision), ' ');
                out += piece;
                break;
            }
            case 's':
                // Like a, but without padding. strnlen reads at most N characters, so a value that
                // long needs no terminating zero.
                out.append(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), c.precision));
                break;
        }
        // Stops as soon as a value makes the line too long; put checks the final length again for
        // xledit and nledit.
        if (out.size() >= static_cast<std::size_t>(C_MSG_capacity)) return LEDIT_ERR_TOO_LONG;
    }
    *line = std::move(out);
    return 0;
}

}  // namespace hx::ledit

int xledit(const C_MSG_s* format, C_MSG_s* line, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), format, line);
    if (call.programmed()) return call.result<int>();
    if (line == nullptr) return LEDIT_ERR_BAD_RECORD;
    std::vector<const void*> values;
    va_list ap;
    va_start(ap, line);
    int status = gather(format, ap, &values);
    // The list can be closed before formatting, because the pointers are already in values. What
    // they point to must still be alive.
    va_end(ap);
    std::string text;
    if (status == 0)
        status = hx::ledit::format(format->text, format->count, values.data(), static_cast<int>(values.size()), &text);
    // The first failing step decides the answer, and line is written only when all steps succeed.
    return status != 0 ? status : put(text, line);
}

// The message is both the format and the result. The new text is built in a separate string, so
// the format is read to its end before put overwrites it, and on an error the message keeps its
// old text.
int nledit(C_MSG_s* message, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), message);
    if (call.programmed()) return call.result<int>();
    std::vector<const void*> values;
    va_list ap;
    va_start(ap, message);
    int status = gather(message, ap, &values);
    va_end(ap);
    std::string text;
    if (status == 0)
        status = hx::ledit::format(message->text, message->count, values.data(), static_cast<int>(values.size()), &text);
    return status != 0 ? status : put(text, message);
}
