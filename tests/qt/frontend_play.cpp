// Front-end tests of play through the widgets: clicks reach the game, message boxes ask in
// Japanese and wait their turn, timers and pauses follow the model, quitting leaves nothing.
#include "tests/qt/frontend.h"

void FrontEnd::newGameThroughTheWidgets() {
  Run r;
  Answerer answers({QMessageBox::Yes, QMessageBox::Ok});
  Form1& F = r.game.Form1;
  r.game.show(F);
  zenqt::WindowView* v = r.view(F);

  // A unit button reaches tanni_Click.
  QTest::mouseClick(r.widget(F, "tanni", 3), Qt::LeftButton);
  QCOMPARE(F.Label4->caption, std::string("＄１億"));
  QCOMPARE(r.as<QLabel>(F, "Label4")->text(), QString("＄１億"));

  // ファイル → 新規ゲーム, answered はい.
  QMenuBar* bar = v->menuBar();
  QMenu* file = v->menuOf(F.ctl("game"));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  QTRY_VERIFY(file->isVisible());
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(v->actionOf(F.ctl("hajime"))).center());
  QVERIFY(r.settled());
  QCOMPARE(answers.seen.size(), std::size_t(1));
  QCOMPARE(answers.seen[0].title, QString("新規ゲーム"));
  QCOMPARE(answers.seen[0].text, QString("新規にゲームを始めますか？"));
  QCOMPARE(answers.seen[0].buttons, QStringList({"はい", "いいえ"}));

  // The level dialog is up and the main window takes no input, though it keeps its look.
  Window& L = r.game.levelset;
  QVERIFY(r.view(L) && r.view(L)->isVisible());
  QVERIFY(!F.enabled);
  QPoint logo = r.widget(F, "Image1")->geometry().center() + v->client()->pos();
  QVERIFY(dynamic_cast<zenqt::Blocker*>(v->childAt(logo)));
  QVERIFY(r.widget(F, "enhyouji")->isEnabled());

  // The game selects the options; a click asks it, the focus does not.
  auto* o2 = r.as<QRadioButton>(L, "Option1", 2);
  auto* o4 = r.as<QRadioButton>(L, "Option1", 4);
  QTest::mouseClick(o2, Qt::LeftButton, {}, onCaption(o2));
  QCOMPARE(r.game.s.levelchoice, 2);
  QVERIFY(o2->isChecked());
  QTest::mouseClick(o4, Qt::LeftButton, {}, onCaption(o4));
  QCOMPARE(r.game.s.levelchoice, 4);
  QVERIFY(o4->isChecked());
  QVERIFY(!o2->isChecked());
  auto* o0 = r.as<QRadioButton>(L, "Option1", 0);
  o0->setFocus();
  QCOMPARE(r.game.s.levelchoice, 4);
  for (int i = 0; i < 4; ++i) QVERIFY(!r.as<QRadioButton>(L, "Option1", i)->isChecked());

  // OK: the dialog goes, the market starts, and the greeting is shown.
  QTest::mouseClick(r.widget(L, "Command1"), Qt::LeftButton);
  QVERIFY(r.settled());
  QCOMPARE(answers.seen.size(), std::size_t(2));
  QCOMPARE(answers.seen[1].title, QString("Message"));
  QCOMPARE(answers.seen[1].text, QString("さあ、手持ち６０００億円めざして、頑張ってください。"));
  QVERIFY(!r.view(L));
  QVERIFY(F.enabled);
  QVERIFY(!dynamic_cast<zenqt::Blocker*>(v->childAt(logo)));
  QCOMPARE(r.as<QLabel>(F, "enhyouji")->text(), QString("￥1000億"));
  QTimer* market = r.port.timer(*F.Timer1);
  QTimer* news = r.port.timer(*F.Timer2);
  QVERIFY(market && market->isActive());
  QCOMPARE(market->interval(), 1000);
  QVERIFY(news && news->isActive());
  QVERIFY(news->interval() >= 10000 && news->interval() < 20000);
}

void FrontEnd::messageBoxesAskInJapanese() {
  struct Case {
    Buttons buttons;
    QMessageBox::StandardButton press;
    QStringList shown;
    Answer answer;
  };
  const Case cases[] = {
      {Buttons::Ok, QMessageBox::Ok, {"OK"}, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Ok, {"OK", "キャンセル"}, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Cancel, {"OK", "キャンセル"}, Answer::Cancel},
      {Buttons::YesNo, QMessageBox::Yes, {"はい", "いいえ"}, Answer::Yes},
      {Buttons::YesNo, QMessageBox::No, {"はい", "いいえ"}, Answer::No},
  };
  Run r;
  for (const Case& c : cases) {
    Answerer answers({c.press});
    QCOMPARE(r.ask(Title{"確認\\"}, "残高 \\100", c.buttons), c.answer);
    QCOMPARE(answers.seen.size(), std::size_t(1));
    QCOMPARE(answers.seen[0].title, QString("確認¥"));
    QCOMPARE(answers.seen[0].text, QString("残高 ¥100"));
    QCOMPARE(answers.seen[0].buttons, c.shown);
  }
}

