#pragma once
// Small helpers for the store tests: the whole content of a table (to show that a refused write
// left nothing behind) and the message of the validation error a call raises.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/db/database_client.h"
#include "data/validation_error.h"

namespace kalamo::testing {

inline nlohmann::json tableRows(data::DatabaseClient& db, const std::string& table) {
  return db.all("SELECT * FROM " + table + " ORDER BY 1, 2");
}

// The ValidationError message `call` raises, or "(no error)".
template <class Call>
std::string validationMessage(Call&& call) {
  try {
    call();
  } catch (const data::ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

// The message of reading `base` with `change` merged into it as a T.
template <class T>
std::string jsonReadMessage(nlohmann::json base, const std::string& change) {
  base.update(nlohmann::json::parse(change));
  return validationMessage([&] { (void)base.get<T>(); });
}

}  // namespace kalamo::testing
