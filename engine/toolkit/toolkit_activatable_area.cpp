/*
 * Gives ActivatableArea a widget class whose accessible also implements AtkAction. The constructor
 * has initAreaClass name that accessible type for the class, and a request to perform the action
 * then passes through doAction to the activation stored on the widget.
 */
#include "engine/toolkit/toolkit_activatable_area.h"

#include <gtk/gtk-a11y.h>

#include "engine/toolkit/toolkit_accessible.h"

namespace {

struct QvActivatableAccessible {
  GtkWidgetAccessible parent;
};
struct QvActivatableAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};

void qv_activatable_accessible_action_init(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(QvActivatableAccessible, qv_activatable_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, qv_activatable_accessible_action_init))

void qv_activatable_accessible_init(QvActivatableAccessible*) {}
void qv_activatable_accessible_class_init(QvActivatableAccessibleClass*) {}

// An accessible can outlive its widget, so a null widget is refused like a wrong index or an
// insensitive or hidden widget.
gboolean doAction(AtkAction* action, gint index) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  if (index != 0 || widget == nullptr || !gtk_widget_is_sensitive(widget) || !gtk_widget_get_visible(widget)) {
    return FALSE;
  }
  return qv::runActivation(*Glib::wrap(widget)) ? TRUE : FALSE;
}
gint actionCount(AtkAction*) { return 1; }
const gchar* actionName(AtkAction*, gint index) { return index == 0 ? "click" : nullptr; }

void qv_activatable_accessible_action_init(AtkActionIface* iface) {
  iface->do_action = doAction;
  iface->get_n_actions = actionCount;
  iface->get_name = actionName;
}

void initAreaClass(gpointer widgetClass, gpointer) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(widgetClass), qv_activatable_accessible_get_type());
}

}  // namespace

namespace qv {

// The type name makes glibmm register a separate GType, so the class change does not reach plain
// drawing areas.
ActivatableArea::ActivatableArea()
    : Glib::ObjectBase("QvActivatableArea"), Glib::ExtraClassInit(&initAreaClass), Gtk::DrawingArea() {}

}  // namespace qv
