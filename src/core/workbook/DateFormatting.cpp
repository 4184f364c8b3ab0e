/*
 * Turns a spreadsheet day number into date and time text by walking the tokens of one parsed
 * format section. renderDate first moves 1904 serials onto the 1900 count and hands serials
 * outside the date range to formatGeneral. It then scans the tokens for the finest fraction of a
 * second and for a 12-hour marker, because both must be known before the first token is written.
 * dateTimeParts rounds the serial once to that precision and splits it, so the parts written by
 * the main loop agree with one another.
 */
#include "workbook/DateFormatting.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

constexpr double kLastSerial = 2958466.0; // 10000-01-01 in the 1900 system

// The defaults are what serial 0 shows, year 1900, month 1 and day 0; dateTimeParts leaves them
// alone for that day.
struct DateTimeParts {
    int year = 1900, month = 1, day = 0, weekday = 0; // weekday 0 = Sunday
    long long hour = 0, minute = 0, second = 0, subsecond = 0; // of the day
    long long totalSeconds = 0; // whole seconds since day 0, for elapsed times
};

DateTimeParts dateTimeParts(double serial, int subsecondDigits)
{
    const long long unitsPerSecond = static_cast<long long>(std::pow(10, subsecondDigits));
    const long long unitsPerDay = 86400LL * unitsPerSecond;
    // Rounding before the split lets a carry run up to the day: 1.999999 at whole seconds is
    // 172799.91 units, becomes 172800 and reads as day 2, 00:00:00. Rounding the seconds alone
    // could show 60.
    const long long units = std::llround(serial * double(unitsPerDay));
    const long long days = units / unitsPerDay;
    const long long ofDay = units % unitsPerDay;

    DateTimeParts parts;
    parts.subsecond = ofDay % unitsPerSecond;
    const long long seconds = ofDay / unitsPerSecond;
    parts.hour = seconds / 3600;
    parts.minute = seconds / 60 % 60;
    parts.second = seconds % 60;
    // The days stay in this count, so 1.5 gives 129600 seconds and [h] shows 36.
    parts.totalSeconds = units / unitsPerSecond;

    // Serial 60 is the spreadsheet's 1900-02-29, a day that never was; day 0 is 1900-01-00.
    if (days == 0) {
        parts.weekday = 6;
    } else if (days == 60) {
        parts.month = 2;
        parts.day = 29;
        parts.weekday = 3;
    } else {
        // Two starting days step around serial 60: 59 counted from 12-31 is 1900-02-28, and 61
        // counted from 12-30 is 1900-03-01.
        const QDate date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
        parts.year = date.year();
        parts.month = date.month();
        parts.day = date.day();
        parts.weekday = days < 60 ? int(days % 7) : date.dayOfWeek() % 7;
    }
    return parts;
}

QString twoDigits(long long value) { return QString::number(value).rightJustified(2, u'0'); }

} // namespace

