// The glyphs of the sales section, in the icon table beside the others (ui_kit_icons.cpp); kept
// apart so the screens that do not draw them do not depend on them.
#pragma once

#include "app/ui_kit/ui_kit_icons.h"

namespace qv::ui::glyph {

inline constexpr char32_t salesDashboard = 0xE095;
inline constexpr char32_t salesOrders = cardOrder;
inline constexpr char32_t salesPos = cardBill;
inline constexpr char32_t salesStock = sellCache;
inline constexpr char32_t salesSlips = 0xE03C;
inline constexpr char32_t salesShipments = cardDelivery;
inline constexpr char32_t salesOnline = cardApproved;
// The server out of reach; 0xE0E8 already draws the star, so the font's own code point.
inline constexpr char32_t salesOffline = 0xF0164;  // cloud-off-outline
inline constexpr char32_t warehouse = 0xF0F81;     // warehouse
inline constexpr char32_t barcode = 0xF0072;       // barcode-scan
inline constexpr char32_t cart = sales;
inline constexpr char32_t stockProduct = productCatalogue;
inline constexpr char32_t stockMaterial = 0xF0F59;  // layers-triple-outline
inline constexpr char32_t openOnWeb = openFile;

}  // namespace qv::ui::glyph
