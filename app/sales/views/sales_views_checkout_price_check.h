// The price re-check before a checkout: the server is asked whether the list prices of the cart
// changed; when they did, the cashier goes back, keeps the cart's prices or takes the new ones.
// A failed or slow check never blocks a sale.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// How long the checkout waits for "price_check" before it goes on with the cart's prices.
inline constexpr std::int64_t kPriceCheckWaitMs = 4000;

enum class PriceChoice { keep, update };

class PriceChangeDialog : public ui::AnswerDialog<std::optional<PriceChoice>> {
 public:
  PriceChangeDialog(Gtk::Window* parent, const std::vector<Json>& changes, Done done);
  ~PriceChangeDialog() override;
};
void showPriceChangeDialog(Gtk::Widget& context, const std::vector<Json>& changes,
                           std::function<void(std::optional<PriceChoice>)> done);

// Asks the server about the cart of scope; done(true) when the checkout may go on, done(false)
// when the cashier went back. Nothing is answered once panel is gone.
void recheckCartPrices(Gtk::Widget& panel, Scope& scope, std::function<void(bool goOn)> done);

}  // namespace qv::sales
