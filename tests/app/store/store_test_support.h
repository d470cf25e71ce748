// Helpers of the store tests: the temporary folder and waiting for answers by running the main loop.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/db/platform_db_value.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::store::test {

using qv::test::TempFolder;
using qv::test::pumpUntil;

// Real seconds before a wait gives up: generous, since it only ends a hung test.
inline constexpr int kWaitGuardSeconds = 30;

// Starts an asynchronous call with a callback and waits for its outcome.
template <class T, class Start>
db::DbOutcome<T> await(Start&& start) {
  std::optional<db::DbOutcome<T>> outcome;
  start([&](db::DbOutcome<T> value) { outcome.emplace(std::move(value)); });
  EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }, nullptr, kWaitGuardSeconds));
  if (!outcome) return db::DbOutcome<T>::failure("no answer");
  return std::move(*outcome);
}

// The value of a successful outcome; fails the test otherwise.
template <class T>
T valueOf(db::DbOutcome<T> outcome) {
  EXPECT_TRUE(outcome.ok()) << outcome.error();
  if (!outcome.ok()) return T{};
  return outcome.take();
}

}  // namespace qv::store::test
