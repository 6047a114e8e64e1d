// The game's sounds, one line each in number order: its number, its name in the code, and for a
// music piece the composition it is rendered from (assets/sounds/NAME.cpp). An EFFECT is a RIFF
// WAVE rendered by assets/sounds/effects.cpp (its voice for effect n is the n-th), a MUSIC an
// Ogg Vorbis piece; the effects come first. The build embeds the pieces back to back in this
// order and renders them under build/sounds/ as soundNN.wav or soundNN.ogg. Read by
// catalogue/sound_catalogue.h (the numbers), cmake/sounds.cmake (what to render) and the tests.
// clang-format off
EFFECT(1, SND_FALL)
EFFECT(2, SND_BOLT)
EFFECT(3, SND_ENEMY_GONE)
EFFECT(4, SND_BOTTLE)
EFFECT(5, SND_FLASK)
EFFECT(6, SND_BOLT_HIT)
EFFECT(7, SND_CLOCK)
EFFECT(8, SND_CAUGHT)
EFFECT(9, SND_STAGE_START)
EFFECT(10, SND_CLICK)
EFFECT(11, SND_TELEPORT)
EFFECT(12, SND_CROSS)
EFFECT(13, SND_SET_DONE)
EFFECT(14, SND_TIMED_EVENT_A)
EFFECT(15, SND_TIMED_EVENT_B)
MUSIC(16, SND_TITLE_MUSIC, title)
MUSIC(17, SND_GAME_OVER_MUSIC, game_over)
MUSIC(18, SND_STAGE1_MUSIC, meadow)
MUSIC(19, SND_STAGE2_MUSIC, hedge_garden)
MUSIC(20, SND_STAGE3_MUSIC, island)
MUSIC(21, SND_STAGE4_MUSIC, walled_yard)
MUSIC(22, SND_STAGE5_MUSIC, stone_field)
// clang-format on
