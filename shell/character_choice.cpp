// Placeholder until the screen is built.
#include "shell/screens.h"

Routine ChooseCharacter() {
    return Routine::RunTitleMenu;
}
