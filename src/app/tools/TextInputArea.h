#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace mazhou::app {

/// The text tools' input area. A paste that would make its text larger than `largeChars`
/// is not laid out here: the whole text (the paste put in place of the selection) goes to
/// `takeLarge` instead, which holds it once and shows the area a part of it.
class TextInputArea : public QPlainTextEdit {
    Q_OBJECT
public:
    TextInputArea(qsizetype largeChars, std::function<void(QString)> takeLarge, QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    qsizetype m_largeChars;
    std::function<void(QString)> m_takeLarge;
};

} // namespace mazhou::app
