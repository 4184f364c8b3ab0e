/*
 * Turns the tones of notices and badges into lowercase words.
 */
#include "app/Notices.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

QString toneText(Toast::Tone tone)
{
    switch (tone) {
    case Toast::Tone::Success: return u"success"_s;
    case Toast::Tone::Warn: return u"warn"_s;
    case Toast::Tone::Error: return u"error"_s;
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new tone has no word here.
    return {};
}

QString toneText(StatusBadge::Tone tone)
{
    switch (tone) {
    case StatusBadge::Tone::Idle: return u"idle"_s;
    case StatusBadge::Tone::Busy: return u"busy"_s;
    case StatusBadge::Tone::Success: return u"success"_s;
    case StatusBadge::Tone::Warn: return u"warn"_s;
    case StatusBadge::Tone::Error: return u"error"_s;
    }
    return {};
}

} // namespace mazhou::app
