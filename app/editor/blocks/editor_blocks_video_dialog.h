// The dialog that inserts or edits a video block: the source with its detected kind, the cover,
// title and caption, the ratio, placement, width and playback; a poster preview above them.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "app/editor/blocks/editor_blocks_video.h"
#include "app/editor/tools/editor_image_library_dialog.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::editor {

// What the dialog holds, without widgets.
struct VideoDialogState {
  explicit VideoDialogState(std::optional<VideoBlock> existing = std::nullopt, const std::string& suggestedTitle = "");

  VideoBlock block;
  std::string source, cover, title, caption;
  std::optional<std::string> error;

  // A YouTube source turns a Short's frame upright and takes its thumbnail as a cover not chosen.
  void editSource(const std::string& text);
  std::optional<VideoSource> detected() const { return detectVideoSource(source); }
  // A cover picked in the image library is an address of its own, no longer the stored image.
  void chooseLibraryCover(const std::string& url);
  // The block to write, or none with the error set when the source is not recognised.
  std::optional<VideoBlock> save();
};

struct VideoDialogResult {
  std::optional<VideoBlock> block;  // none when the block is removed
  bool removed = false;
};

class VideoDialog : public ui::AnswerDialog<std::optional<VideoDialogResult>> {
 public:
  // Without pickImages the dialog offers no image library.
  VideoDialog(Gtk::Window* parent, ImagePicker pickImages, const ui::RichEditorTheme& theme,
              std::optional<VideoBlock> existing, const std::string& suggestedTitle, Done done);
  ~VideoDialog() override;
  const VideoDialogState& state() const { return state_; }

 private:
  void refreshPreview();
  void refreshSource();
  void pickLibraryCover();
  // Below 540 px of body every section under the other; from it the preview beside the source
  // and cover, and the title beside the caption.
  Gtk::Widget* stackedSections(WidthSwitch& layout);
  Gtk::Widget* sideBySideSections(WidthSwitch& layout);
  Gtk::Box& section(WidthSwitch& layout, const std::string& key);
  Gtk::Widget* field(Gtk::Entry& entry, const std::string& name, const std::string& hint, std::string& text,
                     std::function<void()> after, ui::EditorDialogField** made = nullptr);

  VideoDialogState state_;
  ImagePicker pickImages_;
  ui::RichEditorTheme theme_;
  Gtk::Entry source_, cover_, title_, caption_;
  // The soft box around the poster tile.
  ui::PaintedBox previewFrame_;
  // Moved between the layouts whole, with what was typed.
  Gtk::Box previewSection_{Gtk::ORIENTATION_VERTICAL}, sourceSection_{Gtk::ORIENTATION_VERTICAL},
      coverSection_{Gtk::ORIENTATION_VERTICAL}, titleSection_{Gtk::ORIENTATION_VERTICAL},
      captionSection_{Gtk::ORIENTATION_VERTICAL};
  // The preview's width in the layout shown, 0 when it takes the body's.
  int previewWidth_ = 0;
  ui::EditorDialogField* sourceField_ = nullptr;
  Gtk::Label* badge_ = nullptr;
  Gtk::Widget* sourceBadge_ = nullptr;
  Gtk::Box* preview_ = nullptr;
  Gtk::Widget* coverTools_ = nullptr;
  Gtk::Widget* youTubeCover_ = nullptr;
  ui::RichSegmented* ratio_ = nullptr;
};

void showVideoDialog(Gtk::Widget& context, ImagePicker pickImages, const ui::RichEditorTheme& theme,
                     std::optional<VideoBlock> existing, const std::string& suggestedTitle,
                     std::function<void(std::optional<VideoDialogResult>)> done);

}  // namespace qv::editor
