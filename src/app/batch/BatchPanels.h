#pragma once

#include "app/BatchPageRules.h"
#include "app/common/Card.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace mazhou::app {

class BatchTableView;

/// The card "数据预览": the description, the box "首行是表头" in its title row and the table
/// of the first 160 rows with their check badges.
class BatchDataCard : public Card {
    Q_OBJECT
public:
    explicit BatchDataCard(QWidget* parent = nullptr);

    QCheckBox* skipHeaderBox() const { return m_skipHeader; }
    BatchTableView* table() const { return m_table; }
    /// The pre-flight's line after the description ("预检中 k/n", "n 行无法生成" …); empty hides it.
    void showPreflightSummary(const QString& summary, bool failing);
    QLabel* preflightSummary() const { return m_summary; }

private:
    QCheckBox* m_skipHeader;
    QLabel* m_summary;
    BatchTableView* m_table;
};

/// The failure panel under the progress bar: "失败明细", "共 n 条失败记录" and "导出".
class BatchFailurePanel : public QFrame {
    Q_OBJECT
public:
    explicit BatchFailurePanel(QWidget* parent = nullptr);

    /// Shown while there are failures.
    void showFailures(qsizetype count, bool exportEnabled);
    QLabel* text() const { return m_text; }
    QPushButton* exportButton() const { return m_export; }

Q_SIGNALS:
    void exportRequested();

private:
    QLabel* m_text;
    QPushButton* m_export;
};

} // namespace mazhou::app
