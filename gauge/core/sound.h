// The sound engine.
#pragma once

#include <cstdint>

// Loads every sound of the sound table. Returns non-zero when the engine is up.
int SND_LoadAll();
// Releases every sound buffer.
void SND_FreeAll();
// Plays sound `id` (0 to 120) once, or looped when `loop` is 1.
void SND_Play(int32_t id, int32_t loop);
// Stops sound `id`, rewinding it when `rewind` is 1.
void SND_Stop(int32_t id, int32_t rewind);
// 1 while sound `id` plays.
int32_t SND_IsPlaying(int32_t id);
