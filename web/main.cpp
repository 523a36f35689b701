// The game in a web page: the functions the page calls. Each runs to its end: a box or a pause
// that the game waits for comes back later as an event of its own, so the page calls zen_event
// at any time, one event after another.
#include <emscripten.h>

#include <memory>

#include "core/game.h"
#include "web/testhook.h"
#include "web/webplatform.h"

namespace {

std::unique_ptr<zenweb::WebPlatform> port;
std::unique_ptr<zen::Game> game;

// Once the program has ended, the game goes, and with it every procedure that still waited:
// none of them resumes, and their boxes and pauses are taken back from the page.
void endifquit() {
  if (!game || !port->quitting()) return;
  port->attach(nullptr);
  game.reset();
}

}  // namespace

extern "C" {

// Makes the game and starts the program: the title screen, its pause, then the main window.
// manualclock: the tests' hook: the clock stands still at 0 and timers run only when the page
// advances it, so a game replays exactly, as under the driver.
EMSCRIPTEN_KEEPALIVE void zen_start(int manualclock) {
  if (port) return;
  port = std::make_unique<zenweb::WebPlatform>(manualclock != 0);
  game = std::make_unique<zen::Game>(*port);
  port->attach(game.get());
  port->call([] {
    game->keep(game->start());
    port->sync();
  });
  endifquit();
}

// The scale the windows were laid out at, in twips a pixel: the page draws them at it.
EMSCRIPTEN_KEEPALIVE int zen_twips_per_pixel() { return zen::kTwipsPerPixel; }

// One event of the page; see zenweb::Event for the fields.
EMSCRIPTEN_KEEPALIVE void zen_event(int type, int window, int load, int control, int a, int b) {
  if (!game) return;
  zenweb::Event e;
  e.type = type;
  e.window = window;
  e.load = load;
  e.control = control;
  e.a = a;
  e.b = b;
  port->call([&] { port->dispatch(e); });
  endifquit();
}

// The tests' hook (see web/testhook.h): one request, its answer as JSON, valid until the next.
EMSCRIPTEN_KEEPALIVE const char* zen_test(const char* request) {
  static std::string answer;
  answer = port ? zenweb::testrequest(*port, request) : "{\"fault\":\"the game has not started\"}";
  return answer.c_str();
}

}  // extern "C"
