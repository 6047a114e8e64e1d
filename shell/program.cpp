// Start-up, the chain of screens and the end path.
#include "shell/program.h"

#include <array>

#include "assets/sprite_catalogue.h"
#include "platform/lifecycle.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "shell/game_state.h"
#include "shell/hiscore_file.h"
#include "shell/screens.h"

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
    ClearGameState();

    InitStrings();
    InitDrawing();
    InitArrays();
    InitFiles();
    InitEvents();
    InitWindows();
    // The crowned ghost, the first character, is the window's icon.
    SetProgramIcon(SpritePicture(SPR_CROWN_RIGHT).data(), 47, 51);

    // The program-wide arrays are fixed-size storage: allocated with the program, zeroed above.

    SubsystemsReady = 0;
    WindowPosX = -1;
    WindowPosY = -1;
    CurrentStage = 0;
    SoundMode = 2;
    TitleMusicOn = 0;
    GameOverMusicOn = 0;
    HelpPage = 0;
    SoundHintAlpha = 255;
    KeepMenuBackground = 0;
    Paused = 0;

    SetDefaultHiscoreTable();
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

std::string_view RoutineName(Routine routine) {
    return EntryOf(routine).name;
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
