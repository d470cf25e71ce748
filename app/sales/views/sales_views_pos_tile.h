// One product of the point of sale's grid, and the dialog that picks one of a product's variants.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/sales/state/sales_image_cache.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_idle.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::sales {

inline constexpr int kProductTileWidth = 190;
inline constexpr int kProductTileHeight = 276;
inline constexpr int kProductGridGap = 12;
inline constexpr int kProductGridMaxColumns = 6;

bool productHasVariants(const Json& product);
// Green in stock here, amber in stock elsewhere only, red out of stock everywhere.
ui::AppColor productStockColour(const Json& product);
// The stock chip's tooltip: each store's stock, or this store's and the total.
std::string productStockTooltip(const Json& product);
// "3 BIẾN THỂ", or "BIẾN THỂ" while no variant was downloaded.
std::string variantBadgeText(const Json& product);

class ProductTile : public ui::HoverRegion {
 public:
  // cache may be null: no pictures then.
  ProductTile(const Json& product, std::function<void()> onAdd, std::function<void()> onOpenVariants,
              std::shared_ptr<ProductImageCache> cache);
  Gtk::Button& actionButton() { return *button_; }

 private:
  void trigger();

  Gtk::Button* button_ = nullptr;
  std::function<void()> action_;
  IdleCall pending_;
};

// A variant of product, or none when closed.
class VariantPickerDialog : public ui::AnswerDialog<std::optional<Json>> {
 public:
  VariantPickerDialog(Gtk::Window* parent, const Json& product, Done done);
  ~VariantPickerDialog() override;
};

}  // namespace qv::sales
