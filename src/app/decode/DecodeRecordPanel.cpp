/*
 * Shows the decode history held by AppState and acts on it. The panel treats the state as the
 * source: decodeRecordsChanged refills the model, and clearing writes an empty list to the state
 * rather than touching the table. Clicks and the Enter and Space keys meet in activateCell(),
 * which copies a content or passes it on for generating. Export and clear share one rule,
 * decodeRecordActionsEnabled(), which sets the buttons in refresh() and is asked again when they
 * run.
 */
#include "app/decode/DecodeRecordPanel.h"

#include "app/AppState.h"
#include "app/DecoderPageRules.h"
#include "app/common/ClipboardService.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Theme.h"
#include "app/common/ViewContext.h"
#include "app/decode/DecodeTables.h"
#include "common/WhiteSpace.h"
#include "records/RecordExport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

DecodeRecordPanel::DecodeRecordPanel(ViewContext& context, QWidget* parent)
    : Card(u"解码记录"_s, parent),
      m_context(context),
      m_model(new DecodeRecordModel(this)),
      m_table(new QTableView(this)),
      m_export(new QPushButton(u"导出记录"_s, this)),
      m_clear(new QPushButton(u"清空记录"_s, this))
{
    setObjectName(u"card"_s);
    m_export->setObjectName(u"outlineButton"_s);
    m_export->setIcon(lineIcon(IconKind::Download, palette::text));
    m_export->setToolTip(u"把全部解码记录导出为 Excel 工作簿"_s);
    m_clear->setObjectName(u"outlineButton"_s);
    m_clear->setIcon(lineIcon(IconKind::Trash, palette::text));
    m_clear->setToolTip(u"清空全部解码记录"_s);
    addHeaderWidget(m_export);
    addHeaderWidget(m_clear);

    m_table->setObjectName(u"decodeRecordTable"_s);
    // The model has to be in place before the header calls below, since the header has no sections
    // to size without it.
    setUpDecodeTable(m_table, m_model);
    m_table->setFixedHeight(360);
    QHeaderView* header = m_table->horizontalHeader();
    // This call covers all sections, so it comes first; after the next line it would undo the
    // stretch of the content column.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(DecodeRecordModel::Content, QHeaderView::Stretch);
    header->resizeSection(DecodeRecordModel::Time, 110);
    header->resizeSection(DecodeRecordModel::Source, 64);
    header->resizeSection(DecodeRecordModel::FileName, 170);
    header->resizeSection(DecodeRecordModel::Type, 120);
    header->resizeSection(DecodeRecordModel::Action, 84);
    m_table->installEventFilter(this);
    // Key presses arrive at the table but mouse moves at its viewport, so the filter sits on both.
    m_table->viewport()->installEventFilter(this);
    body()->addWidget(m_table);

    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { activateCell(index.row(), index.column()); });
    connect(m_export, &QPushButton::clicked, this, &DecodeRecordPanel::exportRecords);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (decodeRecordActionsEnabled(m_context.state.decodeRecords(), m_context.state.views().fileDecoder))
            m_context.state.setDecodeRecords({});
    });
    connect(&m_context.state, &AppState::decodeRecordsChanged, this, [this] {
        m_model->setRecords(m_context.state.decodeRecords());
        refresh();
    });
    connect(&m_context.state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::FileDecoder)
            refresh();
    });
    // The signals report later changes only, so the records already in the state are loaded here.
    m_model->setRecords(m_context.state.decodeRecords());
    refresh();
}

void DecodeRecordPanel::refresh()
{
    const bool enabled = decodeRecordActionsEnabled(m_context.state.decodeRecords(), m_context.state.views().fileDecoder);
    m_export->setEnabled(enabled);
    m_clear->setEnabled(enabled);
}

void DecodeRecordPanel::copyContent(const QString& text)
{
    if (isBlank(text))
        return;
    m_context.clipboard.setText(text);
    // The clipboard gives no answer of its own: read it back to know it took the text.
    if (m_context.clipboard.text() != text) {
        m_context.state.postNotice(ViewId::FileDecoder, copyFailedNotice(u"剪贴板不可用"_s));
        return;
    }
    m_context.state.postNotice(ViewId::FileDecoder, copiedNotice());
}

void DecodeRecordPanel::activateCell(int row, int column)
{
    const QList<DecodeRecordLine>& lines = m_model->lines();
    // With no records the table still has its placeholder row 0 while lines() is empty, so a click
    // there ends here.
    if (row < 0 || row >= lines.size())
        return;
    // A copy, because the calls below reach the application state, and a change of the records
    // there would replace the list this line lives in.
    const DecodeRecordLine line = lines[row];
    if (!line.usable)
        return;
    if (column == DecodeRecordModel::Content)
        copyContent(line.content);
    else if (column == DecodeRecordModel::Action)
        m_context.state.generateFromDecoded(line.content);
}

bool DecodeRecordPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter or Space on the current line runs its action, as a click does.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const QModelIndex current = m_table->currentIndex();
            if (current.isValid())
                activateCell(current.row(), current.column());
            // The key counts as handled even with no current cell, so the table does not act on it
            // as well.
            return true;
        }
    }
    // A pointing hand over what a click acts on.
    if (watched == m_table->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex at = m_table->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Only the content and action columns answer the Usable role; elsewhere the empty value
        // reads as false and the arrow stays.
        const bool acts = at.isValid() && at.data(decodeRole::Usable).toBool();
        m_table->viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return Card::eventFilter(watched, event);
}

void DecodeRecordPanel::exportRecords()
{
    AppState& state = m_context.state;
    if (!decodeRecordActionsEnabled(state.decodeRecords(), state.views().fileDecoder))
        return;
    const QString path = m_context.dialogs.saveFile(u"导出解码记录"_s, records::decodeRecordsFileName(),
                                                    FileFilter{u"Excel 工作簿"_s, {u"xlsx"_s}});
    if (path.isEmpty())
        return;
    // The records are read from the state again after the dialog, so the file gets what is there
    // at that moment.
    state.postNotice(ViewId::FileDecoder, exportDecodeRecords(path, state.decodeRecords()));
}

} // namespace mazhou::app
