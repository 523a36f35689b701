// The windows of the year end and the endings.
#pragma once
#include "core/window.h"

namespace zen {

// A choice takes effect on its click, not on the closing button, so there is no cancel.
class nenhyo : public Window {
 public:
  explicit nenhyo(Game& g) : Window(g, "nenhyo") {}
  void build() override;
  void Form_Load() override;
  // The index is itself the stored setting: 0 silences the salary notice, 1 lets yearend() show it
  // while the year is below 10.
  void Option1_Click(int index);
  void Command1_Click();
};

class kubi : public Window {
 public:
  explicit kubi(Game& g) : Window(g, "kubi") {}
  void build() override;
  void Form_Load() override;
  void Timer1_Timer();
  void Command1_Click();

  // The empty braces null all four kubikubi entries too; none may be dereferenced before it is
  // set.
  Control *Label1{}, *Image1{}, *kubikubi[4]{}, *Command1{}, *Timer1{};
};

class end6000 : public Window {
 public:
  explicit end6000(Game& g) : Window(g, "end6000") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();

  Control* kyuu{};
};

class end10nen : public Window {
 public:
  explicit end10nen(Game& g) : Window(g, "end10nen") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();

  // Each pointer needs its own braces to start null.
  Control *enhyouji{}, *doruhyouji{}, *ttlmoney{};
};

class ending : public Window {
 public:
  explicit ending(Game& g) : Window(g, "ending") {}
  void build() override;
  void Form_Load() override;
  void Command1_Click();
};

}  // namespace zen
