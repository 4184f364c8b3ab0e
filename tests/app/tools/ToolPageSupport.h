#pragma once

#include "../AppTestSupport.h"

#include "app/AppState.h"
#include "app/frame/AppFrame.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QWidget>

namespace mazhou::test {

/// The page of `view`, shown in the window.
template <typename Page>
Page* showPage(WindowFixture& f, app::ViewId view)
{
    f.window->state().navigate(view);
    return qobject_cast<Page*>(f.window->frame()->page(view));
}

/// The child of `root` with this accessible name (shared widgets keep their object names for the style sheet).
template <typename Widget>
Widget* named(QWidget* root, const QString& accessibleName)
{
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->accessibleName() == accessibleName)
            return widget;
    }
    return nullptr;
}

/// The text of one table cell.
inline QString cell(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole)
{
    return model->index(row, column).data(role).toString();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace mazhou::test
