#pragma once
// Text that leaves the device for another program to keep (the sync server, Voicebox): valid
// UTF-8 without NUL (U+0000), which a database column or a C string would refuse or cut short.
// The client refuses anything else before it is sent, so what a server stores is what the user
// typed.

#include <string_view>

namespace kalamo::text {

bool isWireText(std::string_view text);

// The same for a JSON text about to be sent: valid UTF-8, and no string in it (key or value)
// holding U+0000, which JSON writes as the escape "\u0000".
bool isWireJsonText(std::string_view json);

}  // namespace kalamo::text
