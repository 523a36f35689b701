// The script language's commands that only read or set the game (get, state, chart, set,
// addcontract, rnd) and its names of windows and controls. Built without exceptions: the driver
// turns a fault into its ScriptError, and the page's test hook, built as the page is, answers the
// same commands on the page's own game, so that both print the same lines.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game.h"

namespace zen::sim {

// Whether `name` is one of the commands that rungamecommand runs.
bool gamecommand(std::string_view name);
// Runs one of them (words[0] is its name) and appends the lines it prints to `out`. Returns the
// fault of the script (as the driver reports it after "error LINE: "), empty when there is none.
std::string rungamecommand(Game& g, const std::vector<std::string>& words, std::string& out);

// "WIN.CTRL" or "WIN.CTRL(i)": its window and control; {null, null} with `fault` set when the
// text names none. A window never loaded is laid out (not loaded) to look the name up.
std::pair<Window*, Control*> findtarget(Game& g, const std::string& text, std::string& fault);

// A script line's words; a word in double quotes may hold spaces. False with `fault` set when a
// quoted word has no closing quote.
bool splitwords(const std::string& line, std::vector<std::string>& words, std::string& fault);

// A count of `tick`, `fire` and `chart` at words[at] (1 when there is none); -1 with `fault` set
// when it is not one.
int parsecount(const std::vector<std::string>& words, std::size_t at, std::string& fault);

// A decimal integer: an optional minus and digits only.
bool parseint(const std::string& s, long long& v);

// A message box's line of the transcript, and its parts.
std::string msgboxline(std::string_view title, std::string_view text, Buttons b, Answer a);
std::string_view buttonsname(Buttons b);
std::string_view answername(Answer a);

// A text as the transcript quotes it.
std::string quoted(std::string_view text);

}  // namespace zen::sim
