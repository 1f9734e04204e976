#pragma once
// Identities made by the repositories. Repositories take an injectable generator so that tests
// can make ids predictable; the defaults draw from the operating system's random source.

#include <functional>
#include <string>

namespace kalamo::data {

using IdGenerator = std::function<std::string()>;

// A random version-4 UUID in its 36-character lower-case form
// (xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx, Y one of 8, 9, a, b).
std::string randomUuidV4();
inline IdGenerator uuidGenerator() { return &randomUuidV4; }

}  // namespace kalamo::data
