#pragma once
// Pack ids: 1 to 64 characters, each an ASCII letter, an ASCII digit, "-" or "_". Every command
// checks an id before building any path from it, so an id can never leave the packs folder.

#include <string_view>

namespace kalamo::host {

inline constexpr std::size_t kMaxPackIdLength = 64;

bool is_valid_pack_id(std::string_view id);
// Throws HostError "Id de pacote inválido: {id}" unless `id` is valid.
void check_pack_id(std::string_view id);

}  // namespace kalamo::host
