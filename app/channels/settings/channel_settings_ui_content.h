// The content tabs of a channel's settings page: the quick replies with their template editor, the
// funnel stages with their copy to other channels, the conversation tags, and the website chat
// window's block of the general tab. Each edits its part of the page's form in place and marks the
// page unsaved; only the stages' copy and the editor's uploads talk to the server themselves.
#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/popover.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_content.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv {
class VirtualList;
}
namespace qv::ui {
class FormDialog;
class SearchBox;
}  // namespace qv::ui

namespace qv::channels {

// Sends one request through the open account's background worker.
using ChannelWorkerCall = std::function<void(const server::WorkerRequest&, server::OutcomeCallback)>;

// A dot of colour, size px across.
Gtk::Widget* colourDot(const ui::AppColor& colour, int size);
// row with a hairline under it, as the rows of a list card are.
Gtk::Widget* dividedRow(Gtk::Widget* row);
// The background worker call of the account tab's scope belongs to; a call that finds no open
// account fails as the server would.
ChannelWorkerCall accountWorkerCall(View& view);

// The dialog that writes or changes one quick-reply template. It changes neither the template nor
// the topics: done gets the finished template, or none when cancelled.
class QuickReplyTemplateEditor {
 public:
  struct Inputs {
    const Json* tmpl = nullptr;  // none: a new template
    Json topics = Json::array();
    std::set<std::string> takenShortcuts;
    Json templates = Json::array();  // the channel's templates, which a new id must differ from
    ChannelWorkerCall upload;
  };
  // Opens the dialog over context's window.
  static std::shared_ptr<QuickReplyTemplateEditor> open(Gtk::Widget& context, Inputs inputs,
                                                        std::function<void(std::optional<Json>)> done);
  // Checks the template and, when it may be saved, closes the dialog with it.
  void save();
  // Lets the user choose files and uploads them at once.
  void uploadQuickReplyFiles();
  // The files chosen (an empty list: the chooser was cancelled) uploaded as uploadQuickReplyFiles does.
  void uploadChosen(std::vector<std::string> paths);
  bool uploading() const { return uploading_; }
  const std::optional<std::string>& error() const { return error_; }
  const Json& attachments() const { return draft_.attachments; }
  ui::FormDialog* dialog() const { return dialog_; }

 private:
  QuickReplyTemplateEditor() = default;
  Gtk::Widget* buildBody();
  void refresh();

  Inputs inputs_;
  QuickReplyDraft draft_;
  bool uploading_ = false;
  bool open_ = true;
  std::optional<std::string> error_;
  std::optional<Json> result_;
  ui::FormDialog* dialog_ = nullptr;
  std::function<void()> refresh_;  // the dialog's rebuild of its form
  std::weak_ptr<QuickReplyTemplateEditor> self_;
  std::shared_ptr<QuickReplyTemplateEditor> keep_;
};

// "Trả lời nhanh": the templates (searched, filtered by topic, on a virtual list) and the topics.
class ChannelQuickReplyTab : public ChannelFormTab {
 public:
  ChannelQuickReplyTab(std::shared_ptr<ChannelSettingsModel> model, Json detail);
  // The places of the templates shown, in list order.
  const std::vector<std::size_t>& shown() const { return shown_; }
  const std::string& search() const { return search_; }
  const std::optional<std::string>& topicFilter() const { return topic_; }
  // A search or a topic filter: the tab's own state, the page stays as it was.
  void setSearch(const std::string& text);
  void chooseTopic(const std::optional<std::string>& topic);
  void addOrEditQuickReply(std::optional<std::size_t> index = std::nullopt);
  void deleteQuickReply(std::size_t index);
  void addOrEditQuickReplyTopic(std::optional<std::size_t> index = std::nullopt);
  void deleteQuickReplyTopic(std::size_t index);
  VirtualList* list() const { return list_; }
  ui::SearchBox* searchBox() const { return searchBox_; }
  // The editor last opened from this tab, while it lives.
  std::shared_ptr<QuickReplyTemplateEditor> editor() const { return editor_.lock(); }
  // How an upload reaches the server (tests and benchmarks may answer it themselves).
  void setUploader(ChannelWorkerCall upload) { upload_ = std::move(upload); }

 protected:
  Gtk::Widget* build() override;

 private:
  Json& templates();
  Json& topics();
  void refilter();
  void bindRow(Gtk::Widget& row, std::size_t index);
  void remember();
  ChannelWorkerCall uploader();

  std::string search_;
  std::optional<std::string> topic_;
  std::vector<std::size_t> shown_;
  // The folded search texts of the templates, made on the first search after each build.
  std::vector<std::string> folded_;
  bool foldedReady_ = false;
  VirtualList* list_ = nullptr;
  ui::SearchBox* searchBox_ = nullptr;
  Gtk::Label* emptyText_ = nullptr;
  ChannelWorkerCall upload_;
  std::weak_ptr<QuickReplyTemplateEditor> editor_;
};

// The dialog that chooses the channels the saved stages are copied to; done gets the chosen ids in
// the order they were chosen, or none when cancelled.
class StagesSyncDialog : public ui::AnswerDialog<std::optional<std::vector<std::string>>> {
 public:
  StagesSyncDialog(Gtk::Window* parent, std::vector<Json> channels, Done done);
  ~StagesSyncDialog() override;
  const std::vector<std::string>& chosen() const { return chosen_; }
  void toggle(const std::string& id);
  void toggleAll();
  // "Đồng bộ ({length})": closes with the chosen ids (nothing while none is chosen).
  void confirm();

 private:
  void rebuild();

  std::vector<Json> channels_;
  std::vector<std::string> chosen_;
  Gtk::Box root_;
};

// "Status hội thoại": the funnel's stages in order.
class ChannelStagesTab : public ChannelFormTab {
 public:
  ChannelStagesTab(std::shared_ptr<ChannelSettingsModel> model, Json detail);
  // Runs change on the stages, numbers them again, and marks the page unsaved with a stages edit.
  void applyStagesChange(const std::function<void(Json& stages)>& change);
  // Asks for the target channels and copies the saved stages to them.
  void syncStagesToChannels();

 protected:
  Gtk::Widget* build() override;

 private:
  Json& stages();
  Json defaults_;
};

// "Thẻ hội thoại": the conversation tags in order.
class ChannelTagsTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;

 private:
  Json& tags();
};

// The website chat window's block at the end of the general tab, over the form's widget map.
class WebChatWindowSettings : public ChannelTab {
 public:
  WebChatWindowSettings(Json& widget, std::string embedCode, std::function<void()> onChange);
  // The colour choices of the button last pressed, while they are shown.
  Gtk::Popover* colourMenu() const { return menu_.alive() ? menu_.widget : nullptr; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* webChatColorButton(const std::string& key, const std::string& label, int width);

  struct Menu {
    Gtk::Popover* widget = nullptr;
    WidgetGuard guard;
    bool alive() const { return widget && guard.alive() && widget->get_mapped(); }
  };
  Json& widget_;
  std::string embedCode_;
  Menu menu_;
};

}  // namespace qv::channels
