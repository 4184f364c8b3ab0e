#pragma once

#include <QImage>
#include <QString>

namespace mazhou::app {

/// The system clipboard as the views use it; widget tests substitute their own.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    /// The image on the clipboard; a null image when there is none.
    virtual QImage image() const = 0;
};

/// QGuiApplication's clipboard.
class QtClipboardService final : public ClipboardService {
public:
    void setText(const QString& text) override;
    QString text() const override;
    QImage image() const override;
};

} // namespace mazhou::app
