// A pointer drag that stops over its end point, button still down, for a look in mid-drag.
#pragma once

#include <functional>

namespace Gtk {
class Widget;
}

namespace qv::test {

// As dragPointer (ui_test_support.h), running beforeRelease before the button goes up.
bool dragPointerHolding(Gtk::Widget& widget, int fromX, int fromY, int toX, int toY,
                        const std::function<void()>& beforeRelease);

}  // namespace qv::test
