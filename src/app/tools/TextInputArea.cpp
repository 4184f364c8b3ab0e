/*
 * Diverts a paste that would push the text past a limit to a callback, before the editor lays it
 * out. Smaller pastes, and those without text, take the editor's usual path.
 */
#include "app/tools/TextInputArea.h"

#include <QMimeData>
#include <QTextCursor>

namespace mazhou::app {

TextInputArea::TextInputArea(qsizetype largeChars, std::function<void(QString)> takeLarge, QWidget* parent)
    : QPlainTextEdit(parent), m_largeChars(largeChars), m_takeLarge(std::move(takeLarge))
{
}

void TextInputArea::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString pasted = source->text();
    const QTextCursor cursor = textCursor();
    // characterCount includes the final paragraph separator, hence the -1. With 10 characters, 3
    // of them selected, 7 are kept, so pasting 5 gives 12.
    const qsizetype kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    if (kept + pasted.size() <= m_largeChars) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Into an empty area the paste is the whole text, shared, not copied.
    if (document()->isEmpty()) {
        m_takeLarge(std::move(pasted));
        return;
    }
    QString whole = toPlainText();
    whole.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), pasted);
    pasted.clear();
    m_takeLarge(std::move(whole));
}

} // namespace mazhou::app
