// Placeholder until the screen is built.
#include "shell/screens.h"

Routine ShowHelpPages() {
    return Routine::RunTitleMenu;
}
