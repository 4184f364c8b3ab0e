/*
 * Runs the Qt dialogs over one window and hands back plain values, empty when the dialog was
 * cancelled. The file and folder dialogs share m_lastDirectory: each starts there and moves it
 * after a choice, so the next one opens where the last one ended. Cancelling leaves it as it was.
 */
#include "app/common/DialogService.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace mazhou::app {

QString dialogFilterText(const FileFilter& filter)
{
    if (filter.name.isEmpty() && filter.extensions.isEmpty())
        return {}; // no filter: every file
    // The name "Images" with {"png", "jpg"} gives "Images (*.png *.jpg)".
    QStringList patterns;
    for (const QString& extension : filter.extensions)
        patterns << u"*."_s + extension;
    return filter.name + u" ("_s + patterns.join(u' ') + u')';
}

QStringList QtDialogService::openFiles(const QString& title, const FileFilter& filter)
{
    const QStringList paths = QFileDialog::getOpenFileNames(m_window, title, m_lastDirectory, dialogFilterText(filter));
    if (!paths.isEmpty())
        m_lastDirectory = QFileInfo(paths.first()).absolutePath();
    return paths;
}

QString QtDialogService::openFile(const QString& title, const FileFilter& filter)
{
    const QString path = QFileDialog::getOpenFileName(m_window, title, m_lastDirectory, dialogFilterText(filter));
    if (!path.isEmpty())
        m_lastDirectory = QFileInfo(path).absolutePath();
    return path;
}

QString QtDialogService::openDirectory(const QString& title)
{
    const QString path = QFileDialog::getExistingDirectory(m_window, title, m_lastDirectory);
    // The chosen folder itself is kept, not its parent as with files.
    if (!path.isEmpty())
        m_lastDirectory = path;
    return path;
}

QString QtDialogService::saveFile(const QString& title, const QString& proposedName, const FileFilter& filter)
{
    // The folder "/a/b" and the name "x.pdf" start the dialog at "/a/b/x.pdf"; while no folder is
    // known the bare name is passed.
    const QString start = m_lastDirectory.isEmpty() ? proposedName : QDir(m_lastDirectory).filePath(proposedName);
    const QString path = QFileDialog::getSaveFileName(m_window, title, start, dialogFilterText(filter));
    if (!path.isEmpty())
        m_lastDirectory = QFileInfo(path).absolutePath();
    return path;
}

std::optional<QColor> QtDialogService::pickColor(const QColor& initial, const QString& title)
{
    const QColor chosen = QColorDialog::getColor(initial, m_window, title);
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace mazhou::app
