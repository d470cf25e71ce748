/*
 * Declares the final GtkApplication subclass, its constructor, and the program's id and window
 * title.
 */
#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

#define QV_APPLICATION_ID "com.maravanesoft.quorvel"
#define QV_WINDOW_TITLE "Quorvel"

MyApplication* my_application_new(void);
