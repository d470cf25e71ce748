// The hub's "write" section is the AI writer.
#include "app/ai/assist/writer/assist_writer_page.h"
#include "app/ai/platform/hub/ai_hub_slots.h"

namespace qv::ai {

Gtk::Widget* buildAiWriterPage(const Json& bootstrap) { return Gtk::make_managed<AiWriterPage>(bootstrap); }

}  // namespace qv::ai
