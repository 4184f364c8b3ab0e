#pragma once

#include "common/Result.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace mazhou::tools {

/// The user's regular expression (Perl syntax, letter case significant), compiled.
/// Fails with "正则表达式无效：<PCRE's reason>（第 N 个字符处）" for a pattern that does not compile,
/// and "正则表达式无效：表达式为空" for an empty one.
Result<QRegularExpression> compileUserPattern(const QString& pattern);

/// `text` with every match of `pattern` replaced by `replacement`, in which `$0` … `$99`
/// stand for the match and its capture groups (a group that took no part in the match gives
/// nothing; of two digits, the second belongs to the number only when that group exists)
/// and `$$` for one "$"; a "$" naming no group stays as it is. An empty match
/// is replaced too, and the search then moves on by one character.
QString replaceMatches(QStringView text, const QRegularExpression& pattern, const QString& replacement);

} // namespace mazhou::tools
