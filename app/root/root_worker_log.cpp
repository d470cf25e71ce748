/*
 * Folds a run of identical worker texts into one printed line and a later count.
 */
#include "app/root/root_worker_log.h"

namespace qv::root {

std::vector<std::string> WorkerLogFolding::add(const std::string& text, std::int64_t nowMs) {
  // Repeats leave lastPrintedMs_ alone: printed at 0, folded at 60000, printed again at 60001
  // after "(lặp lại 1 lần)".
  if (printedOnce_ && text == last_ && nowMs - lastPrintedMs_ <= kWindowMs) {
    ++repeats_;
    return {};
  }
  std::vector<std::string> lines;
  if (repeats_ > 0) lines.push_back("[worker] (lặp lại " + std::to_string(repeats_) + " lần)");
  lines.push_back("[worker] " + text);
  last_ = text;
  lastPrintedMs_ = nowMs;
  repeats_ = 0;
  printedOnce_ = true;
  return lines;
}

}  // namespace qv::root
