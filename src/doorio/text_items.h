#pragma once
// Reading and writing the values of the text drop files and the door
// configuration file: lines, comma-delimited items, numbers in the board's
// BASIC-style text form, and the clamps that put a number into the width of
// its field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::doorio {

// Lines end at CR LF, at a lone LF (Linux boards write native doors' files so)
// or at a lone CR. A Ctrl-Z (1Ah) ends the text, as the DOS end-of-file mark.
// A last line without a line end still counts; an empty input has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

// Line n (1-based) of `lines`, or empty when the file is shorter.
const std::string& LineAt(const std::vector<std::string>& lines, std::size_t n);

// The first comma-delimited item of a line: leading blanks skipped; a quoted
// item runs to its closing quote (commas inside belong to it) and loses the
// quotes; otherwise it ends at the first comma or the line end and loses its
// trailing blanks. The rest of the line is not read.
std::string Item(std::string_view line);

// The number at the start of a text, as the board's BASIC reads one: leading
// blanks, an optional sign, digits with an optional point and an optional
// exponent (E or D); it stops at the first other character. No number reads
// as 0, and so does one too large to hold.
double NumberValue(std::string_view text);
// NumberValue(Item(line)).
double ItemNumber(std::string_view line);

// A number put into a field: rounded to the nearest whole number for the
// integer fields and held within the field's range (a drop file's number
// that does not fit is clamped, never wrapped).
std::int16_t ToInt16(double v);
std::int32_t ToInt32(double v);
float ToReal32(double v);

// A number as the board's BASIC prints it: a blank before zero and positive
// values or a minus sign, the digits (whole numbers without a point, a
// fraction with up to 7 significant digits for 32-bit reals and 16 for 64-bit
// ones), and one trailing blank.
std::string FormatNumber(double v, int significant_digits = 16);
// The same without the trailing blank, as the BASIC string conversion gives.
std::string NumberText(double v, int significant_digits = 16);

// Letters a-z turned to capitals; every other byte as it is.
std::string UpperAscii(std::string_view s);
// Without trailing blanks and NUL bytes.
std::string TrimBlanksAndNuls(std::string_view s);

}  // namespace gabblebox::doorio
