// The windows of presentation and settings: title screen, level and speed dialogs, help,
// version box and the total-graph setting.
#pragma once
#include "core/window.h"

namespace zen {

// The title screen (unit FORM2).
class openning : public Window {
 public:
  explicit openning(Game& g) : Window(g, "openning") {}
  void build() override;
  void Form_Load() override;
};

class levelset : public Window {
 public:
  explicit levelset(Game& g) : Window(g, "levelset") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  Task Command1_Click();
};

class sokudo : public Window {
 public:
  explicit sokudo(Game& g) : Window(g, "sokudo") {}
  void build() override;
  void Form_Load() override;
  void HScroll1_Change();
  void Command1_Click();
  void Command2_Click();

  Control* HScroll1{};
};

class asobi : public Window {
 public:
  explicit asobi(Game& g) : Window(g, "asobi") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();

  Control* List1{};
};

class verinfo : public Window {
 public:
  explicit verinfo(Game& g) : Window(g, "verinfo") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

// The total-assets graph setting (unit HYOUJIGR).
class hyoujigraph : public Window {
 public:
  explicit hyoujigraph(Game& g) : Window(g, "hyoujigraph") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click();
  void Option2_Click();
  void Command1_Click();

  Control *Option1{}, *Option2{};
};

}  // namespace zen
