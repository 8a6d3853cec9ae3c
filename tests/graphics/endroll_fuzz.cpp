// Fuzz target: the credits parser on arbitrary text, then a sweep of the roll
// window over every slot.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/DrawRoll.h"
#include "graphics/IFontDraw.h"

namespace {

class CountingFont : public IFontDraw {
public:
    int DrawText(int, int, int colour, const char* text) override
    {
        total += colour + int(std::strlen(text));
        return 0;
    }
    int TextWidth(const char* text) const override { return 6 * int(std::strlen(text)); }
    long total = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);   // exact size: overreads are caught
    SDL_Stub::CDrawRoll roll;
    CountingFont font;
    roll.SetFont(&font);
    roll.Load(text.empty() ? nullptr : text.data(), text.size());
    for (int timer = 0; timer < 4900; timer += 31) {
        roll.Draw(0, 32, timer);
    }
    return 0;
}
