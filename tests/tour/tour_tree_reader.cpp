#include "tests/tour/tour_tree_reader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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

// One element while it is read.
struct Item {
  std::string path;
  int depth = 0;
  bool stateKnown = false;
  bool showing = false;
  bool childrenKnown = false;
  std::vector<std::string> childPaths;
  std::vector<int> children;
  Node node;
};

// One reading: the elements found so far and the questions still open.
class Reading {
 public:
  Reading(GDBusConnection* bus, const std::string& program, GMainContext* context, int maxDepth)
      : bus_(bus), program_(program), context_(context), maxDepth_(maxDepth) {}

  std::vector<Node> run() {
    // The root itself is not shown: its children, the program's windows, are the depth-0 elements.
    ask(kRootPath, kAccessible, "GetChildren", nullptr, "(a(so))", [this](GVariant* reply) {
      if (reply == nullptr) return;
      for (const std::string& path : childPaths(reply)) roots_.push_back(add(path, 0));
    });
    while (open_ > 0) g_main_context_iteration(context_, TRUE);
    std::vector<Node> out;
    for (const int root : roots_) flatten(root, out);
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
    g_dbus_connection_call(bus_, program_.c_str(), path.c_str(), interface, method, parameters,
                           G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                           &Reading::finished, new Call{this, std::move(answer)});
  }

  // Its state and its children are asked together: a level of the tree is one round trip.
  int add(const std::string& path, int depth) {
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::make_unique<Item>());
    Item& item = *items_.back();
    item.path = path;
    item.depth = depth;
    item.node.depth = depth;
    ask(path, kAccessible, "GetState", nullptr, "(au)", [this, index](GVariant* reply) {
      Item& it = *items_[index];
      it.stateKnown = true;
      if (reply != nullptr) {
        GVariant* words = g_variant_get_child_value(reply, 0);
        gsize count = 0;
        const auto* bits = static_cast<const std::uint32_t*>(g_variant_get_fixed_array(words, &count, sizeof(std::uint32_t)));
        const unsigned bit = ATSPI_STATE_SHOWING;
        it.showing = count > bit / 32 && (bits[bit / 32] & (1u << (bit % 32))) != 0;
        g_variant_unref(words);
      }
      if (it.showing) describe(index);
      grow(index);
    });
    ask(path, kAccessible, "GetChildren", nullptr, "(a(so))", [this, index](GVariant* reply) {
      Item& it = *items_[index];
      it.childrenKnown = true;
      if (reply != nullptr) it.childPaths = childPaths(reply);
      grow(index);
    });
    return index;
  }

  // A shown element's children are read once both answers are in; a hidden one's never.
  void grow(int index) {
    Item& it = *items_[index];
    if (!it.stateKnown || !it.childrenKnown || !it.showing || it.depth >= maxDepth_) return;
    const std::vector<std::string> paths = std::move(it.childPaths);
    const int depth = it.depth + 1;
    for (const std::string& path : paths) {
      const int child = add(path, depth);
      items_[index]->children.push_back(child);
    }
  }

  void describe(int index) {
    const std::string path = items_[index]->path;
    ask(path, kAccessible, "GetRole", nullptr, "(u)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      guint32 role = 0;
      g_variant_get(reply, "(u)", &role);
      Node& node = items_[index]->node;
      node.role = static_cast<AtspiRole>(role);
      gchar* name = atspi_role_get_name(node.role);
      node.roleName = name != nullptr ? name : "";
      g_free(name);
    });
    ask(path, kProperties, "Get", g_variant_new("(ss)", kAccessible, "Name"), "(v)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      GVariant* value = nullptr;
      g_variant_get(reply, "(v)", &value);
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) items_[index]->node.name = g_variant_get_string(value, nullptr);
      g_variant_unref(value);
    });
    ask(path, kAccessible, "GetInterfaces", nullptr, "(as)", [this, index](GVariant* reply) {
      if (reply == nullptr) return;
      GVariant* names = g_variant_get_child_value(reply, 0);
      gsize count = 0;
      const gchar** interfaces = g_variant_get_strv(names, &count);
      const auto has = [&](const char* wanted) {
        return std::any_of(interfaces, interfaces + count, [&](const gchar* i) { return g_strcmp0(i, wanted) == 0; });
      };
      if (has(kComponent)) extents(index);
      if (has(kText)) text(index);
      g_free(interfaces);
      g_variant_unref(names);
    });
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
    out.push_back(std::move(it.node));
    for (const int child : it.children) flatten(child, out);
  }

  GDBusConnection* bus_;
  const std::string& program_;
  GMainContext* context_;
  const int maxDepth_;
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<int> roots_;
  int open_ = 0;
};

}  // namespace

TreeReader::TreeReader(GDBusConnection* bus, std::string program)
    : bus_(static_cast<GDBusConnection*>(g_object_ref(bus))), program_(std::move(program)),
      context_(g_main_context_new()) {}

TreeReader::~TreeReader() {
  g_main_context_unref(context_);
  g_object_unref(bus_);
}

std::vector<Node> TreeReader::read(int maxDepth) {
  // The answers come back on a context of the reading's own: nothing else runs while it waits.
  g_main_context_push_thread_default(context_);
  Reading reading(bus_, program_, context_, maxDepth);
  std::vector<Node> nodes = reading.run();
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
