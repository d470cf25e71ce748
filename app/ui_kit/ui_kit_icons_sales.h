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
inline constexpr char32_t salesCommission = 0xE051;
inline constexpr char32_t salesOnline = cardApproved;
// The server out of reach; 0xE0E8 already draws the star, so the font's own code point.
inline constexpr char32_t salesOffline = 0xF0164;  // cloud-off-outline
inline constexpr char32_t warehouse = 0xF0F81;     // warehouse
inline constexpr char32_t barcode = 0xF0072;       // barcode-scan
inline constexpr char32_t salesPrint = 0xF042A;    // printer
inline constexpr char32_t cart = sales;
// The export slips and their batches.
inline constexpr char32_t slipOther = 0xF0CFA;    // clipboard-arrow-right-outline
inline constexpr char32_t slipPrint = 0xF1786;    // printer-outline
inline constexpr char32_t lotAdjust = 0xF1892;    // layers-edit
inline constexpr char32_t lotFifo = 0xF00FB;      // call-split
inline constexpr char32_t lotStore = 0xF1361;     // store-outline

// Delivery, returns and shipments: the font's own code points where the table has no glyph.
inline constexpr char32_t openOnWeb = 0xF03CC;       // open-in-new
inline constexpr char32_t returnGoods = 0xF006F;     // backup-restore
inline constexpr char32_t stepDown = 0xF0377;        // minus-circle-outline
inline constexpr char32_t stepUp = 0xF0419;          // plus-circle-outline
inline constexpr char32_t radioOn = 0xF043E;         // radiobox-marked
inline constexpr char32_t radioOff = 0xF043D;        // radiobox-blank
inline constexpr char32_t viewGrid = 0xF11D9;        // view-grid-outline
inline constexpr char32_t viewList = 0xF148B;        // view-list-outline
inline constexpr char32_t actionsMenu = 0xF01D9;     // dots-vertical
inline constexpr char32_t recipient = 0xF0013;       // account-outline
inline constexpr char32_t addressPin = 0xF07D9;      // map-marker-outline
inline constexpr char32_t pickupStore = 0xF10C1;     // storefront-outline
inline constexpr char32_t pickedUp = salesSlips;
inline constexpr char32_t deliveredMark = cardApproved;
inline constexpr char32_t deliveryStaff = members;

// The stock list.
inline constexpr char32_t stockProduct = productCatalogue;
inline constexpr char32_t stockMaterial = 0xF0F59;  // layers-triple-outline

}  // namespace qv::ui::glyph
