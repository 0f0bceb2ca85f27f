#pragma once

#include <stdexcept>

namespace pe {

// Raised for any input that is truncated or contradicts itself; nothing is
// read outside the bytes given.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace pe
