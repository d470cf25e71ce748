// The windows opened over a main window (dialogs, forms, settings windows): each registers with
// how it closes, so the owner of the main window can close all of them at once. A locked
// account must leave none of its windows reachable.
#pragma once

#include <functional>
#include <vector>

namespace Gtk {
class Window;
}

namespace qv {

// Tracks window until it is destroyed; close ends it the window's own way (as a dismissal) and
// may be called more than once.
void trackOpenedWindow(Gtk::Window& window, std::function<void()> close);
// The tracked windows whose transient-for chain reaches main, the most recently opened first.
std::vector<Gtk::Window*> openedWindowsOver(const Gtk::Window& main);
// Closes them in that order, so a window opened over another goes before it.
void closeWindowsOver(const Gtk::Window& main);

}  // namespace qv
