#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace mazhou::app {

/// A progress bar with "${p}%" beside it, shown while a view is busy.
class ProgressRow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRow(QWidget* parent = nullptr);

    /// `percent` 0..100.
    void setProgress(int percent);
    int progress() const;
    QLabel* percentLabel() const { return m_percent; }

private:
    QProgressBar* m_bar;
    QLabel* m_percent;
};

} // namespace mazhou::app
