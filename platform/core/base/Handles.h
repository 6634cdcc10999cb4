#pragma once
// Handles: one number space for windows, presentation spaces and device contexts, and
// the table that keeps each kind's records by handle.

#include <iterator>
#include <map>

#include "pm/types.h"

namespace platform {

LHANDLE NewHandle();

// Records of one kind by handle; a record's `handle` is set when it is added.
template <typename Record>
class HandleTable {
  public:
    Record* Find(LHANDLE h) {
        auto it = records_.find(h);
        return it == records_.end() ? nullptr : &it->second;
    }
    Record& Add(Record record = {}) {
        LHANDLE h = NewHandle();
        record.handle = h;
        return records_[h] = std::move(record);
    }
    bool Erase(LHANDLE h) { return records_.erase(h) > 0; }
    template <typename Predicate>
    void EraseIf(Predicate&& p) {
        std::erase_if(records_, [&](const auto& entry) { return p(entry.second); });
    }
    void Clear() { records_.clear(); }

    // Records in the order of their handles, the order they were made.
    auto begin() { return records_.begin(); }
    auto end() { return records_.end(); }

  private:
    std::map<LHANDLE, Record> records_;
};

}  // namespace platform
