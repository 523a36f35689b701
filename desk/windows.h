// The windows of the dealing desk: forward booking, the contract list, the result setting
// and the information shop.
#pragma once
#include "core/window.h"

namespace zen {

class yoyaku : public Window {
 public:
  explicit yoyaku(Game& g) : Window(g, "yoyaku") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  Task okok_Click();
  void Command1_Click();

  Control *sakivalue[4]{}, *tuki[2]{};
};

// The contract list (unit YOYAKU1R); its List1 shows the pending contracts.
class yoyaku1ran : public Window {
 public:
  explicit yoyaku1ran(Game& g) : Window(g, "yoyaku1ran") {}
  void build() override;
  void Form_Load() override;
  void modo_Click();

  Control* List1{};
};

class sakireslt : public Window {
 public:
  explicit sakireslt(Game& g) : Window(g, "sakireslt") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  void Command1_Click();
};

class jouhoya : public Window {
 public:
  explicit jouhoya(Game& g) : Window(g, "jouhoya") {}
  void build() override;
  void Form_Load() override;
  Task Command1_Click();
  void Command2_Click();

  Control* Label1[4]{};
};

}  // namespace zen
