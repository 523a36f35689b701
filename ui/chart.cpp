// The rate chart on Picture1 and the rate indicators: the trend arrow, the blinking rate boxes
// and the caption of the minimised main window.
#include "core/constants.h"
#include "core/game.h"
#include "core/numbers.h"

namespace zen {

namespace {

constexpr int kPenBlue = 1, kPenGreen = 2, kPenRed = 12;  // palette entries
constexpr double kRef = charty(100);                       // the line of rate 100

// The picture box's drawing operations, with the pen as the classic toolkit kept it.
struct Pen {
  Control& box;
  void line(double x1, double y1, double x2, double y2, int c) {
    box.drawing.push_back({DrawOp::Line, x1, y1, x2, y2, c});
    box.penx = x2;
    box.peny = y2;
  }
  void lineto(double x2, double y2, int c) { line(box.penx, box.peny, x2, y2, c); }
  void outline(double x1, double y1, double x2, double y2, int c) {
    box.drawing.push_back({DrawOp::Box, x1, y1, x2, y2, c});
    box.penx = x2;
    box.peny = y2;
  }
  void point(double x, double y, int c) {
    box.drawing.push_back({DrawOp::PSet, x, y, x, y, c});
    box.penx = x;
    box.peny = y;
  }
  void moveto(double x, double y) {
    box.penx = x;
    box.peny = y;
  }
  void clear() {
    box.drawing.clear();
    ++box.cleared;
    moveto(0, 0);
  }
  void months() {
    for (double gx = 20; gx <= kChartW; gx += kChartW / 12) line(gx, 0, gx, kChartH, kPenGreen);
  }
};

}  // namespace

void Game::chartmonths() { Pen{*Form1.Picture1}.months(); }

void Game::chartgrid() {
  Pen p{*Form1.Picture1};
  p.line(0, kRef, kChartW, kRef, kPenBlue);
  p.outline(0, 0, 20, kChartH, kPenBlue);
  p.months();
  p.moveto(0, kRef);
}

void Game::chartstep() {
  Pen p{*Form1.Picture1};
  const double x = s.chartx, ys = charty(s.ttsrate), yb = charty(s.ttbrate);
  if (s.totalgraph == 1) {
    p.outline(x, ys, x, ys, kPenBlue);
    p.lineto(x, yb, kPenBlue);
    p.lineto(x + 20, ys, kPenBlue);
    p.lineto(x + 20, yb, kPenBlue);
    const double unit = kChartH / 120;
    const double share = Int(s.yenheld + s.ttbrate * s.dollarheld) / kGoal * 100;
    const double ym = kChartH - share * unit;
    p.outline(x, ym, x + 15, ym, kPenRed);
  } else {
    p.lineto(x, ys, kPenBlue);
    p.lineto(x, yb, kPenBlue);
    p.lineto(x, ys, kPenBlue);
  }
}

void Game::chartclear() {
  Pen p{*Form1.Picture1};
  p.clear();
  p.line(0, kRef, kChartW, kRef, kPenBlue);
  p.moveto(0, kRef);
}

void Game::chartresume() {
  Pen p{*Form1.Picture1};
  p.outline(0, 0, 20, kChartH, kPenBlue);
  p.months();
  p.line(0, kRef, kChartW, kRef, kPenBlue);
  p.point(s.chartx, s.ttsy, kPenBlue);
}

void Game::showtrend() {
  if (s.trend == 1) Form1.yaji->picture = "ueyajirushi";
  if (s.trend == -1) Form1.yaji->picture = "shitayajirushi";
}

void Game::flashrates() { showrates(numtext(s.ttsrate), numtext(s.ttbrate)); }

Game::RateTexts Game::blinkon() {
  RateTexts shown{s.ttsrate, s.ttbrate, numtext(s.ttsrate), numtext(s.ttbrate)};
  Form1.tts->caption = shown.tts;
  Form1.ttb->caption = shown.ttb;
  return shown;
}

void Game::blinkoff() {
  Form1.tts->caption.clear();
  Form1.ttb->caption.clear();
}

void Game::flashrates(RateTexts shown) {
  // A news event may have moved the rate during the pauses: the boxes show it as it is now.
  if (s.ttsrate != shown.ts) shown.tts = numtext(s.ttsrate);
  if (s.ttbrate != shown.tb) shown.ttb = numtext(s.ttbrate);
  showrates(std::move(shown.tts), std::move(shown.ttb));
}

// A settlement counts by the rates as the boxes' texts read, which is what the player sees.
void Game::showrates(std::string tts, std::string ttb) {
  if (!parsenum(tts, shownts)) shownts = s.ttsrate;
  if (!parsenum(ttb, showntb)) showntb = s.ttbrate;
  Form1.tts->caption = std::move(tts);
  Form1.ttb->caption = std::move(ttb);
}

void Game::showtitle() {
  if (Form1.windowstate == WinState::Minimized)
    Form1.caption = "TTB : \\" + numtext(s.ttbrate);
  else if (Form1.windowstate == WinState::Normal)
    Form1.caption = "ゼニトロン２";
}

}  // namespace zen
