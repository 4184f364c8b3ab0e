/*
 * Asks one question with a cancel and an accept button. ask() creates the dialog, ties the
 * callback to the accept button, opens it and moves the focus to cancel. The cancel button only
 * dismisses, so the callback does not run from it. The constructor is private, which makes ask()
 * the way in.
 */
#include "app/common/ConfirmDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ConfirmDialog* ConfirmDialog::ask(QWidget* window, const QString& question, const QString& detail,
                                  const QString& acceptText, std::function<void()> accepted)
{
    auto* dialog = new ConfirmDialog(window, question, detail, acceptText);
    // The callback moves into the connection and so is kept with the dialog. It runs after
    // dismiss(); an empty one is skipped, since calling an empty std::function throws.
    connect(dialog->m_accept, &QPushButton::clicked, dialog, [dialog, accepted = std::move(accepted)] {
        dialog->dismiss();
        if (accepted)
            accepted();
    });
    dialog->open();
    dialog->m_cancel->setFocus(Qt::PopupFocusReason); // Enter does not keep it by accident
    return dialog;
}

ConfirmDialog::ConfirmDialog(QWidget* window, const QString& question, const QString& detail,
                             const QString& acceptText)
    : OverlayDialog(window, 440), m_accept(new QPushButton(acceptText)), m_cancel(new QPushButton(u"取消"_s))
{
    setObjectName(u"confirmDialog"_s);
    auto* title = new QLabel(question);
    title->setObjectName(u"dialogTitle"_s);
    title->setWordWrap(true);
    content()->addWidget(title);
    // An empty detail adds no label, so no blank line stands between the question and the buttons.
    if (!detail.isEmpty()) {
        auto* line = new QLabel(detail);
        line->setObjectName(u"dialogLine"_s);
        line->setWordWrap(true);
        content()->addWidget(line);
    }
    m_cancel->setObjectName(u"secondaryButton"_s);
    m_accept->setObjectName(u"primaryButton"_s);
    for (QPushButton* button : {m_cancel, m_accept})
        button->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::dismiss);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    content()->addLayout(buttons);
}

} // namespace mazhou::app
