#pragma once

#include "app/ViewStates.h"
#include "app/common/Card.h"

#include <QImage>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace mazhou::app {

class Pill;

/// The card "预览": the selected row rendered, with the badge "k / n" in its title row.
/// Without rows an image icon and "导入 Excel 后显示预览"; while rendering "生成中"; a failed
/// render "内容格式错误"; a rendered image is a button ("查看大图") that asks for the
/// large preview.
class BatchPreviewCard : public Card {
    Q_OBJECT
public:
    explicit BatchPreviewCard(QWidget* parent = nullptr);

    /// Shows the page's rows and preview item.
    void showState(const BatchGeneratorState& state);

    Pill* countBadge() const { return m_count; }
    QPushButton* imageButton() const { return m_image; }
    QLabel* message() const { return m_message; }

Q_SIGNALS:
    void openRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();

    Pill* m_count;
    QStackedWidget* m_pages;
    QWidget* m_empty;
    QPushButton* m_image;
    QLabel* m_message;
    QLabel* m_caption;
    QImage m_shown;
    QByteArray m_shownPng;
};

} // namespace mazhou::app
