// The accessible interfaces of the front end's widgets. Qt's own would report an option button
// whose selection the game keeps (it is not auto-exclusive) as a check box, a game window as a
// plain client area, and the pictures without a name.
#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "qt/pictures.h"
#include "qt/titlebar.h"
#include "qt/widgets.h"
#include "qt/windowview.h"

namespace zenqt {

namespace {

QString withoutMnemonic(QString s) { return s.remove(QLatin1Char('&')); }

// Whether the widget lies wholly outside its window's client area (the main window's unit
// panel): out of the player's sight, so out of a screen reader's too.
bool outOfSight(const QWidget* w) {
  auto* view = qobject_cast<const WindowView*>(w->window());
  const QWidget* area = view ? view->client() : w->window();
  if (!area || w == area || !area->isAncestorOf(w)) return false;
  return !area->rect().intersects(QRect(w->mapTo(area, QPoint(0, 0)), w->size()));
}

// The game's controls: a role, and invisible while out of sight.
class Control : public QAccessibleWidget {
 public:
  Control(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (outOfSight(widget())) {
      s.invisible = true;
      s.offscreen = true;
      s.focusable = false;
    }
    return s;
  }
};

// Buttons of both kinds: pressed by the accessibility action as by a click.
class Button : public Control {
 public:
  Button(QWidget* w, QAccessible::Role role) : Control(w, role) {}
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      QString n = widget()->accessibleName();
      return n.isEmpty() ? withoutMnemonic(button()->text()) : n;
    }
    return Control::text(t);
  }
  QStringList actionNames() const override {
    QStringList names = Control::actionNames();
    if (widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      if (widget()->isEnabled()) button()->click();
      return;
    }
    Control::doAction(action);
  }
};

// An option button: a radio button, checked as the game has it, described by its group (the
// frame that holds it, or else its window).
class Option : public Button {
 public:
  explicit Option(QWidget* w) : Button(w, QAccessible::RadioButton) {}
  QAccessible::State state() const override {
    QAccessible::State s = Button::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) {
      for (QWidget* up = widget()->parentWidget(); up; up = up->parentWidget())
        if (auto* frame = qobject_cast<QGroupBox*>(up)) return withoutMnemonic(frame->title());
      return widget()->window()->windowTitle();
    }
    return Button::text(t);
  }
};

class Label : public Control {
 public:
  explicit Label(QWidget* w) : Control(w, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return Control::text(t);
  }
};

// A picture: named by what it shows (an image) or by its control (a picture box's drawing).
class Picture : public Control {
 public:
  explicit Picture(QWidget* w) : Control(w, QAccessible::Graphic) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      if (auto* image = qobject_cast<ImageBox*>(widget())) return pictureSpoken(image->pictureName());
      return widget()->accessibleName();
    }
    return Control::text(t);
  }
};

// A game window: a frame, or a dialog when it belongs to the main window; its caption names it.
class Window : public QAccessibleWidget {
 public:
  explicit Window(QWidget* w) : QAccessibleWidget(w, w->parentWidget() ? QAccessible::Dialog : QAccessible::Window) {}
};

// The game's own title bar (where it draws one): read out with the window's caption; its
// buttons are Qt's tool buttons, named by what they do.
class Bar : public QAccessibleWidget {
 public:
  explicit Bar(QWidget* w) : QAccessibleWidget(w, QAccessible::TitleBar) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<TitleBar*>(widget())->caption();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* factory(const QString& key, QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return nullptr;
  if (key == QLatin1String("zenqt::OptionButton")) return new Option(w);
  if (key == QLatin1String("zenqt::CommandButton")) return new Button(w, QAccessible::PushButton);
  if (key == QLatin1String("zenqt::ImageBox") || key == QLatin1String("zenqt::PictureBox")) return new Picture(w);
  if (key == QLatin1String("zenqt::WindowView")) return new Window(w);
  if (key == QLatin1String("zenqt::TitleBar")) return new Bar(w);
  if (key == QLatin1String("QLabel") && dynamic_cast<GameLabel*>(w)) return new Label(w);
  return nullptr;
}

}  // namespace

void setupAccessibility() { QAccessible::installFactory(factory); }

}  // namespace zenqt
