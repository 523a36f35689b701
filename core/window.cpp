// Control lookup and the small builders that window definitions use.
#include "core/window.h"

#include <cstdio>
#include <cstdlib>

namespace zen {

// Scans in the order the controls were added and returns the first match. With the default index
// of -1 it finds only a single control, so an element of a control array needs its own index:
// Label1[2] is found by ("Label1", 2), not by "Label1" alone.
Control* Window::find(std::string_view cname, int index) {
  for (Control& c : controls)
    if (c.name == cname && c.index == index) return &c;
  return nullptr;
}

const Control* Window::find(std::string_view cname, int index) const {
  for (const Control& c : controls)
    if (c.name == cname && c.index == index) return &c;
  return nullptr;
}

Control& Window::ctl(std::string_view cname, int index) {
  if (Control* c = find(cname, index)) return *c;
  std::fprintf(stderr, "zenitron: window %s has no control %.*s(%d)\n", name.c_str(),
               static_cast<int>(cname.size()), cname.data(), index);
  std::abort();  // a programming error: every window names its own controls
}

// Appends at the end of the deque, so references handed out earlier stay valid. Name and index are
// not checked for duplicates: find would reach only the first of two equal controls.
Control& Window::add(Kind kind, std::string cname, int index, int l, int t, int w, int h, std::string cap) {
  Control& c = controls.emplace_back();
  c.kind = kind;
  c.name = std::move(cname);
  c.index = index;
  c.left = l;
  c.top = t;
  c.width = w;
  c.height = h;
  c.caption = std::move(cap);
  return c;
}

Control& Window::label(std::string cname, int index, int l, int t, int w, int h, std::string cap) {
  Control& c = add(Kind::Label, std::move(cname), index, l, t, w, h, std::move(cap));
  c.transparent = true;
  return c;
}

Control& Window::button(std::string cname, int index, int l, int t, int w, int h, std::string cap) {
  return add(Kind::Button, std::move(cname), index, l, t, w, h, std::move(cap));
}

Control& Window::option(std::string cname, int index, int l, int t, int w, int h, std::string cap) {
  Control& c = add(Kind::Option, std::move(cname), index, l, t, w, h, std::move(cap));
  c.transparent = true;
  return c;
}

// An empty title makes a menu title or bare entry; otherwise it must equal the name, not the
// caption, of the title it belongs to.
Control& Window::menu(std::string cname, std::string title, std::string cap) {
  Control& c = add(Kind::Menu, std::move(cname), -1, 0, 0, 0, 0, std::move(cap));
  c.menu = std::move(title);
  return c;
}

// Enabled by default but with interval 0, so running() stays false until an interval is set.
Control& Window::timer(std::string cname) {
  Control& c = add(Kind::Timer, std::move(cname), -1, 0, 0, 0, 0);
  c.visible = false;
  return c;
}

// Goes through add rather than label, which would make the box transparent.
Control& Window::whitebox(std::string cname, int index, int l, int t, int w, int h) {
  Control& c = add(Kind::Label, std::move(cname), index, l, t, w, h);
  c.backcolor = kWhite;
  c.border = true;
  c.align = Align::Center;
  return c;
}

// Leaves loaded as it is.
void Window::reset() {
  controls.clear();
  caption.clear();
  left = top = width = height = 0;
  backcolor = kDefault;
  border = Border::Fixed;
  titlebar = controlbox = true;
  minbutton = maxbutton = false;
  font = Font{"ＭＳ 明朝", 9.6};
  visible = false;
  enabled = true;
  windowstate = WinState::Normal;
  onclose = nullptr;
  // These point into controls, which was emptied above, so they would dangle if kept.
  focus = openmenu = menuitem = nullptr;
}

// An entry that itself belongs to a title never has a drop-down, so menus are one level deep.
bool Window::hasdropdown(const Control& title) const {
  if (title.kind != Kind::Menu || !title.menu.empty()) return false;
  for (const Control& c : controls)
    if (c.kind == Kind::Menu && c.menu == title.name) return true;
  return false;
}

}  // namespace zen
