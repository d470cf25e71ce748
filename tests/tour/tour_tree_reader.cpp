#include "tests/tour/tour_tree_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace qv::tour {

namespace {

constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// A program that answers nothing for this long is stuck; its reading ends without what it held back.
constexpr int kCallTimeoutMs = 10000;
// A text is kept up to this many characters: enough for every check.
constexpr glong kMaxTextChars = 4000;

// The view of a window: the whole screen, whatever its size.
constexpr Rect kEverywhere{-(1 << 15), -(1 << 15), 1 << 16, 1 << 16};

// The roles of elements made to hold others, which may hold some later even when they hold none.
bool mayHold(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
      return true;
    default:
      return false;
  }
}

// The roles whose elements may show a text of their own beside their name; the others' text is
// not asked for.
bool mayHoldText(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_ACCELERATOR_LABEL:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_IMAGE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// One element while it is read.
struct TreeReader::Item {
  std::string path;
  int depth = 0;
  bool showing = false;
  std::vector<int> children;
  Node node;
  // What it answers: a role alone does not say (a link inside a label has no extents, a widget
  // may take a label's role without a text), and asking for what it lacks makes the program complain.
  bool hasText = false;
  bool hasExtents = false;
  Rect bounds;  // of its own extents and all its shown elements'
};

// The elements of a reading, kept to serve the next one.
struct TreeReader::Kept {
  std::vector<std::unique_ptr<Item>> items;
  std::unordered_map<std::string, int> at;  // path: index in items
};

namespace {

using Item = TreeReader::Item;

// One reading: the elements found so far and the questions still open.
class Reading {
 public:
  Reading(GDBusConnection* bus, const std::string& program, GMainContext* context, int maxDepth,
          const TreeReader::Kept* earlier, const std::vector<Rect>& drawn)
      : bus_(bus), program_(program), context_(context), maxDepth_(maxDepth), earlier_(earlier), drawn_(drawn) {}

  long asked() const { return asked_; }
  long kept() const { return kept_; }

  std::vector<Node> run() {
    // The root itself is not shown: its children, the program's windows, are the depth-0 elements.
    ask(kRootPath, kAccessible, "GetChildren", nullptr, "(a(so))", [this](GVariant* reply) {
      if (reply == nullptr) return;
      for (const std::string& path : childPaths(reply)) roots_.push_back(add(path, 0, kEverywhere));
    });
    while (open_ > 0) g_main_context_iteration(context_, TRUE);
    std::vector<Node> out;
    for (const int root : roots_) flatten(root, out);
    return out;
  }

  // Its elements, to serve the next reading.
  std::unique_ptr<TreeReader::Kept> keep() {
    auto out = std::make_unique<TreeReader::Kept>();
    for (const int root : roots_) {
      bound(root);
      index(root, out->at);
    }
    out->items = std::move(items_);
    return out;
  }

 private:
  struct Call {
    Reading* reading;
    std::function<void(GVariant*)> answer;  // given nothing when the question failed
  };

  static void finished(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error != nullptr) g_error_free(error);
    call->answer(reply);
    if (reply != nullptr) g_variant_unref(reply);
    --call->reading->open_;
  }

  void ask(const std::string& path, const char* interface, const char* method, GVariant* parameters,
           const char* replyType, std::function<void(GVariant*)> answer) {
    ++open_;
    ++asked_;
    g_dbus_connection_call(bus_, program_.c_str(), path.c_str(), interface, method, parameters,
                           G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                           &Reading::finished, new Call{this, std::move(answer)});
  }

  // An element shown in the reading before, with nothing drawn over it or what it holds since, is
  // what it was then: it and all it holds are taken over without a question. All it holds must
  // have been in view, inside what holds it: what lies outside (past the window's edge, scrolled
  // out of a pane) moves without a drawing.
  const Item* unchanged(const std::string& path, int depth, const Rect& view) const {
    const Item* found = earlier(path);
    if (found == nullptr) return nullptr;
    const Item& old = *found;
    if (old.depth != depth || !old.showing || old.node.extents.width <= 1 || old.node.extents.height <= 1 ||
        !inside(old.bounds, view)) {
      return nullptr;
    }
    for (const Rect& area : drawn_) {
      if (meet(old.bounds, area)) return nullptr;
    }
    return &old;
  }

  // The element at path in the reading before, if it was there.
  const Item* earlier(const std::string& path) const {
    if (earlier_ == nullptr) return nullptr;
    const auto found = earlier_->at.find(path);
    return found == earlier_->at.end() ? nullptr : earlier_->items[found->second].get();
  }

  // A taken-over element that holds others is asked for its children still: what it holds may
  // have been built anew before the program drew it. When they differ it is read afresh.
  int copy(const Item& old, const Rect& view) {
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::make_unique<Item>());
    Item& item = *items_.back();
    item.path = old.path;
    item.depth = old.depth;
    item.showing = old.showing;
    item.node = old.node;
    item.hasText = old.hasText;
    item.hasExtents = old.hasExtents;
    ++kept_;
    const Rect inner = overlap(view, old.node.extents);
    std::vector<std::string> held;
    for (const int child : old.children) {
      const Item& was = *earlier_->items[child];
      held.push_back(was.path);
      const int copied = copy(was, inner);
      items_[index]->children.push_back(copied);
    }
    if (old.showing && (!held.empty() || mayHold(old.node.role))) {
      ask(old.path, kAccessible, "GetChildren", nullptr, "(a(so))", [this, index, view, held](GVariant* reply) {
        if (reply != nullptr && childPaths(reply) == held) return;
        Item& it = *items_[index];
        it.children.clear();
        it.showing = false;
        it.node = Node{};
        it.node.depth = it.depth;
        --kept_;
        readAfresh(index, view);
      });
    }
    return index;
  }

  // Its state comes first: a hidden element is asked nothing more, and its children are not read.
  // view: the part of the screen its holders leave in view.
  int add(const std::string& path, int depth, const Rect& view) {
    if (const Item* old = unchanged(path, depth, view)) return copy(*old, view);
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::make_unique<Item>());
    Item& item = *items_.back();
    item.path = path;
    item.depth = depth;
    item.node.depth = depth;
    readAfresh(index, view);
    return index;
  }

  void readAfresh(int index, const Rect& view) {
    ask(items_[index]->path, kAccessible, "GetState", nullptr, "(au)", [this, index, view](GVariant* reply) {
      if (reply == nullptr) return;
      GVariant* words = g_variant_get_child_value(reply, 0);
      gsize count = 0;
      const auto* bits = static_cast<const std::uint32_t*>(g_variant_get_fixed_array(words, &count, sizeof(std::uint32_t)));
      const unsigned bit = ATSPI_STATE_SHOWING;
      const bool showing = count > bit / 32 && (bits[bit / 32] & (1u << (bit % 32))) != 0;
      g_variant_unref(words);
      if (!showing) return;
      items_[index]->showing = true;
      describe(index);
      if (items_[index]->depth < maxDepth_) grow(index, view);
    });
  }

  // Its extents were asked before its children, so they are in when the children come: the
  // program answers in turn.
  void grow(int index, Rect view) {
    ask(items_[index]->path, kAccessible, "GetChildren", nullptr, "(a(so))", [this, index, view](GVariant* reply) {
      if (reply == nullptr) return;
      const int depth = items_[index]->depth + 1;
      const Rect inner = overlap(view, items_[index]->node.extents);
      for (const std::string& path : childPaths(reply)) {
        const int child = add(path, depth, inner);
        items_[index]->children.push_back(child);
      }
    });
  }

  void askRole(int index) {
    ask(items_[index]->path, kAccessible, "GetRole", nullptr, "(u)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      guint32 role = 0;
      g_variant_get(reply, "(u)", &role);
      Node& node = items_[index]->node;
      node.role = static_cast<AtspiRole>(role);
      gchar* name = atspi_role_get_name(node.role);
      node.roleName = name != nullptr ? name : "";
      g_free(name);
    });
  }

  // Answered after its role: the program answers in turn.
  void askInterfaces(int index) {
    ask(items_[index]->path, kAccessible, "GetInterfaces", nullptr, "(as)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      GVariant* names = g_variant_get_child_value(reply, 0);
      GVariantIter iter;
      g_variant_iter_init(&iter, names);
      const gchar* name = nullptr;
      while (g_variant_iter_next(&iter, "&s", &name)) {
        if (std::strcmp(name, kText) == 0) items_[index]->hasText = true;
        if (std::strcmp(name, kComponent) == 0) items_[index]->hasExtents = true;
      }
      g_variant_unref(names);
      if (items_[index]->hasExtents) extents(index);
      if (items_[index]->hasText && mayHoldText(items_[index]->node.role)) text(index);
    });
  }

  // An element keeps the role it was made with, and its interfaces: one known from the reading
  // before is not asked them again (a whole reading asks them). A new one's extents come after its
  // children, so what it holds is not taken over from the reading before.
  void describe(int index) {
    const std::string path = items_[index]->path;
    const Item* old = earlier(path);
    const bool known = old != nullptr && old->node.role != ATSPI_ROLE_INVALID;
    if (known) {
      Node& node = items_[index]->node;
      node.role = old->node.role;
      node.roleName = old->node.roleName;
      items_[index]->hasText = old->hasText;
      items_[index]->hasExtents = old->hasExtents;
    } else {
      askRole(index);
      askInterfaces(index);
    }
    ask(path, kProperties, "Get", g_variant_new("(ss)", kAccessible, "Name"), "(v)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      GVariant* value = nullptr;
      g_variant_get(reply, "(v)", &value);
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) items_[index]->node.name = g_variant_get_string(value, nullptr);
      g_variant_unref(value);
    });
    if (!known) return;
    if (old->hasExtents) extents(index);
    if (old->hasText && mayHoldText(old->node.role)) text(index);
  }

  void extents(int index) {
    ask(items_[index]->path, kComponent, "GetExtents", g_variant_new("(u)", ATSPI_COORD_TYPE_SCREEN), "((iiii))",
        [this, index](GVariant* reply) {
          if (reply == nullptr) return;
          Rect& r = items_[index]->node.extents;
          g_variant_get(reply, "((iiii))", &r.x, &r.y, &r.width, &r.height);
        });
  }

  // One question for the whole text, cut here: asking its length first would cost a question more.
  void text(int index) {
    ask(items_[index]->path, kText, "GetText", g_variant_new("(ii)", 0, -1), "(s)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      const gchar* content = nullptr;
      g_variant_get(reply, "(&s)", &content);
      if (content == nullptr || *content == '\0') return;
      Node& node = items_[index]->node;
      if (g_utf8_strlen(content, -1) <= kMaxTextChars) {
        node.text = content;
      } else {
        gchar* head = g_utf8_substring(content, 0, kMaxTextChars);
        node.text = head;
        g_free(head);
      }
    });
  }

  static std::vector<std::string> childPaths(GVariant* reply) {
    std::vector<std::string> paths;
    GVariant* list = g_variant_get_child_value(reply, 0);
    GVariantIter iter;
    g_variant_iter_init(&iter, list);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(&iter, "(&s&o)", &name, &path)) paths.emplace_back(path);
    g_variant_unref(list);
    return paths;
  }

  // The text asked after the name may have come back first: it is compared once both are in.
  void flatten(int index, std::vector<Node>& out) {
    Item& it = *items_[index];
    if (!it.showing) return;
    if (!it.node.text.empty() && it.node.text == it.node.name) it.node.text.clear();
    out.push_back(it.node);
    for (const int child : it.children) flatten(child, out);
  }

  // Only what the reading holds: an element read afresh leaves what it held before behind.
  void index(int at, std::unordered_map<std::string, int>& paths) const {
    paths.emplace(items_[at]->path, at);
    for (const int child : items_[at]->children) index(child, paths);
  }

  Rect bound(int index) {
    Item& it = *items_[index];
    it.bounds = it.showing ? it.node.extents : Rect{};
    if (!it.showing) return it.bounds;
    for (const int child : it.children) it.bounds = unite(it.bounds, bound(child));
    return it.bounds;
  }

  GDBusConnection* bus_;
  const std::string& program_;
  GMainContext* context_;
  const int maxDepth_;
  const TreeReader::Kept* earlier_;
  const std::vector<Rect>& drawn_;
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<int> roots_;
  int open_ = 0;
  long asked_ = 0;
  long kept_ = 0;
};

}  // namespace

