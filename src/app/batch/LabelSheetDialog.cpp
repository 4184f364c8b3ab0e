/*
 * Lets the user edit the layout of a label sheet and describes such a layout in one line. The
 * widgets hold the state: layout() builds a fresh value from them, and update() runs after each
 * change to check it, show the cell size or the error, and open or close the accept button. The
 * two tables of papers and texts fill the combo boxes, and their order is what turns a combo index
 * back into a value. A layout leaves the dialog through the accepted signal, after one more check.
 */
#include "app/batch/LabelSheetDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// A paper as listed in the combo box, with its width and height in millimetres.
struct PaperEntry {
    QString name;
    QSizeF mm;
};
// The papers offered by name; anything else is "自定义".
const PaperEntry papers[] = {{u"A4"_s, {210, 297}}, {u"A5"_s, {148, 210}}, {u"Letter"_s, {215.9, 279.4}}};

struct TextEntry {
    QString name;
    print::LabelText text;
};
// Combo index and array index are the same here; layout() relies on that.
const TextEntry texts[] = {{u"编号"_s, print::LabelText::Id}, {u"内容"_s, print::LabelText::Content}, {u"不显示"_s, print::LabelText::None}};

// The name only matches upright paper: 210 × 297 gives "A4", while 297 × 210 is not in the table
// and gives "297 × 210 mm".
QString paperName(QSizeF mm)
{
    for (const PaperEntry& paper : papers)
        if (qFuzzyCompare(paper.mm.width(), mm.width()) && qFuzzyCompare(paper.mm.height(), mm.height()))
            return paper.name;
    return u"%1 × %2 mm"_s.arg(mm.width()).arg(mm.height());
}

QDoubleSpinBox* millimetreField(double low, double high, double value, const QString& name)
{
    auto* field = new QDoubleSpinBox;
    field->setObjectName(name);
    // The range comes before the value, because a spin box clamps what it is given and its default
    // maximum lies below common paper sizes.
    field->setRange(low, high);
    // One decimal is enough to hold the named papers exactly, such as Letter's 215.9 × 279.4.
    field->setDecimals(1);
    field->setSingleStep(0.5);
    field->setSuffix(u" mm"_s);
    field->setValue(value);
    return field;
}

/// Two fields side by side with a "×" between them.
QWidget* pair(QWidget* first, QWidget* second)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The layout makes the holder the parent of both fields, so they live as long as it does.
    row->addWidget(first, 1);
    row->addWidget(new QLabel(u"×"_s));
    row->addWidget(second, 1);
    return holder;
}

} // namespace

// For 3 columns, 8 rows, A4, margins of 10 and gaps of 2 with the id as text this gives "3 × 8 ·
// A4 · 边距 10 × 10 mm · 间距 2 × 2 mm · 文字：编号".
QString labelSheetSummary(const print::LabelSheetLayout& layout)
{
    // Stands if the layout's text is not in the table.
    QString text = u"文字：编号"_s;
    for (const TextEntry& entry : texts)
        if (entry.text == layout.text)
            text = u"文字："_s + entry.name;
    return u"%1 × %2 · %3 · 边距 %4 × %5 mm · 间距 %6 × %7 mm · %8"_s.arg(layout.columns)
        .arg(layout.rows)
        .arg(paperName(layout.pageMm))
        .arg(layout.marginMm.width())
        .arg(layout.marginMm.height())
        .arg(layout.gapMm.width())
        .arg(layout.gapMm.height())
        .arg(text);
}

