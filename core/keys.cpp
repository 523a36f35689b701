// The keyboard and the menu bar: the focus and its Tab order, what each key does, and which
// press on a menu title counts as the title's click. The front ends only report and draw, so
// every one of them plays the same game at the keyboard and on the menu bar.
#include <algorithm>
#include <cmath>

#include "core/game.h"

namespace zen {

namespace {

bool focuskind(Kind k) { return k == Kind::Button || k == Kind::Option || k == Kind::ListBox || k == Kind::HScroll; }

// Whether any of the control lies within the window's client area: controls placed beyond it
// (the main window's unit panel) are out of the player's sight and out of the keyboard's reach.
bool inview(const Window& w, const Control& c) {
  int left = c.left, top = c.top;
  const Control* up = &c;
  for (int depth = 0; !up->container.empty() && depth < 8; ++depth) {
    const Control* box = w.find(up->container);
    if (!box) break;
    left += box->left;
    top += box->top;
    up = box;
  }
  return left < w.width && top < w.height && left + c.width > 0 && top + c.height > 0;
}

// The option buttons of c's group (those sharing its container), in the order of the design.
std::vector<Control*> group(Window& w, const Control& c) {
  std::vector<Control*> g;
  for (Control& o : w.controls)
    if (o.kind == Kind::Option && o.container == c.container) g.push_back(&o);
  return g;
}

// The entries of a drop-down, and the titles of the bar, that can be chosen now.
std::vector<Control*> entries(const Game& g, Window& w, const Control& title) {
  std::vector<Control*> e;
  for (Control& c : w.controls)
    if (c.kind == Kind::Menu && c.menu == title.name && g.refusal(w, c) == Refusal::None) e.push_back(&c);
  return e;
}

std::vector<Control*> titles(const Game& g, Window& w) {
  std::vector<Control*> t;
  for (Control& c : w.controls)
    if (c.kind == Kind::Menu && c.menu.empty() && g.refusal(w, c) == Refusal::None) t.push_back(&c);
  return t;
}

// The one after `from` in `list` (the first when `from` is not in it), `step` places on, wrapping.
Control* stepin(const std::vector<Control*>& list, const Control* from, int step) {
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), from);
  if (at == list.end()) return step > 0 ? list.front() : list.back();
  const int i = static_cast<int>(at - list.begin());
  return list[static_cast<std::size_t>(((i + step) % n + n) % n)];
}

}  // namespace

int listrowheight(const Window& w, const Control& c) {
  const double points = c.font.size > 0 ? c.font.size : w.font.size;
  // The text's pixel height (at the 120 dots an inch the windows were laid out for), and a
  // fifth of it again between lines.
  const long text = std::max(1L, std::lround(points * 120.0 / 72.0));
  return static_cast<int>(std::lround(text * 1.2)) * kTwipsPerPixel;
}

int listrows(const Window& w, const Control& c) {
  return std::max(1, (c.height - 4 * kTwipsPerPixel) / listrowheight(w, c));
}

int listmaxtop(const Window& w, const Control& c) {
  return std::max(0, static_cast<int>(c.items.size()) - listrows(w, c));
}

void Game::scrolllist(Window& w, Control& c, int top) {
  c.topindex = std::clamp(top, 0, listmaxtop(w, c));
}

bool Game::canfocus(const Window& w, const Control& c) const {
  return focuskind(c.kind) && refusal(w, c) == Refusal::None && inview(w, c);
}

std::vector<Control*> Game::tabstops(Window& w) const {
  std::vector<Control*> stops;
  for (Control& c : w.controls) {
    if (!canfocus(w, c)) continue;
    if (c.kind == Kind::Option) {
      // The group's stop: its chosen option if that can take the focus, else its first that can.
      Control* stop = nullptr;
      for (Control* o : group(w, c))
        if (canfocus(w, *o) && (o->value == 1 || !stop)) {
          stop = o;
          if (o->value == 1) break;
        }
      if (stop != &c) continue;
    }
    stops.push_back(&c);
  }
  return stops;
}

void Game::setfocus(Window& w, Control* c) {
  if (!c || canfocus(w, *c)) w.focus = c;
}

