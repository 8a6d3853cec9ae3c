// The data entries that are not pictures or sounds: the clear effect's particle
// table and the credits text of the end roll.
#pragma once

#include <cstdint>
#include <vector>

namespace Content {

// ETC_DUST: 16 variants x 32 steps x 64 pixels x (dx, dy) signed bytes = 65536 bytes.
constexpr int kDustVariants = 16, kDustSteps = 32, kDustBytes = 65536;
constexpr int kDustHidden = -128;  // any dy below -23 hides the pixel
std::vector<uint8_t> MakeDustTable();

// ETC_ENDROLL: "colour digit, blank, text" lines ending in CR, closed by "@".
std::vector<uint8_t> MakeCreditsText();
int CreditsLineCount();  // lines before the closing "@"

}  // namespace Content
