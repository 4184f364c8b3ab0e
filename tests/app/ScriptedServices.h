#pragma once

#include "app/common/ClipboardService.h"
#include "app/common/DialogService.h"

#include <QQueue>
#include <QStringList>

namespace mazhou::test {

/// Dialogs that answer from queues the test fills; an empty queue answers "cancelled".
/// Every call is recorded with its title (and proposed name for save dialogs).
struct ScriptedDialogs final : app::DialogService {
    QQueue<QStringList> fileAnswers;      // openFiles and openFile (first path)
    QQueue<QString> directoryAnswers;     // openDirectory
    QQueue<QString> saveAnswers;          // saveFile
    QQueue<QColor> colorAnswers;          // pickColor
    QStringList titles;                   // every dialog's title, in order
    QStringList proposedNames;            // saveFile's proposed names
    QList<app::FileFilter> filters;       // every file dialog's filter

    QStringList openFiles(const QString& title, const app::FileFilter& filter) override
    {
        titles << title;
        filters << filter;
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    }
    QString openFile(const QString& title, const app::FileFilter& filter) override
    {
        const QStringList answer = openFiles(title, filter);
        return answer.value(0);
    }
    QString openDirectory(const QString& title) override
    {
        titles << title;
        return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
    }
    QString saveFile(const QString& title, const QString& proposedName, const app::FileFilter& filter) override
    {
        titles << title;
        proposedNames << proposedName;
        filters << filter;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    std::optional<QColor> pickColor(const QColor&, const QString& title) override
    {
        titles << title;
        if (colorAnswers.isEmpty())
            return std::nullopt;
        return colorAnswers.dequeue();
    }
};

/// A clipboard of the test's own, so tests never touch the desktop's.
struct MemoryClipboard final : app::ClipboardService {
    QString storedText;
    QImage storedImage;
    int textWrites = 0;
    void setText(const QString& text) override
    {
        storedText = text;
        ++textWrites;
    }
    QString text() const override { return storedText; }
    QImage image() const override { return storedImage; }
};

} // namespace mazhou::test
