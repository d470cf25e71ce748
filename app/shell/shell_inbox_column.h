// The narrow column at the left of the chats section: the conversation views, the labels, the
// storage entry and the local-storage gauge, in a wide form with labels or a narrow one.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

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
