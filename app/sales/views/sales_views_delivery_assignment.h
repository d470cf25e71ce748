// Sending an order out: by one of the company's delivery staff, or through a carrier connected
// on the server. One "create_shipping" makes the shipment; the server makes the export slip.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/views/sales_views_delivery_staff.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The badge of a carrier kind: its short name and colour ("Ab" gives "AB", an empty kind "?").
struct CarrierBadge {
  std::string shortName;
  ui::AppColor colour;
};
CarrierBadge carrierBadge(const std::string& type);

// "uid (person)" of each active shipment of the options, joined by ", "; empty when none is active.
std::string activeShipmentsText(const Json& options);

class DeliveryAssignmentDialog : public DeliveryDialogFrame {
 public:
  DeliveryAssignmentDialog(Gtk::Window* parent, Scope& scope, std::string orderId,
                           std::function<void(const std::string&)> told, Done done);

 protected:
  void fillBody(Gtk::Box& body) override;
  void fillList(Gtk::Box& list) override;
  std::string primaryLabel() const override;
  char32_t glyphOfPrimary() const override;
  bool primaryEnabled() const override;
  void submit() override;
  bool showsErrorLine() const override { return options_.has_value(); }

 private:
  Gtk::Widget* buildRecipient();
  Gtk::Widget* buildModeCards();
  Gtk::Widget* buildStaffChoice();
  Gtk::Widget* buildCarrierChoice();

  std::string orderId_;
  std::optional<Json> options_;
  bool selfDelivery_ = true;
  std::optional<std::string> staffId_;
  std::optional<std::string> carrierId_;
};

// Opens the dialog over from's window for order (the server's "order" answer); done runs after a
// shipment was created.
void showDeliveryAssignmentDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done);

}  // namespace qv::sales
