// The stage music: started at a stage's entry, faded over its last ten units, stopped on Esc.
#include "catalogue/sound_catalogue.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "shell/game_state.h"
#include "stages/engine.h"

void StartStageMusic(const StageTable& stage, int stop_first) {
    if (SoundMode == 2) {
        // An id outside 1 to kSoundCount stops nothing, and the new music still starts.
        if (stop_first >= 1 && stop_first <= kSoundCount) StopSound(stop_first);
        PlayMusic(stage.music, stage.music_volume);
    }
    if (SoundMode != 0) PlayEffect(SND_STAGE_START, 25);
}

void StopStageMusic() {
    if (SoundMode != 2) return;
    // The id is computed from CurrentStage, so the five stage tracks must keep consecutive ids in
    // stage order.
    if (CurrentStage >= 1 && CurrentStage <= 5) StopSound(17 + CurrentStage);
}

int MusicFadeVolume(const StageTable& stage, std::int32_t time_left) {
    // In stage 4, 9 units left give 9 * 2.88 + 6.11 = 32.03, so 32; 0 left gives 6.
    return TruncateToInteger(time_left * stage.music_fade_slope + stage.music_fade_offset);
}

void FadeStageMusic(const StageTable& stage) {
    // Runs after AdvanceStageClock, so TimeLeft can already be -1 here in a stage's last frame.
    if (SoundMode != 2 || TimeLeft >= 10) return;
    MusicVolume = static_cast<std::int8_t>(MusicFadeVolume(stage, TimeLeft));
    SetSoundVolume(stage.music, MusicVolume);
}
