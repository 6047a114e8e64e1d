// The chain of screens. A screen routine never calls the next one: it returns which routine
// comes next and RunScreens runs it, so any number of hand-overs keeps the stack flat.
#pragma once
#include <string_view>

enum class Routine {
    LoadHiscores,
    RunTitleMenu,
    ChooseCharacter,
    ShowHelpPages,
    ShowHiscoreTable,
    RunGameOver,
    RunStage1,
    RunStage2,
    RunStage3,
    RunStage4,
    RunStage5,
};

// Each returns the routine to hand over to; the close request leaves through EndProgram.
Routine LoadHiscores();
Routine RunTitleMenu();
Routine ChooseCharacter();
Routine ShowHelpPages();
Routine ShowHiscoreTable();
Routine RunGameOver();
// The stages' routines are declared with the stages (stages/stage_routines.h).

// The values every game starts with, which the character choice sets: 5 lives, score 0, the
// enemies' speeds 3 to 7, no hiscore place.
void SetNewGameValues();

// The steps on the way from the title into a game, each shared by its screen and by
// EnterStageAsGameInProgress (shell/program.h):
// The title menu's entry once its window is up: the hand on Play, no character chosen, the
// background colour (drawn anew unless kept), its music.
void EnterTitleMenu();
// The M-key hint's fade in one frame of the title menu, until another screen has been entered.
void FadeSoundHint();
// The character choice's entry: a screen other than the title entered, the title's colour kept
// for the next visit, a new game's values.
void EnterCharacterChoice();

// Parses a routine's name; false when there is none of that name.
bool RoutineFromName(std::string_view name, Routine& routine);
// Runs the chain from `first` until the close request ends it.
[[noreturn]] void RunScreens(Routine first);
