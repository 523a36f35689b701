// The version box verinfo and its menu item (the logo on Form1 opens it too).
#include "core/game.h"

namespace zen {

void verinfo::build() {
  caption = "ゼニトロン２のバージョン情報";
  width = 3984;
  height = 1992;
  backcolor = kLightGrey;
  border = Border::Fixed;
  Control& logo = add(Kind::Image, "Image2", -1, 144, 72, 804, 744);
  logo.picture = "logo98";
  logo.stretch = true;
  Control& version = label("Label1", 0, 1080, 504, 2040, 240, "ゼニトロン２ Ver 1.02");
  version.backcolor = kLightGrey;
  version.transparent = false;
  version.font = Font{"ＭＳ 明朝", 9.6};
  Control& ok = button("Command1", -1, 3312, 72, 612, 336, "OK");
  ok.font = Font{"ＭＳ 明朝", 12};
  ok.click = [this] { Command1_Click(); };
  // Closing from the title bar is the same as OK: the main window is waiting, disabled.
  onclose = [this] { Command1_Click(); };
}

void verinfo::Form_Load() { g.placeby(*this, 500, 500); }

void verinfo::Command1_Click() {
  Form1& f = g.Form1;
  g.unload(*this);
  f.enabled = true;
  g.timeron(*f.Timer1, true);
  g.timeron(*f.Timer2, true);
  g.show(f);
  g.activate(f);
}

void Form1::ver_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  enabled = false;
  g.show(g.verinfo);
}

}  // namespace zen
