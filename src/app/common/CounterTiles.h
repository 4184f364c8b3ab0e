#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace mazhou::app {

/// A row of counter tiles: a caption over a large value each ("已选文件" / "3").
class CounterTiles : public QWidget {
    Q_OBJECT
public:
    explicit CounterTiles(const QStringList& captions, QWidget* parent = nullptr);

    void setValue(int tile, const QString& text);
    /// Renames one tile (a tile whose meaning follows a mode).
    void setCaption(int tile, const QString& caption);
    QString caption(int tile) const;
    QString value(int tile) const;
    int count() const { return static_cast<int>(m_values.size()); }
    /// The value label of one tile (for elided paths: set a tooltip on it).
    QLabel* valueLabel(int tile) const { return m_values.value(tile); }

private:
    QList<QLabel*> m_values;
    QList<QLabel*> m_captions;
};

} // namespace mazhou::app
