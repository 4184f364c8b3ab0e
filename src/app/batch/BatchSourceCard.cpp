/*
 * Lays out the rows for the data source and the output directory and passes button clicks on as
 * signals; it reads no file and opens no dialog itself. State comes in through showState, which
 * sets texts, placeholder looks and enabled buttons together. The drop highlight has its own
 * setter, so a drag can change it without touching the rest. Both looks are dynamic properties,
 * which take effect through repolish.
 */
#include "app/batch/BatchSourceCard.h"

#include <QCheckBox>

#include "app/common/FormParts.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// Several buttons share an object name for their styling, such as "secondaryButton", so `name`
// goes into the property "batchName" to tell them apart.
QPushButton* button(const QString& text, const QString& objectName, const QString& name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(objectName);
    made->setProperty("batchName", name);
    made->setCursor(Qt::PointingHandCursor);
    return made;
}

/// A value box that shows its whole text when there is room, else its start and end.
class ValueBox : public QLabel {
public:
    using QLabel::QLabel;
    // The value must be set through here: text given straight to setText would be replaced from
    // m_full at the next resize.
    void setFullText(const QString& text)
    {
        m_full = text;
        setAccessibleDescription(text);
        elide();
    }

protected:
    // The shortened text depends on the width, so it is made anew from m_full; a box that grows
    // gets back the characters it had lost.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        // A contents width of 200 with no margin leaves 180 for the text.
        const int room = contentsRect().width() - 2 * margin() - 20; // the box's padding
        // Text that fits comes back unchanged. A box too narrow for its padding gets the full
        // text, as there is no width to shorten it to.
        setText(room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideMiddle, room) : m_full);
    }
    QString m_full;
};

// Returns the box as a plain QLabel, but it is always a ValueBox; showState relies on that when it
// casts m_source and m_outputDir back.
QLabel* valueBox(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* box = new ValueBox(parent);
    box->setObjectName(u"batchValueBox"_s);
    box->setProperty("batchName", name);
    box->setAccessibleName(accessibleName);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The width comes from the layout and not from the text. Otherwise each shortening would
    // change the width the box asks for, and a long path would push the buttons aside.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->setMinimumWidth(120);
    return box;
}

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(u"fieldLabel"_s);
    return label;
}

// Makes the style sheet look at the widget's dynamic properties again; call it after the property
// is set.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

/// A value box that shows what to put there rather than a value.
void setPlaceholderLook(QLabel* box, bool placeholder)
{
    // A property never set also reads as false, so isValid is tested too: the first call then
    // stores the value even when it is false, and later calls with the same value skip the costly
    // repolish.
    if (box->property("empty").isValid() && box->property("empty").toBool() == placeholder)
        return;
    box->setProperty("empty", placeholder);
    repolish(box);
}

} // namespace

