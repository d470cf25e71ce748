// One message of a ticket's exchange: a rounded card, the customer's at the left on the surface,
// staff messages at the right in teal; author, label and time above the content and pictures.
#pragma once

#include <gtkmm/box.h>

#include <string>
#include <vector>

namespace qv::care {

inline constexpr int kThreadEntryMaxWidth = 620;
inline constexpr int kTicketPictureSide = 96;

class CareThreadEntry : public Gtk::Box {
 public:
  CareThreadEntry(const std::string& author, const std::string& time, const std::string& content,
                  const std::vector<std::string>& imageUrls, bool fromCustomer, const std::string& label);
  bool fromCustomer() const { return fromCustomer_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  bool fromCustomer_;
};

}  // namespace qv::care