void FrontEnd::timersFollowTheModel() {
  Run r;
  Form1& F = r.game.Form1;
  r.game.show(F);
  Control& t = *F.Timer2;
  int fired = 0;
  t.click = [&] { ++fired; };
  QVERIFY(!r.port.timer(t) || !r.port.timer(t)->isActive());  // no interval before a game
  r.game.setinterval(t, 20);
  r.game.timeron(t, true);
  QVERIFY(r.port.timer(t)->isActive());
  QCOMPARE(r.port.timer(t)->interval(), 20);
  QTRY_VERIFY(fired >= 2);
  r.game.timeron(t, false);
  QVERIFY(!r.port.timer(t)->isActive());
  int stopped = fired;
  QTest::qWait(60);
  QCOMPARE(fired, stopped);
  // Data set directly is followed at the next sync too.
  t.enabled = true;
  t.interval = 30;
  r.port.sync();
  QVERIFY(r.port.timer(t)->isActive());
  QCOMPARE(r.port.timer(t)->interval(), 30);
}

void FrontEnd::aClickBetweenTwoBoxesIsHeld() {
  // Borrowing asks, then confirms. A click on 情報を買う that the player makes as the first box
  // is answered reaches the main window's button after the answer and before anything else:
  // the game holds it, as the second box would, and the shop does not open under that box.
  Run r;
  startMarket(r);
  Form1& F = r.game.Form1;
  r.game.s.yenheld = 100000000000;
  F.kariire->enabled = F.buyinfo->enabled = true;
  r.port.sync();
  QWidget* shop = r.widget(F, "buyinfo");
  int boxes = 0;
  bool heldUnder = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++boxes;
    heldUnder = heldUnder || r.game.boxup();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    if (boxes == 1) {
      const QPoint at = shop->rect().center();
      QCoreApplication::postEvent(shop, new QMouseEvent(QEvent::MouseButtonPress, at, shop->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(shop, new QMouseEvent(QEvent::MouseButtonRelease, at, shop->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
  });
  poll.start(10);
  QTest::mouseClick(r.widget(F, "kariire"), Qt::LeftButton);
  QVERIFY(r.game.boxup());  // the box waits in the one event loop, not in the click
  QVERIFY(r.settled());
  poll.stop();
  QCOMPARE(boxes, 2);
  QVERIFY(!r.game.jouhoya.loaded);
  QVERIFY(heldUnder);
  QCOMPARE(r.game.s.loan, 12000000000.0);
  QVERIFY(F.enabled);
  // Once the boxes are answered, the same click goes through.
  QTest::mouseClick(shop, Qt::LeftButton);
  QVERIFY(r.game.jouhoya.visible);
}

void FrontEnd::theVersionBoxNamesTheFrontEnd() {
  Run r;
  r.game.show(r.game.Form1);
  r.game.Form1.ver_Click();
  QCOMPARE(r.as<QLabel>(r.game.verinfo, "Label1", 2)->text(), QString("Qt 6 版"));
}

void FrontEnd::messageBoxesFitTheirTitles() {
  // The window manager draws the title beside an icon and three buttons about a line of the
  // title high each: a box is wider than its title's text by at least that much.
  const std::pair<const char*, const char*> boxes[] = {
      {"ゼニトロン２", "お金が足りません。"},     {"ゼニトロン２", "毎度ありぃ。"},
      {"Error Message", "ファイルがありません。"}, {"ゼニトロン２ エラー", "エラーが発生しました。"},
      {"資金借入", "貸出しできません。"},
  };
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics fm(font);
  Run r;
  for (auto [title, text] : boxes) {
    Answerer answers;
    r.ask(Title{title}, text, Buttons::Ok);
    QCOMPARE(answers.seen.size(), std::size_t(1));
    QVERIFY2(answers.seen[0].width >= fm.horizontalAdvance(uiText(title)) + 4 * fm.height(), title);
  }
}

void FrontEnd::aBoxDuringAPauseIsAnsweredFirst() {
  // A tick at one second a tick blinks the rates with two pauses; a box opened during the first
  // is answered before the tick goes on, though the pause's time runs out under it.
  Run r;
  startMarket(r);
  Form1& F = r.game.Form1;
  r.game.s.tickinterval = 1000;
  F.kariire->enabled = true;
  r.port.sync();
  std::vector<std::string> order;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    order.push_back("box " + box->text().toStdString() + " under " + (F.tts->caption.empty() ? "blank" : "rate"));
    if (order.size() == 1) QTest::qWait(400);  // the pause's 150 ms run out meanwhile
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(r.game.fire(F, *F.Timer1), Refusal::None);
  QVERIFY(r.game.inTick);
  const std::string shown = F.tts->caption;
  QVERIFY(!shown.empty());
  QTest::mouseClick(r.widget(F, "kariire"), Qt::LeftButton);  // the player's commands run in a pause
  QVERIFY(r.game.boxup());
  poll.start(10);
  QVERIFY(r.settled());
  poll.stop();
  QVERIFY(!r.game.inTick);
  QCOMPARE(order, (std::vector<std::string>{"box 本当に１００億円借入ますか？ under rate",
                                            "box 年末に120億円、ご返済いただきます。 under rate"}));
  QCOMPARE(F.tts->caption, shown);
  QCOMPARE(r.game.s.loan, 12000000000.0);
}

void FrontEnd::quitLeavesNothingWaiting() {
  // The program ends during the title screen's pause: the pause goes, nothing resumes, and the
  // main window never comes.
  Run r;
  r.game.keep(r.game.start());
  QVERIFY(r.game.waiting());
  QTimer::singleShot(50, [&] { r.game.endprogram(); });
  QTRY_VERIFY(r.port.quitting());
  QTest::qWait(1700);  // past the title screen's time
  QVERIFY(r.game.waiting());  // destroyed with the game, never resumed
  QVERIFY(!r.view(r.game.Form1));
  QVERIFY(!r.view(r.game.openning));
}