TreeReader::TreeReader(GDBusConnection* bus, std::string program)
    : bus_(static_cast<GDBusConnection*>(g_object_ref(bus))), program_(std::move(program)),
      context_(g_main_context_new()) {}

TreeReader::~TreeReader() {
  kept_.reset();
  g_main_context_unref(context_);
  g_object_unref(bus_);
}

std::vector<Node> TreeReader::read(int maxDepth, const std::vector<Rect>& drawn, bool whole) {
  // The answers come back on a context of the reading's own: nothing else runs while it waits.
  g_main_context_push_thread_default(context_);
  Reading reading(bus_, program_, context_, maxDepth, whole ? nullptr : kept_.get(), drawn);
  std::vector<Node> nodes = reading.run();
  questions_ += reading.asked();
  keptElements_ += reading.kept();
  kept_ = reading.keep();
  g_main_context_pop_thread_default(context_);
  return nodes;
}

void TreeReader::ping() {
  GVariant* reply = g_dbus_connection_call_sync(bus_, program_.c_str(), kRootPath, kAccessible, "GetRole", nullptr,
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs,
                                                nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

GDBusConnection* connectAccessibilityBus(std::string& error) {
  GError* failure = nullptr;
  std::string address;
  if (const char* given = g_getenv("AT_SPI_BUS_ADDRESS")) address = given;
  if (address.empty()) {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (session == nullptr) {
      error = std::string("no session bus: ") + failure->message;
      g_error_free(failure);
      return nullptr;
    }
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                  nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                  nullptr, &failure);
    g_object_unref(session);
    if (reply == nullptr) {
      error = std::string("the session has no accessibility bus: ") + failure->message;
      g_error_free(failure);
      return nullptr;
    }
    const gchar* found = nullptr;
    g_variant_get(reply, "(&s)", &found);
    address = found;
    g_variant_unref(reply);
  }
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &failure);
  if (bus == nullptr) {
    error = "the accessibility bus " + address + " could not be reached: " + failure->message;
    g_error_free(failure);
  }
  return bus;
}

}  // namespace qv::tour
