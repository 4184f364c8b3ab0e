/*
 * Keeps a drop-down and the stored print format in step, matching by each item's data and not by
 * its label.
 */
#include "app/common/PrintFormatBox.h"

#include "app/AppState.h"
#include "app/PrintDownload.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

PrintFormatBox::PrintFormatBox(AppState& state, QWidget* parent)
    : QComboBox(parent), m_state(state)
{
    setObjectName(u"printFormatBox"_s);
    setToolTip(u"保存格式：SVG 与 PDF 为矢量，按设置中的打印尺寸输出"_s);
    for (const PrintFormatChoice& choice : printFormatChoices())
        addItem(choice.label, choice.value);
    sync();
    // Qt sends activated for the user's choice only, so setCurrentIndex in sync cannot write back.
    // Picking the current item again sends it too, hence the comparison.
    connect(this, &QComboBox::activated, this, [this](int index) {
        config::GeneratorConfig config = m_state.config();
        const QString value = itemData(index).toString();
        if (config.printFormat == value)
            return;
        config.printFormat = value;
        m_state.setConfig(config);
    });
}

void PrintFormatBox::sync()
{
    // A stored value that no item carries gives -1 and leaves the selection alone.
    const int index = findData(m_state.config().printFormat);
    if (index >= 0 && index != currentIndex())
        setCurrentIndex(index);
}

} // namespace mazhou::app
