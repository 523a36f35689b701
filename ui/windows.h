// The windows of presentation and settings: title screen, level and speed dialogs, help,
// version box and the total-graph setting.
#pragma once
#include "core/window.h"

namespace zen {

// The title screen (unit FORM2).
class Form2 : public Window {
 public:
  explicit Form2(Game& g) : Window(g, "openning") {}
  void build() override;
  void Form_Load() override;
};

class Levelset : public Window {
 public:
  explicit Levelset(Game& g) : Window(g, "levelset") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  void Command1_Click();
};

class Sokudo : public Window {
 public:
  explicit Sokudo(Game& g) : Window(g, "sokudo") {}
  void build() override;
  void Form_Load() override;
  void HScroll1_Change();
  void Command1_Click();
  void Command2_Click();
};

class Asobi : public Window {
 public:
  explicit Asobi(Game& g) : Window(g, "asobi") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

class Verinfo : public Window {
 public:
  explicit Verinfo(Game& g) : Window(g, "verinfo") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

// The total-assets graph setting (unit HYOUJIGR).
class Hyoujigr : public Window {
 public:
  explicit Hyoujigr(Game& g) : Window(g, "hyoujigraph") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click();
  void Option2_Click();
  void Command1_Click();
};

}  // namespace zen