QString renderDate(double serial, const Section& section, DateSystem system)
{
    if (system == DateSystem::Date1904)
        serial += 1462; // 1904-01-01 in the 1900 system
    // Written as a negation so that NaN, which fails both comparisons, also leaves here and never
    // reaches the integer conversion.
    if (!(serial >= 0 && serial < kLastSerial))
        return formatGeneral(serial);

    int subsecondDigits = 0;
    bool twelveHour = false;
    for (const Token& token : section.tokens) {
        // The longest run of zeros sets the precision for the whole section, capped at three
        // digits (milliseconds).
        if (token.kind == TokenKind::SubSecond)
            subsecondDigits = std::max(subsecondDigits, int(std::min<qsizetype>(token.text.size(), 3)));
        // The marker usually follows the hour, as in "h:mm AM/PM", so it has to be found before
        // the hour is written.
        twelveHour = twelveHour || token.kind == TokenKind::AmPm;
    }
    const DateTimeParts parts = dateTimeParts(serial, subsecondDigits);

    // "m" means minutes right after an hour or right before a second, else the month.
    const QList<Token>& tokens = section.tokens;
    // Finds the nearest date part in one direction, passing over literals and other tokens.
    // Elapsed parts come back with their brackets, and the result is empty when there is none.
    auto neighbourPart = [&](qsizetype from, int step) -> QString {
        for (qsizetype i = from + step; i >= 0 && i < tokens.size(); i += step) {
            if (tokens[i].kind == TokenKind::DatePart)
                return tokens[i].text;
        }
        return {};
    };

    static const char* const monthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                             "August", "September", "October", "November", "December"};
    static const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const QString chineseDays[] = {u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};

    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const QString& part = token.text;
        switch (token.kind) {
        case TokenKind::Literal: text += part; break;
        case TokenKind::TextAt: break;
        case TokenKind::General: text += formatGeneral(serial); break;
        case TokenKind::SubSecond:
            // The count is padded on the left to the shared precision, then cut or zero-filled to
            // this token's own length: 7 thousandths read "007", which gives ".00" for two zeros
            // and ".0070" for four.
            text += u'.' + QString::number(parts.subsecond).rightJustified(subsecondDigits, u'0').left(part.size())
                                .leftJustified(part.size(), u'0');
            break;
        case TokenKind::AmPm:
            // The three-character form is A/P and keeps the case it was written in, so "a/p" shows
            // "a" or "p".
            if (part == u"上午/下午"_s)
                text += parts.hour < 12 ? u"上午"_s : u"下午"_s;
            else if (part.size() == 3)
                text += parts.hour < 12 ? part.left(1) : part.right(1);
            else
                text += parts.hour < 12 ? u"AM"_s : u"PM"_s;
            break;
        case TokenKind::DatePart: {
            const QChar letter = part.startsWith(u'[') ? part[1] : part[0];
            const qsizetype width = part.startsWith(u'[') ? part.size() - 2 : part.size();
            if (part.startsWith(u'[')) {
                // Elapsed parts are cut, not rounded, because the parts after them show the rest:
                // 1.75 hours in "[h]:mm" is 1:45.
                const long long total = letter == u'h' ? parts.totalSeconds / 3600
                                      : letter == u'm' ? parts.totalSeconds / 60 : parts.totalSeconds;
                text += QString::number(total).rightJustified(width, u'0');
            } else if (letter == u'y') {
                text += width <= 2 ? twoDigits(parts.year % 100) : QString::number(parts.year);
            } else if (letter == u'm') {
                // In "yyyy/m/d h:mm" the first "m" stands between "yyyy" and "d" and is the month,
                // while the second follows "h" and is minutes. Three or more letters mean the
                // month whatever stands beside them.
                const QString before = neighbourPart(i, -1), after = neighbourPart(i, +1);
                const bool minutes = width <= 2 && (before.contains(u'h') || after.startsWith(u's') || after == u"[s]"_s
                                                     || after.startsWith(u"[s"_s));
                if (minutes)
                    text += width == 1 ? QString::number(parts.minute) : twoDigits(parts.minute);
                else if (width == 1)
                    text += QString::number(parts.month);
                else if (width == 2)
                    text += twoDigits(parts.month);
                else if (width == 3)
                    text += QString::fromLatin1(monthNames[parts.month - 1]).left(3);
                else if (width == 5)
                    text += QString::fromLatin1(monthNames[parts.month - 1]).left(1);
                else
                    text += QString::fromLatin1(monthNames[parts.month - 1]);
            } else if (letter == u'd') {
                if (width == 1)
                    text += QString::number(parts.day);
                else if (width == 2)
                    text += twoDigits(parts.day);
                else if (width == 3)
                    text += QString::fromLatin1(dayNames[parts.weekday]).left(3);
                else
                    text += QString::fromLatin1(dayNames[parts.weekday]);
            } else if (letter == u'a') {
                text += width == 3 ? chineseDays[parts.weekday] : u"星期"_s + chineseDays[parts.weekday];
            } else if (letter == u'h') {
                long long hour = parts.hour;
                // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
                if (twelveHour) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                text += width == 1 ? QString::number(hour) : twoDigits(hour);
            } else if (letter == u's') {
                text += width == 1 ? QString::number(parts.second) : twoDigits(parts.second);
            }
            break;
        }
        // Number placeholders do not occur here, since parseSection makes them only for sections
        // that are not dates.
        default:
            break;
        }
    }
    return text;
}

} // namespace mazhou::workbook
