// The windows of the year end and the endings.
#pragma once
#include "core/window.h"

namespace zen {

class Nenhyo : public Window {
 public:
  explicit Nenhyo(Game& g) : Window(g, "nenhyo") {}
  void build() override;
  void Form_Load() override;
  void Option1_Click(int index);
  void Command1_Click();
};

class Kubi : public Window {
 public:
  explicit Kubi(Game& g) : Window(g, "kubi") {}
  void build() override;
  void Form_Load() override;
  void Timer1_Timer();
  void Command1_Click();
};

class End6000 : public Window {
 public:
  explicit End6000(Game& g) : Window(g, "end6000") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

class End10nen : public Window {
 public:
  explicit End10nen(Game& g) : Window(g, "end10nen") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

class Ending : public Window {
 public:
  explicit Ending(Game& g) : Window(g, "ending") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

}  // namespace zen
