// Numbers of the game: the floor it calls Int, and the two ways a number becomes text.
#pragma once
#include <cmath>
#include <string>
#include <string_view>

namespace zen {

// Int(x) of the game is always the floor: Int(-0.5) is -1.
inline double Int(double x) { return std::floor(x); }

// The plain form used in captions, messages, contract lines and by the driver:
// up to 15 significant digits, no trailing zeros, no exponent for the game's values.
// 100.05, 96.1, -1500000, 0.5; 811.0000000000001 prints as 811.
std::string numtext(double v);

// The save file's form: the plain digits without the zero before the point,
// one leading space for a number that is not negative, one trailing space: " .5 ", "-1500000 ".
std::string filenum(double v);

// Reads a number of the save file: spaces around it are ignored; 5, -5, 101.57, .5 and -.5 are accepted.
// Returns false for anything else (text, an empty line, trailing garbage).
bool parsenum(const std::string& text, double& out);

// The number of a text already checked to be a decimal, with an optional sign and an optional
// exponent (E-13, E+20), and nothing around it: the nearest double, whatever the process locale.
// False when it is too large for a double, or too small to be anything but zero.
bool readdecimal(std::string_view text, double& out);

}  // namespace zen
