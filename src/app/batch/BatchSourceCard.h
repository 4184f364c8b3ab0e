#pragma once

#include "app/BatchPageRules.h"
#include "app/common/Card.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace mazhou::app {

/// The card "批量生成": the check box "生成后识别校验" (on at first) and the button "开始生成"
/// in its title row, the row "数据源" (workbook
/// name, "选择文件", "序列号", "下载数据模板") and, under a separator, the row "保存到" (output
/// directory, "选择目录", "打开目录").
class BatchSourceCard : public Card {
    Q_OBJECT
public:
    explicit BatchSourceCard(QWidget* parent = nullptr);

    /// Shows the values and which buttons take input.
    void showState(const QString& dataSource, bool workbookLoaded, const QString& outputDir, bool outputDirSet,
                   const BatchControls& controls);
    /// The "数据源" box takes a dropped workbook: it is highlighted while one is dragged over.
    void setDropHighlighted(bool highlighted);

    QPushButton* startButton() const { return m_start; }
    /// Whether the run reads every image back before writing it.
    QCheckBox* verifyBox() const { return m_verify; }
    QPushButton* chooseWorkbookButton() const { return m_chooseWorkbook; }
    QPushButton* templateButton() const { return m_template; }
    /// "序列号": serial numbers as the data source instead of a file.
    QPushButton* serialButton() const { return m_serial; }
    QPushButton* chooseDirButton() const { return m_chooseDir; }
    QPushButton* openDirButton() const { return m_openDir; }
    /// The value boxes; a long value is shortened in the middle, the whole of it is the
    /// box's accessible description.
    QLabel* dataSourceValue() const { return m_source; }
    QLabel* outputDirValue() const { return m_outputDir; }

Q_SIGNALS:
    void startRequested();
    void chooseWorkbookRequested();
    void saveTemplateRequested();
    void serialRequested();
    void chooseDirRequested();
    void openDirRequested();

private:
    QCheckBox* m_verify;
    QPushButton* m_start;
    QLabel* m_source;
    QPushButton* m_chooseWorkbook;
    QPushButton* m_template;
    QPushButton* m_serial;
    QLabel* m_outputDir;
    QPushButton* m_chooseDir;
    QPushButton* m_openDir;
};

} // namespace mazhou::app
