// The crown data of an N-sided surface feature as the sheet commands read
// it: one read and one complete release, shared by the crown drag and the
// N-sided surface dialog.
#pragma once

#include "frame/scope_guards.h"
#include "hxfeature/frec.h"
#include "hxmodel/nsidecrown.h"

// Releases everything the host handed out with the record: its two curves,
// its arrays, its list of further curves and the record itself. Null is
// nothing to release.
void nsidecrown_free_data(NCROWN_data_t* data);

// Holds a record and releases it on every way out (a host error included).
class NsidecrownData {
public:
    explicit NsidecrownData(NCROWN_data_t* data = nullptr) : data_(data) {}
    NsidecrownData(const NsidecrownData&) = delete;
    NsidecrownData& operator=(const NsidecrownData&) = delete;
    NsidecrownData(NsidecrownData&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
    ~NsidecrownData() noexcept(false) { release(); }
    // Releases the record now.
    void release() {
        NCROWN_data_t* data = data_;
        data_ = nullptr;
        end_.run([data] { nsidecrown_free_data(data); });
    }
    NCROWN_data_t* get() const { return data_; }
    NCROWN_data_t* operator->() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    NCROWN_data_t* data_;
    brevel::GuardEnd end_;
};

// The feature's crown data, or null; *error as the host answered.
NsidecrownData nsidecrown_read_data(FEATURE_RECORD_p_t feature, int* error);
