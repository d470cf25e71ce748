#include "app/calls/center/calls_center_ui_appointment_row.h"

namespace qv::calls {

void openAppointmentProfile(Scope&, const std::string&) {}

}  // namespace qv::calls
