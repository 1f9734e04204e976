#pragma once
// The error a repository raises when the input it was given cannot be stored. what() is the
// Portuguese message the screens show as it is; nothing was written.

#include <stdexcept>

namespace kalamo::data {

class ValidationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kalamo::data
