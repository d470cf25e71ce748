// The stock list's colours: its sections, the kind tags of its rows, the packing label's tag, and
// the quantity low (5 or less) or not. Defined with the palette (ui_kit_palette.cpp).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::stock {
extern const AppColor products;
extern const AppColor materials;
extern const AppColor materialVariant;
extern const AppColor product;
extern const AppColor productVariant;
extern const AppColor spec;
extern const AppColor low;
extern const AppColor inStock;
}  // namespace qv::ui::stock
