/*
 * Turns a notice's tone into a fixed lowercase word; a value outside the enumeration reads as
 * "error".
 */
#include "tools/ToolNotice.h"

using namespace Qt::StringLiterals;

namespace mazhou::tools {

QString toneName(NoticeTone tone)
{
    switch (tone) {
    case NoticeTone::Success: return u"success"_s;
    case NoticeTone::Warn: return u"warn"_s;
    case NoticeTone::Error: return u"error"_s;
    }
    return u"error"_s;
}

} // namespace mazhou::tools
