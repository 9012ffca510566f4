// Files at and beyond a read limit, for the readers of both platform halves: a file is read
// whole or not at all.
#pragma once
#include <cstddef>

namespace read_limit {

struct Case {
  size_t size, limit;
  bool whole;
};
inline constexpr Case kCases[] = {
    {100, 100, true}, {101, 100, false}, {65536, 65536, true}, {65537, 65536, false}, {200000, 65536, false},
};

}  // namespace read_limit
