// The version box verinfo and its menu item (the logo on Form1 opens it too).
#include "core/game.h"
#include "core/version.h"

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
  Control& version = label("Label1", 0, 1080, 504, 2040, 240, "ゼニトロン２ Ver " ZENITRON_VERSION_CLASSIC);
  version.backcolor = kLightGrey;
  version.transparent = false;
  version.font = Font{"ＭＳ 明朝", 9.6};
  // Credit lines in the room the box keeps for them under the version; the middle one names the
  // front end the game is played on.
  const std::string edition(g.port.edition());
  static const struct {
    int left, top, width;
    const char* text;
  } credits[3] = {{504, 936, 3360, "円とドルの為替ディーリング・ゲーム"},
                  {2232, 1296, 1632, nullptr},
                  {1152, 1584, 2712, "Zenitron 1.0.2 (MIT License)"}};
  for (int i = 0; i < 3; ++i) {
    Control& line = label("Label1", i + 1, credits[i].left, credits[i].top, credits[i].width, 240,
                          credits[i].text ? credits[i].text : edition);
    line.font = Font{"ＭＳ 明朝", 9.6};
  }
  Control& ok = button("Command1", -1, 3312, 72, 612, 336, "OK");
  ok.font = Font{"ＭＳ 明朝", 12};
  ok.cancel = true;
  ok.click = [this] { Command1_Click(); };
  // Closing from the title bar is the same as OK: the main window is waiting, disabled.
  onclose = [this] { Command1_Click(); };
}

void verinfo::Form_Load() { g.placeby(*this, 500, 500); }

void verinfo::Command1_Click() {
  g.unload(*this);
  g.backtomarket(true);
}

void Form1::ver_Click() {
  g.timeron(*Timer1, false);
  g.timeron(*Timer2, false);
  enabled = false;
  g.show(g.verinfo);
}

}  // namespace zen
