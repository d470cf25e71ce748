// How this machine places call-centre calls: "trunk" (the company's trunk, talked from here),
// "pc" (this computer's phone application) or "android" (a paired Android phone). Kept in the
// account's setting "cc.call_mode"; anything else stored there is ignored.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_holder.h"

namespace qv {
class Scope;
}

namespace qv::calls {

inline constexpr const char* kCallModeSetting = "cc.call_mode";

// "trunk" until the setting is read; one per account scope.
inline const StateHolder<std::string> callModeProvider{"callModeProvider", "trunk"};

bool isCallMode(const std::string& mode);

class CallModeController {
 public:
  // Reads the setting and takes a known mode; failures are ignored.
  static void load(Scope& scope);
  // Takes a known mode at once and stores it (write failures ignored); other modes change nothing.
  static void setMode(Scope& scope, const std::string& mode);
};

}  // namespace qv::calls
