#pragma once
// Who is calling: the session behind a valid bearer token and its user.

#include <string>

namespace kalamo::server {

struct Caller {
  std::string sessionId;
  std::string userId;
  std::string role;  // "user" or "superadmin"
};

}  // namespace kalamo::server
