// The editing surface of every rich-text field: the toolbar area (with a slot for the formatting
// toolbar, the insert and tool controls, and the strip of the host's items and the word count),
// the host's tool panel, the text area over the controller's document, and the upload row.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/blocks/editor_blocks_embeds.h"
#include "app/editor/view/editor_rich_buffer.h"
#include "app/editor/view/editor_rich_commands.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/editor/view/editor_rich_features.h"
#include "app/editor/tools/editor_html_source.h"
#include "app/editor/view/editor_rich_frame.h"
#include "app/ui_kit/ui_kit_seo_widgets.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_paced_task.h"
#include "engine/toolkit/toolkit_text_area.h"

namespace qv {
class FileDropTarget;
}

namespace qv::editor {

class RichEditorToolbar;
class RichUploadStatus;

struct RichEditorOptions {
  RichEditorController* controller = nullptr;  // kept and disposed by the host
  ui::RichEditorTheme theme;
  RichFeatures features;
  std::string placeholder;
  int minLines = 4;
  std::optional<int> maxLines;
  bool readOnly = false;
  bool autofocus = false;
  RichEditorController::ImageUploader uploadImage;
  std::function<std::string()> titleHint;
  std::function<std::string()> baseUrl;
  // The company's contact defaults for call-to-action links; none leaves the links empty.
  std::function<void(std::function<void(std::map<std::string, std::string>)>)> loadContacts;
  // The image library the video dialog offers for its cover; none offers no library there.
  ImagePicker pickImages;
  // The host's extra controls, shown in the strip as chips.
  std::vector<ui::RichToolbarItem> extraItems;
  // None: shown exactly when there are extra items.
  std::optional<bool> showWordCount;
  Gtk::Widget* toolPanel = nullptr;
  // The host's {{name}} references in the order the menu lists them.
  TemplateVariables variables;
  bool expand = false;
  std::function<void(const std::string& html)> onChanged;
};

// What the editor's dialogs do, filled by the pieces that own them; an empty one does nothing.
struct RichEditorDialogs {
  std::function<void()> insertLibraryImages;
  std::function<void()> insertTable;
  std::function<void()> insertVideo;
  std::function<void()> insertCallToAction;
  std::function<void()> openFindReplace;
  std::function<void()> openHtmlSource;
  std::function<void()> showShortcuts;
};

class RichEditorView : public Gtk::Box {
 public:
  explicit RichEditorView(RichEditorOptions options);
  ~RichEditorView() override;

  RichEditorDialogs dialogs;

  void runFormatCommand(const std::string& command);
  void toggleAttribute(const std::string& name, const nlohmann::json& value);
  void insertSoftLineBreak();
  void toggleFullscreen();
  bool fullscreenOpen() const { return fullscreen_ != nullptr; }
  void showShortcuts();
  void setUploading(bool uploading);
  // The link editor under the toolbar's link control (also Ctrl+K); nothing without the control.
  void openLinkEditor();
  bool linkEditorOpen() const { return linkEditor_.get() != nullptr && linkEditor_.get()->get_visible(); }

  TextArea& textArea() { return area_; }
  // Where the formatting toolbar stands with the insert and tool controls; none read-only.
  Gtk::Box* toolbarSlot() { return toolbarSlot_; }
  RichEditorToolbar* toolbar() { return toolbar_; }
  Gtk::Label* wordCount() { return wordCount_; }
  // The uploads' ring and the notice of the last failed one, under the text.
  RichUploadStatus& uploadStatus() { return *uploadStatus_; }
  RichEditorFrame& frame() { return *frame_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }
  // The minimum height of the text area, in px: minLines lines and the inner spacing.
  int minTextHeight() const;

 private:
  Gtk::Widget* buildToolbarArea();
  void rebuildToolbar();
  void scheduleToolbarRebuild();
  std::vector<Gtk::Widget*> insertControls();
  std::vector<Gtk::Widget*> toolControls();
  void openFindReplace();
  void openHtmlSource();
  void connectClipboard();
  // The clipboard's text without its formatting, in place of the selection.
  void pastePlainText();
  Gtk::Button* toolbarButton(char32_t glyph, const std::string& tooltip, std::function<void()> action);
  void placeTextArea(Gtk::Box& column, bool expand, bool large);
  bool onKey(const KeyStroke& press);
  // Tab, Enter and space where a list item or a line start gives them their own meaning.
  bool onLineKey(const KeyStroke& press);
  // A press on a to-do line's mark ticks or unticks it.
  bool onMarkPress(const GdkEventButton& event);
  void onControllerChanged();
  void reportChange();
  void countAndReport();
  void updateActive();
  void closeFullscreen();
  RichCommandActions commandActions();
  bool has(RichEditorFeature feature) const { return options_.features.count(feature) > 0; }

  RichEditorOptions options_;
  RichEditorController& controller_;
  TextArea area_;
  Gtk::ScrolledWindow scroller_;
  std::vector<RichEmbedBuilder> builders_;
  std::unique_ptr<RichBufferMirror> mirror_;
  RichEditorFrame* frame_ = nullptr;
  Gtk::Box* column_ = nullptr;
  Gtk::Box* toolbarSlot_ = nullptr;
  Gtk::Label* wordCount_ = nullptr;
  RichUploadStatus* uploadStatus_ = nullptr;
  Gtk::Widget* fullscreenPlaceholder_ = nullptr;
  std::unique_ptr<Gtk::Window> fullscreen_;
  Gtk::Button* fullscreenButton_ = nullptr;
  RichEditorToolbar* toolbar_ = nullptr;
  Gtk::Button* imageControl_ = nullptr;
  Gtk::Spinner* uploadSpinner_ = nullptr;
  sigc::connection toolbarIdle_;
  AttachedPopover linkEditor_;
  std::unique_ptr<FileDropTarget> drop_;
  Subscription dragListener_;
  // Answers of uploads started here check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription controllerListener_;
  Subscription cellListener_;
  // The count and the HTML after a change, off the keystroke's own turn.
  PacedTask report_{[this] { countAndReport(); }};
  std::optional<std::string> lastHtml_;
  bool active_ = false;
  bool dragOver_ = false;
  bool uploading_ = false;
};

}  // namespace qv::editor
