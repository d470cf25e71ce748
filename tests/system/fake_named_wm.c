// A stand-in window manager for system tests: it announces a name the way EWMH window managers
// do (a check window named through _NET_WM_NAME), maps every window that asks and grants every
// configure request. It draws no frames and handles nothing else.
//
// Usage: fake_named_wm [--name NAME | --no-name]   (default name "GNOME Shell")
// Prints "ready" on standard output once it manages the root window; exits 2 when another window
// manager already does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>

static int redirect_refused = 0;

static int on_error(Display* display, XErrorEvent* error) {
  (void)display;
  // Windows may vanish between a request and our answer; only a refused redirect matters.
  if (error->request_code == 2 /* X_ChangeWindowAttributes */ && error->error_code == BadAccess) {
    redirect_refused = 1;
  }
  return 0;
}

static volatile sig_atomic_t stop = 0;
static void on_signal(int signal_number) {
  (void)signal_number;
  stop = 1;
}

int main(int argc, char** argv) {
  const char* name = "GNOME Shell";
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
      name = argv[++i];
    } else if (strcmp(argv[i], "--no-name") == 0) {
      name = NULL;
    } else {
      fprintf(stderr, "usage: %s [--name NAME | --no-name]\n", argv[0]);
      return 64;
    }
  }

  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "fake_named_wm: cannot open display\n");
    return 1;
  }
  XSetErrorHandler(on_error);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (redirect_refused) {
    fprintf(stderr, "fake_named_wm: another window manager is running\n");
    return 2;
  }

  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  Window check = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, CWOverrideRedirect, &attributes);
  Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(display, check, supporting, XA_WINDOW, 32, PropModeReplace,
                  (unsigned char*)&check, 1);
  if (name != NULL) {
    Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, check, net_wm_name, utf8, 8, PropModeReplace,
                    (const unsigned char*)name, (int)strlen(name));
  }
  // The root points at the check window last, so a client never sees a half-made check window.
  XChangeProperty(display, root, supporting, XA_WINDOW, 32, PropModeReplace,
                  (unsigned char*)&check, 1);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);

  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigaction(SIGTERM, &action, NULL);
  sigaction(SIGINT, &action, NULL);

  int fd = ConnectionNumber(display);
  while (!stop) {
    if (XPending(display) == 0) {
      // Wake up now and then so a signal ends the loop without an X event.
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      struct timeval timeout = {0, 200000};
      select(fd + 1, &fds, NULL, NULL, &timeout);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      XMapWindow(display, event.xmaprequest.window);
    } else if (event.type == ConfigureRequest) {
      XConfigureRequestEvent* request = &event.xconfigurerequest;
      XWindowChanges changes;
      changes.x = request->x;
      changes.y = request->y;
      changes.width = request->width;
      changes.height = request->height;
      changes.border_width = request->border_width;
      changes.sibling = request->above;
      changes.stack_mode = request->detail;
      XConfigureWindow(display, request->window, (unsigned int)request->value_mask, &changes);
    }
  }
  XDeleteProperty(display, root, supporting);
  XDestroyWindow(display, check);
  XCloseDisplay(display);
  return 0;
}
