// The file chooser's dialogs, answered the way a user would: GTK's own dialog stands in for the
// desktop's when no portal is in use, as on the test display.
#include "file_chooser/file_chooser_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kFileChooserChannel[] = "quorvel/file_chooser";

class FileChooserPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar);
    showAndWaitMapped();
  }

  // The open file dialog, once it is on screen.
  GtkWidget* openDialog() {
    GtkWidget* found = nullptr;
    pumpUntil([&] {
      GList* toplevels = gtk_window_list_toplevels();
      for (GList* item = toplevels; item; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
          found = GTK_WIDGET(item->data);
      }
      g_list_free(toplevels);
      return found != nullptr;
    }, nullptr, kWaitGuardSeconds);
    return found;
  }
};

TEST_F(FileChooserPluginTest, OpenFilesIsModalToTheMainWindowAndCancelGivesNull) {
  Answer answer;
  callAsync(kFileChooserChannel, "openFiles",
            {{"title", "Chọn tệp"},
             {"multiple", true},
             {"acceptedTypes", Json::array({Json{{"label", "Ảnh"}, {"extensions", {"png", ".JPG"}},
                                                  {"mimeTypes", {"image/webp"}}}})}},
            &answer);
  GtkWidget* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), window_);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Chọn tệp");
  EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog)));
  GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
  ASSERT_NE(filter, nullptr);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "Ảnh");

  // A second dialog is refused while this one is open.
  EXPECT_EQ(call(kFileChooserChannel, "getDirectoryPath").code, "busy");

  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(pumpUntil([&] { return answer.arrived; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_TRUE(answer.result.is_null());
}

TEST_F(FileChooserPluginTest, AcceptedFilesComeBackAsPaths) {
  TempFolder temp;
  std::string file = temp.write("ảnh 1.png", "x");
  Answer answer;
  callAsync(kFileChooserChannel, "openFiles", {{"initialDirectory", temp.path().string()}}, &answer);
  GtkWidget* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Selecting waits until the dialog has listed the folder.
  ASSERT_TRUE(pumpUntil([&] {
    gtk_file_chooser_select_filename(chooser, file.c_str());
    gchar* selected = gtk_file_chooser_get_filename(chooser);
    bool done = selected != nullptr && file == selected;
    g_free(selected);
    return done;
  }, nullptr, kWaitGuardSeconds));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pumpUntil([&] { return answer.arrived; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_EQ(answer.result, Json::array({file}));
}

TEST_F(FileChooserPluginTest, DirectoryPathIsTheChosenFolder) {
  TempFolder temp;
  Answer answer;
  callAsync(kFileChooserChannel, "getDirectoryPath", {{"title", "Thư mục"}, {"initialDirectory", temp.path().string()}},
            &answer);
  GtkWidget* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  ASSERT_TRUE(pumpUntil([&] {
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    bool done = folder != nullptr && temp.path() == folder;
    g_free(folder);
    return done;
  }, nullptr, kWaitGuardSeconds));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pumpUntil([&] { return answer.arrived; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_EQ(answer.result, temp.path().string());
}

TEST_F(FileChooserPluginTest, SaveDialogStartsWithTheSuggestedName) {
  TempFolder temp;
  Answer answer;
  callAsync(kFileChooserChannel, "getSavePath",
            {{"suggestedName", "báo cáo.xlsx"}, {"initialDirectory", temp.path().string()}}, &answer);
  GtkWidget* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "báo cáo.xlsx");
  g_free(name);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(pumpUntil([&] { return answer.arrived; }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(answer.ok() && answer.result.is_null()) << answer;
}

TEST_F(FileChooserPluginTest, MalformedTypesAreRefusedWithoutADialog) {
  const Json cases[] = {
      {{"acceptedTypes", "png"}},
      {{"acceptedTypes", Json::array({"png"})}},
      {{"acceptedTypes", Json::array({Json{{"extensions", "png"}}})}},
      {{"acceptedTypes", Json::array({Json{{"extensions", {"*"}}}})}},
      {{"acceptedTypes", Json::array({Json{{"extensions", {""}}}})}},
      {{"multiple", "yes"}},
  };
  for (const Json& args : cases) {
    EXPECT_EQ(call(kFileChooserChannel, "openFiles", args).code, "bad_arguments") << args.dump();
  }
}

}  // namespace
}  // namespace qv::plugins::test
