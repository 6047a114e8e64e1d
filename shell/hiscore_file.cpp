// Placeholder until the screen is built.
#include "shell/screens.h"

Routine LoadHiscores() {
    return Routine::RunTitleMenu;
}
