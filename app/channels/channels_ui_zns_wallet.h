// The channel list's ZNS wallet strip: one card per wallet with its estimated balance, level,
// days left, this month's spending and today's quota; managers enter a balance from the card.
#pragma once

#include <gtkmm/bin.h>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// Two cards a row from this width of the strip, else one.
inline constexpr int kZnsWalletTwoColumnsWidth = 900;
// From this card width the balance button closes the card's row; on a narrower card it sits below.
inline constexpr int kZnsWalletButtonBesideWidth = 380;
inline constexpr int kZnsWalletGap = 12;

// The wallets of znsWalletProvider; nothing at all (no room taken) while none is known.
class ZnsWalletSection : public View {
 protected:
  Gtk::Widget* build() override;
};

// One wallet; canManage adds "Nhập số dư" or "Cập nhật".
class ZnsWalletCard : public Gtk::Bin {
 public:
  ZnsWalletCard(Json wallet, bool canManage);
  const Json& wallet() const { return wallet_; }

 private:
  Json wallet_;
};

// The balance dialog over context's window, then the update; a refused or failed update keeps the
// dialog open with what was typed and its error.
void editZnsWallet(const Json& wallet, Gtk::Widget& context);

}  // namespace qv::channels
