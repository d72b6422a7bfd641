#pragma once

#include <string>
#include <string_view>

/// The device's settings: integers, floats and texts by key, kept in one file in the data
/// directory. A key holds one value; reading it as another kind gives the default. Changes reach
/// the disk by themselves within a second, and when the engine shuts down. A file that cannot be
/// understood is set aside with a warning; so is one with a value that no setting can hold, whose
/// other values are kept and written back. Main thread only.
namespace Tarnix::Settings {

bool HasKey(std::string_view key);

int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0);
std::string GetString(std::string_view key, std::string_view defaultValue = {});

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);

void DeleteKey(std::string_view key);
void DeleteAll();

/// Writes pending changes now, and returns whether the disk then holds them all. A failure is
/// logged, and the changes stay pending.
bool Save();

}  // namespace Tarnix::Settings
