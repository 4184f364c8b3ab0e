#pragma once

#include <QComboBox>

namespace mazhou::app {

class AppState;

/// The file format of saved symbols (PNG 图片, SVG 矢量图, PDF 文档), bound to the
/// `printFormat` setting: a choice is stored at once; `sync` shows the stored one.
class PrintFormatBox : public QComboBox {
public:
    explicit PrintFormatBox(AppState& state, QWidget* parent = nullptr);

    /// Shows the stored format (after the settings changed elsewhere).
    void sync();

private:
    AppState& m_state;
};

} // namespace mazhou::app
