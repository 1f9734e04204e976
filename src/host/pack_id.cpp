/*
 * Checks pack ids by length and a fixed ASCII character list, so the locale plays no part and "."
 * and "/" are refused.
 */
#include "host/pack_id.h"

#include <algorithm>
#include <string>

#include "host/databases.h"
#include "host/utf8.h"

namespace kalamo::host {

bool is_valid_pack_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

void check_pack_id(std::string_view id) {
  // A refused id may hold any bytes, so it is converted before it goes into the message.
  if (!is_valid_pack_id(id)) throw HostError("Id de pacote inválido: " + to_valid_utf8(id));
}

}  // namespace kalamo::host
