// The program entry: only argv[0] is used (it names the data files). On Windows SDL's
// main wrapper calls this with the command line.
#include <SDL.h>

#include "shell/App.h"

int main(int argc, char* argv[]) {
    CApp app;  // gone before SDL_Quit runs at exit
    return app.Run(argc > 0 ? argv[0] : nullptr);
}
