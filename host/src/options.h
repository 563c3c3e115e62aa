// The options that every command accepts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/component/runtime.h"

namespace nalto::host {

struct Preference {
  std::string key;
  std::variant<bool, int32_t, std::string> value;
};

struct PlaybackOptions {
  bool headless = false;
  bool unpaced = false;
  std::optional<uint64_t> length_ms;
  std::filesystem::path video_out;
  std::filesystem::path audio_out;
  std::filesystem::path trace;
};

struct Options {
  RuntimeSettings settings;
  std::vector<Preference> preferences;
  PlaybackOptions playback;
};

// "nalto" under the XDG data folder.
std::filesystem::path DefaultProfile();

// Reads KEY=VALUE. "true", "false" and whole numbers take those types; anything else is text.
std::optional<Preference> ParsePreference(std::string_view assignment);

}  // namespace nalto::host
