#pragma once
// The two groups of generated sounds, each written into its folder as 16-bit PCM WAV files.

#include <string>

namespace sound {

// "se_tap", "se_popup", "se_camera_share", "se_draw" (a seamless loop), "se_clear", "se_fusion" (mono).
bool WriteEffects(const std::string& folder);
// "bgm_pop00" .. "bgm_pop03": stereo pieces of sixteen bars that loop seamlessly.
bool WriteMusic(const std::string& folder);

}  // namespace sound
