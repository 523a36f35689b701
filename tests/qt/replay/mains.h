// The test program's two command lines.
#pragma once

namespace zenqt {

// `zenitron2-replay --replay SCRIPT`: the script through the widgets; prints the driver's
// transcript. Exit status: the driver's (0, 1 on a script error, 2 on a usage error), or 3 when
// the front end failed: a widget that disagrees with the game, a click that did not reach it, a
// Qt warning.
int replaymain(int argc, char** argv);

// `zenitron2-replay --autoplay N ...` and `zenitron2-replay --endings`: whole games played
// through the widgets by the autoplay's players, each compared with the same game played by the
// driver.
int gamesmain(int argc, char** argv);

}  // namespace zenqt