void Game::settle() {
  for (Window* w : windows_) {
    if (!w->loaded) continue;
    if (w->openmenu && refusal(*w, *w->openmenu) != Refusal::None) closemenu(*w);
    if (w->menuitem && refusal(*w, *w->menuitem) != Refusal::None) w->menuitem = nullptr;
    // Lines taken away leave no list scrolled past its end.
    for (Control& c : w->controls)
      if (c.kind == Kind::ListBox) scrolllist(*w, c, c.topindex);
    // A window that cannot take the keyboard keeps its focus for when it can again.
    if (!w->visible || !w->enabled || boxup() || ended) continue;
    if (w->focus && canfocus(*w, *w->focus)) continue;
    std::vector<Control*> stops = tabstops(*w);
    w->focus = stops.empty() ? nullptr : stops.front();
  }
}

Refusal Game::keyrefusal(const Window& w) const {
  if (ended || !w.loaded || !w.visible) return Refusal::WindowNotShown;
  if (!w.enabled || boxup()) return Refusal::WindowDisabled;
  return Refusal::None;
}

Refusal Game::key(Window& w, Key k, bool repeat) {
  if (Refusal r = keyrefusal(w); r != Refusal::None) return r;
  const bool moves = k == Key::Tab || k == Key::Backtab || k == Key::Left || k == Key::Right || k == Key::Up ||
                     k == Key::Down || k == Key::PageUp || k == Key::PageDown;
  if (repeat && !moves) return Refusal::None;
  settle();

  // With a drop-down open the keys go to the menu bar: the arrows move along the bar and
  // down the drop-down, Enter or Space chooses, Escape or F10 closes it without a choice.
  if (w.openmenu) {
    Control* title = w.openmenu;
    switch (k) {
      case Key::Escape:
      case Key::F10: return menu(w, nullptr, MenuReport::Dismiss);
      case Key::Left:
      case Key::Right: {
        Control* next = stepin(titles(*this, w), title, k == Key::Right ? 1 : -1);
        if (next && next != title) {
          w.openmenu = next;
          std::vector<Control*> e = entries(*this, w, *next);
          w.menuitem = e.empty() ? nullptr : e.front();
        }
        synced();
        return Refusal::None;
      }
      case Key::Up:
      case Key::Down:
        w.menuitem = stepin(entries(*this, w, *title), w.menuitem, k == Key::Down ? 1 : -1);
        synced();
        return Refusal::None;
      case Key::Enter:
      case Key::Space: {
        // A title without a drop-down is a command of the bar itself.
        Control* chosen = w.hasdropdown(*title) ? w.menuitem : title;
        if (!chosen) return Refusal::None;
        closemenu(w);
        press(w, *chosen);
        return Refusal::None;
      }
      case Key::Tab:
      case Key::Backtab:
      case Key::PageUp:
      case Key::PageDown:
      case Key::Home:
      case Key::End: return Refusal::None;
    }
    return Refusal::None;
  }

  Control* f = w.focus;

  // A list box scrolls: by a line, by what it shows, or to either end. Its lines are text to
  // read, not choices, so no line is selected.
  if (f && f->kind == Kind::ListBox && (k == Key::Up || k == Key::Down || k >= Key::PageUp)) {
    const int page = listrows(w, *f);
    int top = f->topindex;
    switch (k) {
      case Key::Up: --top; break;
      case Key::Down: ++top; break;
      case Key::PageUp: top -= page; break;
      case Key::PageDown: top += page; break;
      case Key::Home: top = 0; break;
      default: top = listmaxtop(w, *f); break;  // End
    }
    scrolllist(w, *f, top);
    synced();
    return Refusal::None;
  }
  switch (k) {
    case Key::Tab:
    case Key::Backtab: {
      std::vector<Control*> stops = tabstops(w);
      // From an option that is not its group's stop, Tab goes on from the group's stop.
      const Control* from = f;
      if (f && f->kind == Kind::Option && std::find(stops.begin(), stops.end(), f) == stops.end())
        for (Control* o : group(w, *f))
          if (std::find(stops.begin(), stops.end(), o) != stops.end()) from = o;
      if (Control* next = stepin(stops, from, k == Key::Tab ? 1 : -1)) w.focus = next;
      synced();
      return Refusal::None;
    }
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      const int step = k == Key::Right || k == Key::Down ? 1 : -1;
      if (f && f->kind == Kind::Option) {
        // Within the group, wrapping: the next option takes the focus and is chosen.
        std::vector<Control*> g = group(w, *f);
        g.erase(std::remove_if(g.begin(), g.end(), [&](Control* o) { return o != f && !canfocus(w, *o); }), g.end());
        Control* next = stepin(g, f, step);
        if (next && next != f) {
          w.focus = next;
          press(w, *next);
        }
        return Refusal::None;
      }
      // A horizontal scroll bar: Left and Up towards its minimum (the speed bar's 速), Right
      // and Down towards its maximum (遅), by its small change.
      if (f && f->kind == Kind::HScroll) return scroll(w, *f, f->value + step * f->smallchange);
      return Refusal::None;
    }
    case Key::Enter:
    case Key::Space:
      if (f && f->kind == Kind::Button) {
        press(w, *f);
        return Refusal::None;
      }
      if (f && f->kind == Kind::Option) {
        // Space chooses the focused option; Enter confirms the choice with the window's default.
        if (k == Key::Space) {
          press(w, *f);
          return Refusal::None;
        }
        for (Control& c : w.controls)
          if (c.isdefault) {
            // Pressed where it is: the focus stays on the choice. A default that cannot be
            // pressed now does nothing.
            if (refusal(w, c) == Refusal::None) press(w, c);
            break;
          }
      }
      return Refusal::None;
    case Key::Escape:
      for (Control& c : w.controls)
        if (c.cancel) {
          if (refusal(w, c) == Refusal::None) press(w, c);  // one that cannot be pressed now does nothing
          break;
        }
      return Refusal::None;
    case Key::F10: {
      std::vector<Control*> t = titles(*this, w);
      if (!t.empty()) return menu(w, t.front(), MenuReport::Keyboard);
      return Refusal::None;
    }
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End: return Refusal::None;
  }
  return Refusal::None;
}

