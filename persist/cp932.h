// Windows code page 932 (Shift-JIS as Windows writes it), the save file's character set, with
// tables of the program's own so that no C library needs to know it.
#pragma once
#include <string>
#include <string_view>

namespace zen {

// UTF-8 to CP932. False, with out unspecified, when the text is not UTF-8 or holds a character
// that CP932 lacks: nothing is replaced or left out silently.
bool tocp932(std::string_view utf8, std::string& out);

// CP932 to UTF-8. False, with out unspecified, at any byte that begins no character, a lead byte
// with no valid trail byte, or a lead byte at the very end.
bool fromcp932(std::string_view bytes, std::string& out);

}  // namespace zen
