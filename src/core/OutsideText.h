#pragma once

#include <QString>

// Text from outside the application (robot names, stored configuration names, file contents, what
// BlueZ reports) on its way into the application log or onto the screen. Line breaks and other
// control characters become visible escapes, so such text can neither start a forged log entry nor
// break or restyle a line of the window.
namespace OutsideText {

// "\n", "\r" and "\t" as those two characters, a backslash doubled, every other control, format or
// line-separating character as "\u" and four hexadecimal digits; all else unchanged.
QString Escaped(const QString &text);

} // namespace OutsideText
