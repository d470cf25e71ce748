// The URL launcher with a stand-in "xdg-open" first on PATH that records what it was given.
#include <glib/gstdio.h>

#include "tests/plugins/plugins_test_support.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::plugins::test {
namespace {

// Runs launch and canLaunch against a shell script called xdg-open, so that a test can see exactly
// what the plug-in would hand to the desktop. installOpener writes the script to a temporary
// folder and puts that folder in front of the saved PATH; the script leaves its arguments in a
// file, which record() reads back. The path has to be saved before a test changes it, which is why
// SetUp does so.
constexpr char kUrlLauncherChannel[] = "quorvel/url_launcher";

class UrlLauncherPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    const char* path = g_getenv("PATH");
    savedPath_ = path ? path : "";
  }

  void TearDown() override {
    // PATH belongs to the whole process, so without this later tests would search this test's
    // temporary folders.
    g_setenv("PATH", savedPath_.c_str(), TRUE);
    PluginTest::TearDown();
  }

  // Puts an xdg-open first on PATH that writes its argument count and arguments, one a line,
  // to "record" and exits with the given status.
  void installOpener(int exitStatus) {
    // For a single URL the record is "1", a line break, the URL and a line break: printf repeats
    // its format for each argument, and the quotes around $# and $@ keep a URL with spaces in one
    // piece.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + bin_.path().string() +
                         "/record'\nexit " + std::to_string(exitStatus) + "\n";
    std::string opener = bin_.write("xdg-open", script);
    // The PATH search passes over files that are not executable.
    g_chmod(opener.c_str(), 0755);
    // Built from the saved path and not the current one, so a second call would not pile up
    // folders.
    g_setenv("PATH", (bin_.path().string() + ":" + savedPath_).c_str(), TRUE);
  }

  // Only a folder without xdg-open on PATH.
  void removeOpenerFromPath() { g_setenv("PATH", empty_.path().c_str(), TRUE); }

  // "(none)" stands for a missing file, which means the opener has not run. A real record starts
  // with the argument count, so the two cannot be confused.
  std::string record() const {
    gchar* contents = nullptr;
    if (!g_file_get_contents(bin_.file("record").c_str(), &contents, nullptr, nullptr))
      return "(none)";
    std::string text = contents;
    g_free(contents);
    return text;
  }

  TempFolder bin_;
  TempFolder empty_;
  std::string savedPath_;
};

TEST_F(UrlLauncherPluginTest, UrlsThatCouldBeOptionsOrAreEmptyAreRefused) {
  installOpener(0);
  for (const char* url : {"", "-x", "--help", "-"}) {
    // Both methods get the same URL: launch refuses it with an error code, while canLaunch answers
    // a plain false.
    Answer answer = call(kUrlLauncherChannel, "launch", {{"url", url}});
    EXPECT_EQ(answer.code, "bad_url") << "\"" << url << "\" -> " << answer;
    EXPECT_EQ(call(kUrlLauncherChannel, "canLaunch", {{"url", url}}).result, false) << url;
  }
  // A working opener is installed, so the missing record shows that the refusal came before
  // anything was started.
  EXPECT_EQ(record(), "(none)");
  EXPECT_EQ(call(kUrlLauncherChannel, "launch", Json::object()).code, "bad_arguments");
}

TEST_F(UrlLauncherPluginTest, TheUrlIsOneArgumentOfTheOpener) {
  installOpener(0);
  TempFolder scratch;
  // Shell syntax in the URL stays text: nothing is run, nothing is split.
  std::string url = "https://example.com/a b?x=1&y=$(touch " + scratch.path().string() +
                    "/pwned);echo `id` \"q\" 'r'";
  Answer answer = call(kUrlLauncherChannel, "launch", {{"url", url}});
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_EQ(answer.result, true);
  // A URL split at its space would give a count above 1, and one read by a shell would have lost
  // its quotes and substitutions.
  EXPECT_EQ(record(), "1\n" + url + "\n");
  EXPECT_FALSE(g_file_test(scratch.file("pwned").c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(UrlLauncherPluginTest, AFailingOpenerIsAnErrorWithItsStatus) {
  installOpener(4);
  Answer answer = call(kUrlLauncherChannel, "launch", {{"url", "https://example.com/"}});
  EXPECT_EQ(answer.code, "launch_failed") << answer;
  // The URL holds no 4, so the digit in the message can only come from elsewhere, as the exit
  // status would.
  EXPECT_NE(answer.message.find("4"), std::string::npos) << answer.message;
}

TEST_F(UrlLauncherPluginTest, AMissingOpenerIsAnErrorWithTheReason) {
  removeOpenerFromPath();
  Answer answer = call(kUrlLauncherChannel, "launch", {{"url", "https://example.com/"}});
  // The code is the same as for an opener that fails; here the message has to name the program.
  EXPECT_EQ(answer.code, "launch_failed") << answer;
  EXPECT_NE(answer.message.find("xdg-open"), std::string::npos) << answer.message;
  EXPECT_EQ(call(kUrlLauncherChannel, "canLaunch", {{"url", "https://example.com/"}}).result, false);
}

TEST_F(UrlLauncherPluginTest, CanLaunchNeedsASchemeAndTheOpener) {
  installOpener(0);
  struct Case {
    const char* url;
    bool expected;
  };
  // The opener is there for all the cases, so only the URL decides: "mailto:" counts as a scheme
  // without any slashes, while a bare host name or an absolute path has none.
  for (Case c : {Case{"https://example.com/x", true}, Case{"mailto:ai@example.com", true},
                 Case{"file:///tmp/x.pdf", true}, Case{"example.com/no-scheme", false},
                 Case{"/tmp/x.pdf", false}, Case{"", false}}) {
    EXPECT_EQ(call(kUrlLauncherChannel, "canLaunch", {{"url", c.url}}).result, c.expected) << c.url;
  }
}

}  // namespace
}  // namespace qv::plugins::test
