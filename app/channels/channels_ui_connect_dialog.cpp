#include "app/channels/channels_ui_connect_dialog.h"

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::channels {

using ui::translateText;

// Connecting from the client comes later; until then the dialog says where it is done.
void showChannelConnectDialog(Gtk::Widget& context, const std::string&) {
  ui::showConfirmDialog(context, translateText("Thêm kết nối"),
                        translateText("Kết nối kênh mới từ ứng dụng sẽ có trong bản sau. Hiện bạn có thể kết nối "
                                      "kênh trên trang quản trị web."),
                        [](bool) {}, translateText("Đã hiểu"), false);
}

}  // namespace qv::channels
