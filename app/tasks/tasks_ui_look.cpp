/*
 * Unpacks a 32-bit colour into channels from 0 to 1, so 0xFF4F46E5 gives alpha 1.0 and red 79/255,
 * and maps due tones to status colours or the caller's fallback.
 */
#include "app/tasks/tasks_ui_look.h"

namespace qv::tasks {

ui::AppColor argbColour(std::uint32_t argb) {
  ui::AppColor colour;
  colour.a = ((argb >> 24) & 0xFFu) / 255.0;
  colour.r = ((argb >> 16) & 0xFFu) / 255.0;
  colour.g = ((argb >> 8) & 0xFFu) / 255.0;
  colour.b = (argb & 0xFFu) / 255.0;
  return colour;
}

ui::AppColor dueToneColour(DueTone tone, const ui::AppColor& fallback) {
  switch (tone) {
    case DueTone::overdue: return ui::status::alert;
    case DueTone::dueToday: return ui::status::waiting;
    case DueTone::plain: break;
  }
  return fallback;
}

}  // namespace qv::tasks
