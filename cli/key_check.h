// Finds a key given twice in one JSON object.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zerval::cli {

// The keys of one object. Once a key is found twice no more are kept, so a
// long line of keys takes little memory beyond the parser's.
class KeyCheck {
  public:
    void Clear() {
        seen_.clear();
        next_check_ = kFirstCheck;
        repeated_.reset();
    }

    void Add(std::string_view key) {
        if (repeated_) {
            return;
        }
        seen_.push_back(key);
        if (seen_.size() == next_check_) {
            Check();
            next_check_ *= 2;
        }
    }

    // After the last key: the first one given twice, in sorted order.
    std::optional<std::string_view> Repeated() {
        if (!repeated_) {
            Check();
        }
        return repeated_;
    }

  private:
    static constexpr std::size_t kFirstCheck = 1024;

    void Check() {
        std::sort(seen_.begin(), seen_.end());
        const auto repeated = std::adjacent_find(seen_.begin(), seen_.end());
        if (repeated != seen_.end()) {
            repeated_ = *repeated;
            seen_ = {};
        }
    }

    std::vector<std::string_view> seen_;
    std::size_t next_check_ = kFirstCheck;
    std::optional<std::string_view> repeated_;
};

}  // namespace zerval::cli
