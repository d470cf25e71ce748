// The dialog "Cài đặt gọi tự động": the automatic dialer's settings and, for an AI caller, the
// AI call configuration; saving stores them and shows "Đã lưu cài đặt gọi tự động".
#pragma once

#include <gtkmm/widget.h>

namespace qv::calls {

// Opens the dialog over context's window, seeded from the current settings.
void showDialerSettingsDialog(Gtk::Widget& context);

}  // namespace qv::calls
