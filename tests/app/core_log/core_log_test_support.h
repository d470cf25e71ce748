// A temporary folder, a manual clock at a known local time and a fixed time zone for the log
// tests, and helpers to wait for the writer and read files.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/core/core_log_file.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::core::test {

namespace fs = std::filesystem;

// 2024-03-05T09:15:30.250 at UTC+7.
inline constexpr std::int64_t kStartMillis = 1'709'604'930'250;

inline std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Waits on the default main context until everything queued so far has been written.
inline void waitForWriter(const LogFile& log) {
  bool written = false;
  log.whenWritten([&] { written = true; });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return written; }));
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    if (zone) savedZone_ = zone;
    setenv("TZ", "ICT-7", 1);  // a POSIX zone string: no tz database needed
    tzset();
  }
  void TearDown() override {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  ManualClock manual{kStartMillis};
  ScopedClock scoped{manual};
  const qv::test::TempFolder temp{"core-log"};
  const fs::path folder = temp.path();

 private:
  std::optional<std::string> savedZone_;
};

}  // namespace qv::core::test
