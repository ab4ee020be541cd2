// How a classic text appears in the journal: as its characters. Every
// stand-in file that journals a call taking a C_MSG_PTR includes this, so
// each of them renders the text alike whether it is compiled alone or in a
// batch with others (a specialization seen by some files only breaks the
// one-definition rule and journals the pointer instead).
#pragma once

#include <cstring>
#include <string>

#include "hxdialog/gt.h"
#include "standin/host_call.h"

template <>
struct hx::ArgText<C_MSG_PTR> {
    static std::string render(C_MSG_PTR m) {
        if (m == nullptr) return "null";
        if (m->count < 0 || m->count > C_MSG_capacity) return "bad text (count " + std::to_string(m->count) + ")";
        std::size_t n = strnlen(m->text, static_cast<std::size_t>(C_MSG_capacity));
        return "\"" + std::string(m->text, n) + "\"";
    }
};
