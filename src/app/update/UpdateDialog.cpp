/*
 * Builds the update notice and opens the download address. `forceUpdate` shapes the whole dialog:
 * it takes away closing and the later button, adds the badge and turns the advice to the error
 * tone. A press on the update button runs `startUpdate`, which disables the buttons through
 * `setOpening` while the address is handed over and dismisses an optional notice afterwards.
 */
#include "app/update/UpdateDialog.h"

#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// The label has no parent yet; it gets one when its layout becomes part of the dialog. Wrapping
// lets long texts grow downwards instead of widening the box.
QLabel* label(const QString& text, const QString& objectName)
{
    auto* widget = new QLabel(text);
    widget->setObjectName(objectName);
    widget->setWordWrap(true);
    return widget;
}

} // namespace

UpdateDialog::UpdateDialog(QWidget* window, const update::UpdateInfo& info, UrlOpener openUrl)
    : OverlayDialog(window, 480), m_info(info), m_openUrl(std::move(openUrl))
{
    setObjectName(u"updateDialog"_s);
    setClosable(!info.forceUpdate);

    // 1. Title, versions and the forced badge.
    auto* heading = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(u"发现新版本"_s, u"dialogTitle"_s));
    titles->addWidget(label(u"当前版本 "_s + info.currentVersion + u"，最新版本 "_s + info.latestVersion, u"dialogLine"_s));
    heading->addLayout(titles, 1);
    if (info.forceUpdate) {
        auto* badge = new QLabel(u"强制更新"_s);
        badge->setObjectName(u"forcedBadge"_s);
        heading->addWidget(badge, 0, Qt::AlignTop);
    }
    content()->addLayout(heading);

    // 2. The advice.
    auto* advice = new QFrame;
    advice->setObjectName(u"toast"_s);
    // A dynamic property that style sheet selectors can match. It is set before the box is first
    // shown, since Qt does not restyle a widget when such a property changes later.
    advice->setProperty("tone", info.forceUpdate ? u"error"_s : u"warn"_s);
    auto* adviceRow = new QHBoxLayout(advice);
    adviceRow->setContentsMargins(14, 12, 14, 12);
    adviceRow->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(iconPixmap(IconKind::AlertCircle, info.forceUpdate ? palette::error : palette::warn, 20));
    adviceRow->addWidget(icon, 0, Qt::AlignTop);
    auto* adviceLines = new QVBoxLayout;
    adviceLines->setSpacing(2);
    adviceLines->addWidget(label(info.forceUpdate ? u"请更新后继续使用"_s : u"建议更新到最新版本"_s, u"toastTitle"_s));
    adviceLines->addWidget(label(info.forceUpdate ? u"当前版本已不再支持继续使用，请更新软件后重新打开。"_s
                                                  : u"你可以现在更新，也可以稍后继续使用当前版本。"_s,
                                 u"toastText"_s));
    adviceRow->addLayout(adviceLines, 1);
    content()->addWidget(advice);

    // 3. Release notes, line breaks kept.
    if (!info.description.isEmpty()) {
        // Created empty so that the plain format is in place before the text arrives. With
        // automatic detection, notes that look like HTML would be rendered as markup and lose
        // their line breaks.
        auto* notes = label(QString(), u"releaseNotes"_s);
        notes->setTextFormat(Qt::PlainText);
        notes->setText(info.description);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        content()->addWidget(notes);
    }

    // 4. Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // In a forced update `m_laterButton` stays null, which `setOpening` has to allow for.
    if (!info.forceUpdate) {
        m_laterButton = new QPushButton(u"稍后再说"_s);
        m_laterButton->setObjectName(u"secondaryButton"_s);
        m_laterButton->setCursor(Qt::PointingHandCursor);
        connect(m_laterButton, &QPushButton::clicked, this, &OverlayDialog::dismiss);
        buttons->addWidget(m_laterButton);
    }
    m_updateButton = new QPushButton(lineIcon(IconKind::ExternalLink, Qt::white), u"立即更新"_s);
    m_updateButton->setObjectName(u"primaryButton"_s);
    m_updateButton->setCursor(Qt::PointingHandCursor);
    m_updateButton->setEnabled(!info.downloadUrl.isEmpty());
    connect(m_updateButton, &QPushButton::clicked, this, &UpdateDialog::startUpdate);
    buttons->addWidget(m_updateButton);
    content()->addSpacing(4);
    content()->addLayout(buttons);
}

void UpdateDialog::startUpdate()
{
    // `startUpdate` is public, so it repeats the address check of the button. `m_opening` stops a
    // second call that arrives while the opener is still running.
    if (m_info.downloadUrl.isEmpty() || m_opening)
        return;
    setOpening(true);
    // An empty `std::function` throws when called, so it is tested first and treated like a failed
    // opening.
    if (!m_openUrl || !m_openUrl(m_info.downloadUrl)) {
        // The command refuses anything but web addresses; only those may go to the desktop directly.
        const QUrl url(m_info.downloadUrl.trimmed());
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == u"http" || scheme == u"https"))
            QDesktopServices::openUrl(url);
    }
    setOpening(false);
    // A forced notice stays open with its button enabled again, so the user can retry.
    if (!m_info.forceUpdate)
        dismiss();
}

void UpdateDialog::setOpening(bool opening)
{
    m_opening = opening;
    m_updateButton->setText(opening ? u"正在打开"_s : u"立即更新"_s);
    m_updateButton->setEnabled(!opening && !m_info.downloadUrl.isEmpty());
    if (m_laterButton)
        m_laterButton->setEnabled(!opening);
    // The opener may block the event loop. A normal update would be painted only after the text
    // had been set back.
    if (opening)
        m_updateButton->repaint();
}

} // namespace mazhou::app
