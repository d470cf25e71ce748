#include "app/security/security_pin_rules.h"

#include <regex>

namespace qv::security {
namespace {

std::string twoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

bool isWeakPin(const std::string& pin) {
  static const std::regex repeated("^(\\d)\\1+$");
  if (std::regex_match(pin, repeated)) return true;
  if (pin.empty()) return false;
  return std::string("0123456789").find(pin) != std::string::npos ||
         std::string("9876543210").find(pin) != std::string::npos;
}

std::string wrongPinMessage(int left) {
  if (left < 1) return "";
  // Built from pieces around the number.
  return "Mã PIN không đúng · còn " + std::to_string(left) + " lần thử";
}

std::string lockWaitText(std::int64_t remainingMs) {
  const std::int64_t seconds = remainingMs / 1000;
  std::string amount;
  if (seconds < 60) {
    amount = std::to_string(seconds) + " giây";
  } else {
    amount = std::to_string(seconds / 60) + ":" + twoDigits(static_cast<int>(seconds % 60));
  }
  return "Nhập sai nhiều lần — thử lại sau " + amount;
}

std::string setupWaitText(std::int64_t remainingMs) {
  return "Sai nhiều lần — thử lại sau " + std::to_string(remainingMs / 1000) + " giây.";
}

}  // namespace qv::security
