// The tests' hook of the page (with ?test only): what a test asks of the game that a player
// could not, in the driver's own words, so that a script of the driver's plays in the page and
// prints the driver's transcript.
#pragma once
#include <string>

#include "web/webplatform.h"

namespace zenweb {

// Runs one request and answers it as a JSON object; {"fault": TEXT} when the request is one the
// driver would take for a fault of the script.
//   get ... | state | chart [N] | set F V | addcontract "LINE" | rnd V ...
//                     the driver's own commands; what they print goes to the transcript
//   target WIN.CTRL   where the control is ({"w","l","c"}: window, load, control), its kind
//                     "k", its menu title "m" (menu entries), why a click would be refused "r"
//   window WIN        where the window is, why its close button would be refused "r", and why
//                     a key or a menu bar's report would be "k"
//   print LINE        LINE added to the transcript (the refusals that the test finds)
//   transcript        the transcript since last asked ("t")
//   passed            the actions that the page passed on to the game since last asked ("p")
//   data              every loaded window's data as the page is sent it, in full ("d")
std::string testrequest(WebPlatform& port, const std::string& line);

}  // namespace zenweb
