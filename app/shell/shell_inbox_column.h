// The narrow column at the left of the chats section: the conversation views, the labels, the
// storage entry and the local-storage gauge, in a wide form with labels or a narrow one.
#pragma once

#include <gtkmm/drawingarea.h>

#include <optional>
#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// What the column highlights: a view entry, a label entry or the storage entry (or none).
struct InboxSelection {
  std::optional<core::ConversationFilter> view;
  std::optional<std::string> label;
  bool storage = false;
  bool operator==(const InboxSelection&) const = default;
};
// Views are selected in chats without a label, a label in chats when chosen, storage in storage.
InboxSelection inboxSelection(core::NavSection section, core::ConversationFilter filter,
                              const std::optional<std::string>& label);

// The gauge of the local media cache: a 4 px bar, the accent fill over the border-coloured track.
class StorageGauge : public Gtk::DrawingArea {
 public:
  explicit StorageGauge(double fraction);
  double fraction() const { return fraction_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double fraction_;
};

class InboxColumn : public View {
 public:
  InboxColumn(bool collapsed, bool canExpand);

 protected:
  Gtk::Widget* build() override;

 private:
  bool collapsed_;
  bool canExpand_;
};

}  // namespace qv::shell