BatchSourceCard::BatchSourceCard(QWidget* parent)
    : Card(u"批量生成"_s, parent),
      m_verify(new QCheckBox(u"生成后识别校验"_s, this)),
      m_start(button(u"开始生成"_s, u"primaryButton"_s, u"start"_s, this)),
      m_source(valueBox(u"dataSource"_s, u"数据源"_s, this)),
      m_chooseWorkbook(button(u"选择文件"_s, u"secondaryButton"_s, u"chooseWorkbook"_s, this)),
      m_template(button(u"下载数据模板"_s, u"outlineButton"_s, u"saveTemplate"_s, this)),
      m_serial(button(u"序列号"_s, u"secondaryButton"_s, u"serial"_s, this)),
      m_outputDir(valueBox(u"outputDir"_s, u"保存到"_s, this)),
      m_chooseDir(button(u"选择目录"_s, u"secondaryButton"_s, u"chooseDir"_s, this)),
      m_openDir(button(u"打开目录"_s, u"outlineButton"_s, u"openDir"_s, this))
{
    m_verify->setObjectName(u"batchVerify"_s);
    m_verify->setChecked(true);
    m_verify->setToolTip(u"每张图片写入前先识别一遍；读不出或与内容不符的行记为失败，不写入"_s);
    addHeaderWidget(m_verify);
    addHeaderWidget(m_start);
    m_start->setIcon(lineIcon(IconKind::Spreadsheet, palette::surface));
    m_chooseWorkbook->setIcon(lineIcon(IconKind::Upload, palette::text));
    m_template->setIcon(lineIcon(IconKind::Download, palette::text));
    m_chooseDir->setIcon(lineIcon(IconKind::Folder, palette::text));
    m_openDir->setIcon(lineIcon(IconKind::FolderOpen, palette::text));
    m_template->setToolTip(u"保存一份填好示例的 Excel 模板"_s);
    m_serial->setToolTip(u"不用数据文件，按模板生成序列号（如 SN-000001 起）"_s);
    m_openDir->setToolTip(u"在文件管理器中打开保存目录"_s);

    QWidget* separator = separatorLine(this);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->addWidget(rowLabel(u"数据源"_s, this), 0, 0);
    grid->addWidget(m_source, 0, 1);
    grid->addWidget(m_chooseWorkbook, 0, 2);
    grid->addWidget(m_serial, 0, 3);
    grid->addWidget(m_template, 0, 4);
    // Spans all five columns, the widest row being the one above with its three buttons.
    grid->addWidget(separator, 1, 0, 1, 5);
    grid->addWidget(rowLabel(u"保存到"_s, this), 2, 0);
    grid->addWidget(m_outputDir, 2, 1);
    grid->addWidget(m_chooseDir, 2, 2);
    grid->addWidget(m_openDir, 2, 3);
    // Only the value column takes spare width, so the labels and buttons keep their size when the
    // card grows.
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);

    // Tab goes through the card in reading order.
    setTabOrder(m_start, m_chooseWorkbook);
    // The template button is created before the serial button but stands to its right, so Qt's
    // default order, that of creation, would visit the two the wrong way round.
    setTabOrder(m_chooseWorkbook, m_serial);
    setTabOrder(m_serial, m_template);
    setTabOrder(m_template, m_chooseDir);
    setTabOrder(m_chooseDir, m_openDir);

    connect(m_start, &QPushButton::clicked, this, &BatchSourceCard::startRequested);
    connect(m_chooseWorkbook, &QPushButton::clicked, this, &BatchSourceCard::chooseWorkbookRequested);
    connect(m_template, &QPushButton::clicked, this, &BatchSourceCard::saveTemplateRequested);
    connect(m_serial, &QPushButton::clicked, this, &BatchSourceCard::serialRequested);
    connect(m_chooseDir, &QPushButton::clicked, this, &BatchSourceCard::chooseDirRequested);
    connect(m_openDir, &QPushButton::clicked, this, &BatchSourceCard::openDirRequested);
}

// When `workbookLoaded` or `outputDirSet` is false, the text that comes with it is a prompt and
// not a value: the box gets the placeholder look, and an empty string clears any earlier tooltip.
void BatchSourceCard::showState(const QString& dataSource, bool workbookLoaded, const QString& outputDir,
                                bool outputDirSet, const BatchControls& controls)
{
    static_cast<ValueBox*>(m_source)->setFullText(dataSource);
    m_source->setToolTip(workbookLoaded ? dataSource : QString());
    setPlaceholderLook(m_source, !workbookLoaded);
    static_cast<ValueBox*>(m_outputDir)->setFullText(outputDir);
    m_outputDir->setToolTip(outputDirSet ? outputDir : QString());
    setPlaceholderLook(m_outputDir, !outputDirSet);
    m_start->setEnabled(controls.start);
    m_verify->setEnabled(controls.verify);
    m_chooseWorkbook->setEnabled(controls.chooseWorkbook);
    m_template->setEnabled(controls.saveTemplate);
    // Follows the flag of the file button, since both replace the data source and so take input at
    // the same times.
    m_serial->setEnabled(controls.chooseWorkbook);
    m_chooseDir->setEnabled(controls.chooseOutputDir);
    m_openDir->setEnabled(controls.openOutputDir);
}

// Does nothing while the state stays the same, so repeated calls during a drag cost no repolish. A
// property not yet set reads as false, which fits a box that starts without highlight.
void BatchSourceCard::setDropHighlighted(bool highlighted)
{
    if (m_source->property("highlighted").toBool() == highlighted)
        return;
    m_source->setProperty("highlighted", highlighted);
    repolish(m_source);
}

} // namespace mazhou::app
