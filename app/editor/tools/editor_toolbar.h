// The formatting toolbar over one document: up to seven groups of controls, each control present
// when its feature is enabled, separated only where two non-empty groups meet on one line, whole
// groups wrapping onto further rows when narrow. The buttons show whether their attribute is set
// on the selection.
#pragma once


#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_wrap_row.h"
#include "platform/richtext/richtext_document.h"

namespace Gtk {
class Box;
}

namespace qv::editor {

struct RichToolbarOptions {
  // The names of the enabled features ("undo", "headings", "fontSize", ...).
  std::set<std::string> features;
  // The host's controls, appended to the blocks group and to the tools group.
  std::vector<Gtk::Widget*> insertExtras;
  std::vector<Gtk::Widget*> toolExtras;
  // The link editor (shown under the link control) and the in-document search belong to the
  // editing surface.
  std::function<void(Gtk::Widget& control)> openLink;
  std::function<void()> openSearch;
};

class RichEditorToolbar : public ui::WrapRow {
 public:
  RichEditorToolbar(richtext::DocumentController& document, RichToolbarOptions options);
  ~RichEditorToolbar() override;
  // The accessible names of the controls in order, a separator as "|".
  std::vector<std::string> layoutNames() const;
  // The accessible names of the controls line by line as laid out, separators left out.
  std::vector<std::vector<std::string>> lineNames() const;
  // The link control, which the link editor stands under; none without the feature.
  Gtk::Widget* linkControl() const { return link_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  class Toggle;
  struct Group {
    Gtk::Box* box;
    Gtk::Widget* separator;  // none on the last group
  };
  void refresh();

  richtext::DocumentController& document_;
  int listener_ = 0;
  std::weak_ptr<const bool> documentLife_;
  std::vector<Toggle*> toggles_;
  Gtk::Widget* link_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  std::vector<Group> groups_;
};

}  // namespace qv::editor
