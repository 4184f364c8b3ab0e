/*
 * Shows UTF-8 JSON in a read-only, unwrapped text box within a separate window that can be
 * refilled by further calls.
 */
#include "app/frame/InspectWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

// Qt::Window makes this a top-level window although it has an owner, which still deletes it as its
// child.
InspectWindow::InspectWindow(QWidget* owner) : QWidget(owner, Qt::Window), m_text(new QPlainTextEdit(this))
{
    setObjectName(u"inspectWindow"_s);
    setWindowTitle(u"检查 — 码舟"_s);
    resize(720, 760);
    m_text->setObjectName(u"inspectText"_s);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_text);
}

void InspectWindow::showJson(const QByteArray& json)
{
    m_text->setPlainText(QString::fromUtf8(json));
    show();
    raise();
    activateWindow();
}

} // namespace mazhou::app
