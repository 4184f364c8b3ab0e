#pragma once

#include <QWidget>

class QComboBox;

namespace mazhou::app {

class AppState;

/// "解码类型" with its drop-down ("全部", "二维码", "条码"). Both decoder pages show
/// one; they edit the one shared target, so changing it on one changes the other.
class DecodeTargetSelector : public QWidget {
    Q_OBJECT
public:
    explicit DecodeTargetSelector(AppState& state, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_box; }

private:
    void refresh();

    AppState& m_state;
    QComboBox* m_box;
};

} // namespace mazhou::app
