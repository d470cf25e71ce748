// The levels of log lines, from least to most severe.
#pragma once

#include <string_view>

namespace qv::core {

enum class LogLevel { info, warn, error };

// The value name ("info", "warn", "error"); part of a log file's repeat key.
constexpr std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "info";
    case LogLevel::warn: return "warn";
    case LogLevel::error: return "error";
  }
  return "info";
}

// The letter written in a log line: I, W or E.
constexpr char logLevelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::info: return 'I';
    case LogLevel::warn: return 'W';
    case LogLevel::error: return 'E';
  }
  return 'I';
}

// The printable form, type and value name: "LogLevel.warn".
constexpr std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "LogLevel.info";
    case LogLevel::warn: return "LogLevel.warn";
    case LogLevel::error: return "LogLevel.error";
  }
  return "LogLevel.info";
}

}  // namespace qv::core
