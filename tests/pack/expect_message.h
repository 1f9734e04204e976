#pragma once
// Checks that a call throws E with exactly the given message.

#include <gtest/gtest.h>

#include <string>

namespace kalamo::testing {

template <typename E = std::invalid_argument, typename F>
void expectMessage(F&& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error; expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  }
}

}  // namespace kalamo::testing
