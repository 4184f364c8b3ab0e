#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace mazhou::app {

/// One file-type filter of an open or save dialog: "Excel 工作簿" with {"xlsx"}.
struct FileFilter {
    QString name;
    QStringList extensions; // without the dot
};

/// The platform's dialogs. The program uses native dialogs (QtDialogService);
/// widget tests script the answers. An empty answer means the person cancelled.
class DialogService {
public:
    virtual ~DialogService() = default;
    /// Open dialog for several files; the chosen paths in the dialog's order.
    virtual QStringList openFiles(const QString& title, const FileFilter& filter) = 0;
    /// Open dialog for one file.
    virtual QString openFile(const QString& title, const FileFilter& filter) = 0;
    /// Folder dialog for one directory.
    virtual QString openDirectory(const QString& title) = 0;
    /// Save dialog proposing `proposedName`; the path as chosen (no extension added).
    virtual QString saveFile(const QString& title, const QString& proposedName, const FileFilter& filter) = 0;
    /// Colour dialog starting at `initial`; nullopt when cancelled.
    virtual std::optional<QColor> pickColor(const QColor& initial, const QString& title) = 0;
};

/// The native dialogs, parented to `window` (the main window).
class QtDialogService final : public DialogService {
public:
    explicit QtDialogService(QWidget* window) : m_window(window) {}
    QStringList openFiles(const QString& title, const FileFilter& filter) override;
    QString openFile(const QString& title, const FileFilter& filter) override;
    QString openDirectory(const QString& title) override;
    QString saveFile(const QString& title, const QString& proposedName, const FileFilter& filter) override;
    std::optional<QColor> pickColor(const QColor& initial, const QString& title) override;

private:
    QWidget* m_window;
    QString m_lastDirectory;
};

/// "图片文件 (*.png *.jpg …)" as a dialog filter text; empty (every file) for an empty filter.
QString dialogFilterText(const FileFilter& filter);

} // namespace mazhou::app
