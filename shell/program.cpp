// Start-up, the chain of screens and the end path.
#include "shell/program.h"

#include <array>

#include "catalogue/sound_catalogue.h"
#include "catalogue/sprite_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/screens.h"
#include "stages/stage_routines.h"
#include "stages/stage_state.h"

namespace {

struct RoutineEntry {
    Routine routine;
    std::string_view name;
    Routine (*run)();
};

constexpr RoutineEntry kRoutines[] = {
    {Routine::LoadHiscores, "LoadHiscores", LoadHiscores},
    {Routine::RunTitleMenu, "RunTitleMenu", RunTitleMenu},
    {Routine::ChooseCharacter, "ChooseCharacter", ChooseCharacter},
    {Routine::ShowHelpPages, "ShowHelpPages", ShowHelpPages},
    {Routine::ShowHiscoreTable, "ShowHiscoreTable", ShowHiscoreTable},
    {Routine::RunGameOver, "RunGameOver", RunGameOver},
    {Routine::RunStage1, "RunStage1", RunStage1},
    {Routine::RunStage2, "RunStage2", RunStage2},
    {Routine::RunStage3, "RunStage3", RunStage3},
    {Routine::RunStage4, "RunStage4", RunStage4},
    {Routine::RunStage5, "RunStage5", RunStage5},
};

const RoutineEntry& EntryOf(Routine routine) {
    for (const RoutineEntry& entry : kRoutines)
        if (entry.routine == routine) return entry;
    return kRoutines[1];
}

}  // namespace

void StartProgram() {
    // Every shared variable takes its start value: the shell's defaults and the stages' zeros.
    ResetShellState();
    ResetStageState();

    InitStrings();
    InitDrawing();
    InitArrays();
    InitFiles();
    InitEvents();
    InitWindows();
    // The crowned ghost, the first character, is the window's icon.
    SetProgramIcon(SpritePicture(SPR_CROWN_RIGHT).data(), 47, 51);

    SetDefaultHiscoreTable();
    // The title's piece decodes while the hiscore file is read, its pause runs and the window
    // comes up.
    if (SoundMode == 2) PrepareMusicPiece(SND_TITLE_MUSIC, true);
}

void EndProgram() {
    FreeAllSounds();
    ReleaseKeyboard();
    CloseScreen();
    ReleaseSprites();
    CloseAllWindows();
    ReleaseEvents();
    CloseAllFiles();
    ReleaseStrings();
    throw ProgramEnded{};
}

void EnterStageAsGameInProgress(int stage) {
    EnterTitleMenu();
    FadeSoundHint();  // the title's one frame, whose keys choose Play
    EnterCharacterChoice();
    ChosenCharacter = 1;
    for (int before = 1; before < stage; ++before) PassStageUntouched(before);
}

bool RoutineFromName(std::string_view name, Routine& routine) {
    for (const RoutineEntry& entry : kRoutines) {
        if (entry.name == name) {
            routine = entry.routine;
            return true;
        }
    }
    return false;
}

void RunScreens(Routine first) {
    // Each routine returns before the next one starts, so the stack never grows.
    Routine next = first;
    for (;;) {
        const RoutineEntry& entry = EntryOf(next);
        if (TraceOn()) Trace("screen " + std::string(entry.name));
        next = entry.run();
    }
}