// The fields take their values before any signal is connected, so a custom initial size is not
// overwritten and update() never sees a half-filled form. Values outside a field's range are
// clamped: 60 rows become 50.
LabelSheetDialog::LabelSheetDialog(QWidget* window, const print::LabelSheetLayout& initial)
    : OverlayDialog(window, 460),
      m_columns(new QSpinBox),
      m_rows(new QSpinBox),
      m_page(new QComboBox),
      m_pageWidth(millimetreField(20, 1000, initial.pageMm.width(), u"labelPageWidth"_s)),
      m_pageHeight(millimetreField(20, 1000, initial.pageMm.height(), u"labelPageHeight"_s)),
      m_marginX(millimetreField(0, 100, initial.marginMm.width(), u"labelMarginX"_s)),
      m_marginY(millimetreField(0, 100, initial.marginMm.height(), u"labelMarginY"_s)),
      m_gapX(millimetreField(0, 100, initial.gapMm.width(), u"labelGapX"_s)),
      m_gapY(millimetreField(0, 100, initial.gapMm.height(), u"labelGapY"_s)),
      m_text(new QComboBox),
      m_summary(new QLabel),
      m_accept(new QPushButton(u"确定"_s))
{
    setObjectName(u"labelSheetDialog"_s);
    auto* title = new QLabel(u"标签纸 PDF"_s);
    title->setObjectName(u"dialogTitle"_s);
    auto* hint = new QLabel(u"生成时另存一个标签纸 PDF：每页按行排列，每个码缩放到标签内，下方印编号或内容"_s);
    hint->setObjectName(u"dialogLine"_s);
    hint->setWordWrap(true);

    m_columns->setObjectName(u"labelColumns"_s);
    m_columns->setRange(1, 20);
    m_columns->setValue(initial.columns);
    m_rows->setObjectName(u"labelRows"_s);
    m_rows->setRange(1, 50);
    m_rows->setValue(initial.rows);
    m_page->setObjectName(u"labelPage"_s);
    for (const PaperEntry& paper : papers)
        m_page->addItem(paper.name);
    // Must stay the last entry: update() recognises the custom choice by that position, and the
    // indexes before it match the papers array.
    m_page->addItem(u"自定义"_s);
    // A size without a name yields its measurements, which no entry carries, so findText gives -1
    // and the last entry is chosen.
    const int named = m_page->findText(paperName(initial.pageMm));
    m_page->setCurrentIndex(named >= 0 ? named : m_page->count() - 1);
    m_text->setObjectName(u"labelText"_s);
    for (const TextEntry& entry : texts) {
        m_text->addItem(entry.name);
        if (entry.text == initial.text)
            m_text->setCurrentIndex(m_text->count() - 1);
    }
    m_summary->setObjectName(u"labelSummary"_s);
    m_summary->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"列 × 行"_s, pair(m_columns, m_rows));
    form->addRow(u"纸张"_s, m_page);
    form->addRow(u"纸张尺寸"_s, pair(m_pageWidth, m_pageHeight));
    form->addRow(u"页边距（左右 × 上下）"_s, pair(m_marginX, m_marginY));
    form->addRow(u"标签间距（横 × 纵）"_s, pair(m_gapX, m_gapY));
    form->addRow(u"标签文字"_s, m_text);

    auto* cancel = new QPushButton(u"取消"_s);
    cancel->setObjectName(u"outlineButton"_s);
    m_accept->setObjectName(u"primaryButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_accept);

    content()->addWidget(title);
    content()->addWidget(hint);
    content()->addLayout(form);
    content()->addWidget(m_summary);
    content()->addLayout(buttons);

    connect(m_page, &QComboBox::currentIndexChanged, this, [this](int index) {
        // For "自定义" the index equals the number of papers, so the current size stays as the
        // starting point.
        if (index >= 0 && index < int(std::size(papers))) {
            m_pageWidth->setValue(papers[index].mm.width());
            m_pageHeight->setValue(papers[index].mm.height());
        }
        // Needed besides the fields' own signals: choosing "自定义", or a paper of the same size,
        // changes no value, yet the size fields must be enabled or disabled.
        update();
    });
    for (QSpinBox* field : {m_columns, m_rows})
        connect(field, &QSpinBox::valueChanged, this, &LabelSheetDialog::update);
    for (QDoubleSpinBox* field : {m_pageWidth, m_pageHeight, m_marginX, m_marginY, m_gapX, m_gapY})
        connect(field, &QDoubleSpinBox::valueChanged, this, &LabelSheetDialog::update);
    connect(m_text, &QComboBox::currentIndexChanged, this, &LabelSheetDialog::update);
    connect(cancel, &QPushButton::clicked, this, &LabelSheetDialog::dismiss);
    connect(m_accept, &QPushButton::clicked, this, [this] {
        // Checks the values as they are at the click, independently of the button's enabled state.
        if (!print::checkLabelSheetLayout(layout()))
            return;
        // Sent before dismiss, while the fields are still there to be read.
        Q_EMIT accepted(layout());
        dismiss();
    });
    update();
}

// Sizes come back as the fields hold them, with one decimal: an initial margin of 12.34 mm returns
// as 12.3.
print::LabelSheetLayout LabelSheetDialog::layout() const
{
    print::LabelSheetLayout layout;
    layout.columns = m_columns->value();
    layout.rows = m_rows->value();
    layout.pageMm = {m_pageWidth->value(), m_pageHeight->value()};
    layout.marginMm = {m_marginX->value(), m_marginY->value()};
    layout.gapMm = {m_gapX->value(), m_gapY->value()};
    // A combo box without a choice reports -1, which the clamp turns into the first entry.
    layout.text = texts[std::clamp(m_text->currentIndex(), 0, int(std::size(texts)) - 1)].text;
    return layout;
}

void LabelSheetDialog::update()
{
    // The size fields follow a named paper; typing a size makes it custom.
    const bool custom = m_page->currentIndex() == m_page->count() - 1;
    // Open only for "自定义", so that a named paper and the size shown cannot drift apart.
    m_pageWidth->setEnabled(custom);
    m_pageHeight->setEnabled(custom);
    const print::LabelSheetLayout current = layout();
    const Result<void> checked = print::checkLabelSheetLayout(current);
    if (checked) {
        // The cell is computed only for a layout that passed the check; all cells are taken to
        // share the size of the first.
        const QSizeF cell = print::labelCellMm(current, 0).size();
        m_summary->setText(u"每页 %1 个标签，每个 %2 × %3 mm"_s.arg(current.perPage())
                               .arg(QString::number(cell.width(), 'f', 1), QString::number(cell.height(), 'f', 1)));
        // Takes back the red that an earlier error may have left.
        m_summary->setStyleSheet(QString());
    } else {
        m_summary->setText(checked.error());
        m_summary->setStyleSheet(u"color: #d4380d;"_s);
    }
    m_accept->setEnabled(checked.has_value());
}

} // namespace mazhou::app
