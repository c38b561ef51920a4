// The sound engine: not simulated yet.
#include "core/sound.h"

// Not simulated yet: no sound is loaded.
int SND_LoadAll() { return 0; }
void SND_FreeAll() {}
void SND_Play(int32_t, int32_t) {}
void SND_Stop(int32_t, int32_t) {}
int32_t SND_IsPlaying(int32_t) { return 0; }
