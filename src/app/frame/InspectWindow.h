#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace mazhou::app {

/// "检查" (debug builds only): the application state as JSON, read-only.
class InspectWindow : public QWidget {
    Q_OBJECT
public:
    explicit InspectWindow(QWidget* owner);
    void showJson(const QByteArray& json);

private:
    QPlainTextEdit* m_text;
};

} // namespace mazhou::app
