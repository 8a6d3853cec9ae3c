// A replay record kept as a file of its own (what export writes and import reads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ReplayTool {

// Whether bytes are one whole record the game would load: exactly 17024 bytes that
// begin with the magic text. why tells what is wrong otherwise.
bool IsLooseRecord(const uint8_t* bytes, size_t size, std::string& why);

}  // namespace ReplayTool
