// The display pieces the call centre's screens are built from: the follow-up group header and
// empty state, the caller's meta item, the action and control buttons, the notice shown when the
// call centre cannot be used, the dial key, and the customer panel's tiles, rows, section cards
// and contact-history entries. None holds state or calls the server.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::care {

// "overdue", "today" or any other key: title and colour (none: the muted text colour).
struct FollowUpGroupLook {
  std::string title;  // translated
  std::optional<ui::AppColor> colour;
  bool warning = false;
};
FollowUpGroupLook followUpGroupLook(const std::string& groupKey);

class FollowUpGroupHeader : public Gtk::Box {
 public:
  FollowUpGroupHeader(const std::string& groupKey, std::int64_t count);
};

class FollowUpEmptyState : public Gtk::Box {
 public:
  FollowUpEmptyState(char32_t glyph, const std::string& title, const std::optional<std::string>& message);
};

class CallerMetaItem : public Gtk::Box {
 public:
  CallerMetaItem(char32_t glyph, const std::string& text);
};

class CallActionButton : public Gtk::Box {
 public:
  CallActionButton(ui::AppColor background, ui::AppColor foreground, char32_t glyph, const std::string& label,
                   std::function<void()> onTap);
};

class CallControlButton : public Gtk::Box {
 public:
  CallControlButton(char32_t glyph, const std::string& label, std::function<void()> onTap,
                    std::optional<ui::AppColor> colour, bool active);
  // The colours the round button paints: its fill and the icon's (the slash takes the icon's).
  ui::AppColor fill() const;
  ui::AppColor iconColour() const;
  bool active() const { return active_; }

 private:
  std::optional<ui::AppColor> colour_;
  bool active_;
};

class CallCenterNotice : public Gtk::Box {
 public:
  CallCenterNotice(char32_t glyph, const std::string& title, const std::string& message,
                   std::function<void()> onRetry = {});
};

class DialPadKey : public Gtk::Box {
 public:
  DialPadKey(const std::string& digit, const std::string& letters, std::function<void()> onTap);
};

class CustomerStatTile : public Gtk::Box {
 public:
  CustomerStatTile(const std::string& label, const std::string& value);
};

class CustomerInfoRow : public Gtk::Box {
 public:
  CustomerInfoRow(char32_t glyph, const std::string& text);
};

class CustomerPanelSection : public Gtk::Box {
 public:
  CustomerPanelSection(const std::string& title, const std::vector<Gtk::Widget*>& children,
                       const std::optional<std::string>& trailing = std::nullopt);
};

// The record's title, meta line ("HH:mm dd/MM/yyyy" local · person · method) and body.
struct ContactHistoryLines {
  std::string title;
  std::string meta;
  std::optional<std::string> body;
};
ContactHistoryLines contactHistoryLines(const Json& record);

class ContactHistoryEntry : public Gtk::Box {
 public:
  ContactHistoryEntry(const Json& record, bool last);
  bool last() const { return last_; }

 private:
  bool last_;
};

}  // namespace qv::care
