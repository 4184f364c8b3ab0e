#pragma once

#include <QString>

namespace mazhou::workbook {

/// Day 0 of a workbook's serial dates: 1899-12-31 (with the fictional 1900-02-29) or 1904-01-01.
enum class DateSystem { Date1900, Date1904 };

/// The format code of a built-in number format id as a Chinese-locale spreadsheet shows it
/// (14 is "yyyy/m/d", 5–8 use "¥", 27–36 and 50–58 are the Chinese date forms).
/// "General" for ids without a built-in code.
QString builtinFormatCode(int id);

/// The spreadsheet's General display of a number in a standard column: at most 11 characters
/// without the sign, the exponent form beyond that (12.5 → "12.5", 1234567890123 → "1.23457E+12",
/// 1/3 → "0.333333333", 0.00001 → "1E-05"). Values are rounded to 15 significant digits first,
/// halves up, as the spreadsheet does. Not a finite number: "#NUM!".
QString formatGeneral(double value);

/// The display text of a number cell under the format code `code`:
/// sections (positive;negative;zero;text) with [conditions], colours and locale tags ignored,
/// literals ("…", \x, _x as a space, *x dropped), digit placeholders 0 # ?, thousands separators
/// and scaling commas, percent, scientific (E+ E-), simple fractions (# ?/?), "General" and
/// dates and times (y m d h s, AM/PM, 上午/下午, aaa/aaaa weekdays, fractional seconds, elapsed
/// [h] [m] [s]) counted in `system`. A date outside 1900-01-00 … 9999-12-31 shows as General.
QString formatNumber(double value, const QString& code, DateSystem system = DateSystem::Date1900);

/// The text a workbook reader gives a number cell: formatNumber, except that an integer of up to
/// 15 digits in the General format gives all its digits (6901234567890, where the spreadsheet's
/// narrow column shows "6.90123E+12"): a list of codes is what these cells hold. Every other
/// format keeps its display text.
QString formatCellNumber(double value, const QString& code, DateSystem system = DateSystem::Date1900);

/// A text cell under `code`: its text section (the fourth, or a single one holding "@") with
/// "@" replaced by the text; the text unchanged when the format has no text section.
QString formatText(const QString& text, const QString& code);

/// True when `code`'s first section shows a date or a time.
bool isDateFormat(const QString& code);

} // namespace mazhou::workbook
