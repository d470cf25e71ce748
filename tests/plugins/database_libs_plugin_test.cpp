#include "database_libs/database_libs_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

class DatabaseLibsPluginTest : public PluginTest {};

TEST_F(DatabaseLibsPluginTest, VersionIsTheLinkedSqlCipher) {
  registerPlugin("DatabaseLibsPlugin", qv_database_libs_plugin_register_with_registrar);
  Answer answer = call("quorvel/sqlcipher", "getVersion");
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_EQ(answer.result, "4.5.5 community");
}

}  // namespace
}  // namespace qv::plugins::test
