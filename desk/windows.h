// The windows of the dealing desk: forward booking, the contract list, the result setting
// and the information shop.
#pragma once
#include "core/window.h"

namespace zen {

class Yoyaku : public Window {
 public:
  explicit Yoyaku(Game& g) : Window(g, "yoyaku") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  void okok_Click();
  void Command1_Click();
};

// The contract list (unit YOYAKU1R); its List1 holds the pending contracts.
class Yoyaku1r : public Window {
 public:
  explicit Yoyaku1r(Game& g) : Window(g, "yoyaku1ran") {}
  void build() override;
  void Form_Load() override;
  void modo_Click();
};

class Sakiresl : public Window {
 public:
  explicit Sakiresl(Game& g) : Window(g, "sakireslt") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  void Command1_Click();
};

class Jouhoya : public Window {
 public:
  explicit Jouhoya(Game& g) : Window(g, "jouhoya") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();
};

}  // namespace zen
