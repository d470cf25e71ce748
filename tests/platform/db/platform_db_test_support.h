// Shared helpers of the database layer tests: the temporary folder and the shared main-loop pump.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::db::test {

using qv::test::TempFolder;
using qv::test::pumpUntil;

}  // namespace qv::db::test