Refusal Game::menu(Window& w, Control* title, MenuReport r) {
  if (r == MenuReport::Dismiss) {
    if (Refusal x = keyrefusal(w); x != Refusal::None) return x;
    closemenu(w);
    synced();
    return Refusal::None;
  }
  if (!title) return Refusal::None;
  if (Refusal x = refusal(w, *title); x != Refusal::None) return x;
  const bool open = w.openmenu != nullptr;
  if (!w.hasdropdown(*title)) {
    // A command of the bar: a press runs it (closing any drop-down); the keyboard or the pointer
    // only reaches it, and Enter then runs it.
    if (r == MenuReport::Press) {
      closemenu(w);
      press(w, *title);
    } else if (r == MenuReport::Keyboard || open) {
      w.openmenu = title;
      w.menuitem = nullptr;
      synced();
    }
    return Refusal::None;
  }
  switch (r) {
    case MenuReport::Press:
      // A press on a title is its click whether it opens its drop-down or closes it (a press
      // on another title while one is open opens that one: a click too). Only sliding the
      // pointer along the open bar is none.
      if (w.openmenu == title) {
        closemenu(w);
      } else {
        w.openmenu = title;
        w.menuitem = nullptr;
      }
      press(w, *title);
      break;
    case MenuReport::Slide:
      if (open && w.openmenu != title) {
        w.openmenu = title;
        if (w.menuitem) {
          std::vector<Control*> e = entries(*this, w, *title);
          w.menuitem = e.empty() ? nullptr : e.front();
        }
        synced();
      }
      break;
    case MenuReport::Keyboard: {
      // Opened from the keyboard, its first entry reached: a click on the title when it opens
      // the bar, a move along it when a drop-down was open already.
      std::vector<Control*> e = entries(*this, w, *title);
      const bool fresh = !open;
      w.openmenu = title;
      w.menuitem = e.empty() ? nullptr : e.front();
      if (fresh)
        press(w, *title);
      else
        synced();
      break;
    }
    case MenuReport::Dismiss: break;
  }
  return Refusal::None;
}

}  // namespace zen
