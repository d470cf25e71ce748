// People and groups: initials, the avatar colours, UserAvatar, GroupAvatar, and the counter pills.
#pragma once

#include <gtkmm/drawingarea.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enums.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// Module marks: the colour and the tint of each category.
using qv::core::VelmoraCategory;
struct ModuleColour {
  AppColor colour;
  AppColor tint;
  bool operator==(const ModuleColour&) const = default;
};
ModuleColour moduleColour(VelmoraCategory category);
// The seven avatar colours: work, hr, sales, wh, prod, fin, status.
const std::vector<ModuleColour>& avatarPalette();

// Up to two initials, upper-cased: the first characters of the last two words that begin with a
// letter or digit; "?" for a blank or absent name.
std::string avatarInitials(const std::optional<std::string>& name);
// The avatar colour pair of a name: the sum of its UTF-16 code units modulo 7.
ModuleColour avatarPaletteColor(const std::optional<std::string>& name);
// "99+" from 100 on, else the number.
std::string cappedCount(int count);

class UserAvatar : public Gtk::DrawingArea {
 public:
  UserAvatar(std::optional<std::string> name, std::optional<std::string> localImage, std::optional<std::string> imageUrl,
             double size, std::optional<AppColor> ring = std::nullopt);
  // Shows another person in place (a recycled row): nothing happens when it is the same one.
  void show(std::optional<std::string> name, std::optional<std::string> localImage, std::optional<std::string> imageUrl);
  // The initials' colour from this key (the person's or conversation's id) in place of the name,
  // so two people with the same initials differ.
  void setColourKey(std::optional<std::string> key);
  // The ring in the page colour of the theme in force (group members).
  void setPageRing(bool on);
  bool showsPicture() const { return static_cast<bool>(picture_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;

 private:
  void load();

  std::optional<std::string> name_;
  std::optional<std::string> localImage_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> colourKey_;
  double size_;
  std::optional<AppColor> ring_;
  bool pageRing_ = false;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  // Counts the pictures asked for, so one that arrives after the avatar moved on is dropped.
  unsigned loads_ = 0;
};

struct GroupMember {
  std::optional<std::string> name;
  std::optional<std::string> avatarPath;
  std::optional<std::string> colourKey{};  // what the initials' colour comes from; the name when none
  bool operator==(const GroupMember&) const = default;
};

// Up to four member faces packed in one square, each the member's stored picture or initials;
// the fourth place shows "+n" as a count bubble when more than four belong to the group.
class GroupAvatar : public Gtk::DrawingArea {
 public:
  GroupAvatar(std::vector<GroupMember> members, int memberCount, double size);
  // Shows another group in place (a recycled row): nothing happens when it is the same one.
  void show(std::vector<GroupMember> members, int memberCount);
  // The number in the count bubble, or none when the fourth place shows a face.
  std::optional<std::string> bubbleText() const;
  // Whether the member's stored picture has arrived (the initials face stands in until then).
  bool showsPicture(std::size_t member) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;

 private:
  void load();

  std::vector<GroupMember> members_;
  int memberCount_;
  double size_;
  std::vector<Glib::RefPtr<Gdk::Pixbuf>> pictures_;  // per shown member, empty until loaded
  unsigned loads_ = 0;  // as UserAvatar's
};

// A pill with a count ("99+" above 99); nothing at all below 1.
class UnreadBadge : public Gtk::DrawingArea {
 public:
  UnreadBadge(int count, AppColor fill);
  void setCount(int count);
  void setFill(AppColor fill);
  const std::string& text() const { return text_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int pillWidth();

  int count_;
  AppColor fill_;
  std::string text_;
  // A recycled row's badge mostly shows again the count it had: its width is measured once.
  std::string measuredText_;
  unsigned measuredContext_ = 0;  // the serial of the Pango context it was measured in
  int measuredWidth_ = 0;
};

}  // namespace qv::ui
