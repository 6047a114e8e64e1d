// Placeholder until the screen is built.
#include "shell/screens.h"

Routine ShowHiscoreTable() {
    return Routine::RunTitleMenu;
}
