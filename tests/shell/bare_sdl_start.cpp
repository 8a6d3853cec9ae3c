// The least a program with the game's window and sound can do before its first
// picture: start SDL, open a window of the display's format and the audio device as the game asks
// for them (size, rate and buffer from the command line), fill the window once
// and show it. The start-up benchmark's yardstick.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

void Silence(void*, Uint8* buffer, int bytes)
{
    std::memset(buffer, 0, static_cast<size_t>(bytes));
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = argc > 1 ? std::atoi(argv[1]) : 320;
    const int height = argc > 2 ? std::atoi(argv[2]) : 240;
    const int rateHz = argc > 3 ? std::atoi(argv[3]) : 22050;
    const int samples = argc > 4 ? std::atoi(argv[4]) : 256;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        return 1;
    }
    std::atexit(SDL_Quit);
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, 0);  // the display's own format
    if (screen == nullptr) {
        return 1;
    }
    SDL_AudioSpec desired;
    std::memset(&desired, 0, sizeof desired);
    desired.freq = rateHz;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = static_cast<Uint16>(samples);
    desired.callback = Silence;
    if (SDL_OpenAudio(&desired, nullptr) == 0) {
        SDL_PauseAudio(0);
    }
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    return 0;
}
