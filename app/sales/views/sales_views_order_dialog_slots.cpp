#include "app/sales/views/sales_views_order_dialog_slots.h"

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::sales {

// Until the dialogs are here, the buttons say so.
void showReturnDialog(Gtk::Widget& from, Scope&, const Json&, std::function<void()>) {
  ui::showSnack(from, ui::translateText("Tạo đơn hoàn (khách trả hàng)") + "…");
}

void showDeliveryAssignmentDialog(Gtk::Widget& from, Scope&, const Json&, std::function<void()>) {
  ui::showSnack(from, ui::translateText("Giao hàng") + "…");
}

}  // namespace qv::sales
