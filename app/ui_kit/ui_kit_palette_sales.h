// The colours of the sales screens' shipments and carriers, named in the palette (their values
// live in ui_kit_palette.cpp, so this header stays light).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// A shipment's status wherever the sales screens show it, the shipments page's own accent and the
// ink of its amounts to collect.
namespace shipmentState {
extern const AppColor pending;
extern const AppColor pickedUp;
extern const AppColor inTransit;
extern const AppColor delivered;
extern const AppColor returned;
extern const AppColor cancelled;
extern const AppColor pageAccent;
extern const AppColor codInk;
}  // namespace shipmentState

// The badges of the carriers by kind; another kind is slate.
namespace carrier {
extern const AppColor viettelPost;
extern const AppColor giaohangtietkiem;
extern const AppColor giaohangnhanh;
extern const AppColor other;
}  // namespace carrier

}  // namespace qv::ui
