// Placeholder until the screen is built.
#include "shell/screens.h"

Routine RunGameOver() {
    return Routine::RunTitleMenu;
}
