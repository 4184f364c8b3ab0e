/*
 * Shows the generation records as a table and runs the actions on them: ticking, previewing,
 * downloading, exporting and clearing. The records and the ticks live in AppState, not in the
 * widgets: a click changes the state, the state's signals lead to refresh, and refresh rebuilds
 * the table. Downloads and exports first ask for a place, then write on the worker pool from
 * copies taken beforehand. m_busy spans that time and keeps the three buttons disabled; as it
 * isn't part of the state, its changes need a refresh of their own.
 */
#include "app/generator/GenerationRecordPanel.h"

#include "app/AppState.h"
#include "app/SingleGeneratorRules.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/PreviewDialog.h"
#include "app/common/Theme.h"
#include "app/common/ViewContext.h"
#include "app/generator/BackgroundWork.h"
#include "common/Format.h"
#include "records/RecordExport.h"
#include "render/DataUrl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// The order is that of the header labels set in the constructor; ColumnCount stays last, as it
// gives the table its width.
enum Column { TickColumn, TimeColumn, NameColumn, TypeColumn, ContentColumn, StateColumn, ColumnCount };

// Centres a 16 px square in the section. The + 1 makes up for QRect::center rounding down: in a 40
// px section starting at 0 the centre is 19, so the box starts at 19 - 8 + 1 = 12 and ends at 27,
// with 12 px free on both sides.
QRect tickRect(const QRect& section)
{
    const int side = 16;
    return QRect(section.center().x() - side / 2 + 1, section.center().y() - side / 2 + 1, side, side);
}

} // namespace

TickHeader::TickHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

// Takes the shown tick from outside and emits nothing, so refresh can call it without starting a
// new round. The viewport is what a header paints on, hence its update.
void TickHeader::setTick(bool checked, bool enabled)
{
    m_checked = checked;
    m_enabled = enabled;
    viewport()->update();
}

// The base class draws the section first and may leave the painter changed; save and restore keep
// that from the box, which is drawn on top.
void TickHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != TickColumn)
        return;
    QStyleOptionButton option;
    option.rect = tickRect(rect);
    option.state = (m_checked ? QStyle::State_On : QStyle::State_Off) | (m_enabled ? QStyle::State_Enabled
                                                                                   : QStyle::State_None);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
}

// Asks for the opposite of the shown tick but leaves m_checked alone: the tick moves when refresh
// calls setTick with the new state. A press on the tick section goes no further even when the box
// is disabled, so the base class doesn't treat it as a press on a section.
void TickHeader::mousePressEvent(QMouseEvent* event)
{
    if (logicalIndexAt(event->position().toPoint()) == TickColumn) {
        if (m_enabled)
            Q_EMIT tickToggled(!m_checked);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

GenerationRecordPanel::GenerationRecordPanel(ViewContext& context, QWidget* parent)
    : Card(u"生成记录"_s, parent), m_context(context), m_badge(new Pill),
      m_download(new QPushButton(lineIcon(IconKind::Download, palette::muted), u"下载选中"_s)),
      m_export(new QPushButton(lineIcon(IconKind::Spreadsheet, palette::muted), u"导出记录"_s)),
      m_clear(new QPushButton(lineIcon(IconKind::Trash, palette::muted), u"清空记录"_s)),
      m_table(new QTableWidget(0, ColumnCount)), m_header(new TickHeader)
{
    setObjectName(u"card"_s);
    m_badge->setObjectName(u"pill"_s);
    m_badge->setToolTip(u"成功 / 全部"_s);
    addHeaderWidget(m_badge);
    for (QPushButton* button : {m_download, m_export, m_clear}) {
        button->setObjectName(u"outlineButton"_s);
        button->setCursor(Qt::PointingHandCursor);
        addHeaderWidget(button);
    }

    m_table->setObjectName(u"recordTable"_s);
    // The header has sections once the table has given it its model, so the per-column modes and
    // widths below have to follow this call.
    m_table->setHorizontalHeader(m_header);
    m_table->setHorizontalHeaderLabels({QString(), u"时间"_s, u"文件名"_s, u"类型"_s, u"内容"_s, u"状态"_s});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setFixedHeight(300);
    m_table->setMouseTracking(true);
    // This sets the mode of the existing sections together; the two exceptions come after it, or
    // they would be overwritten.
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionResizeMode(TickColumn, QHeaderView::Fixed);
    m_header->setSectionResizeMode(ContentColumn, QHeaderView::Stretch);
    m_header->setMinimumSectionSize(40);
    m_header->resizeSection(TickColumn, 40);
    m_header->resizeSection(TimeColumn, 96);
    m_header->resizeSection(NameColumn, 170);
    m_header->resizeSection(TypeColumn, 104);
    m_header->resizeSection(StateColumn, 80);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->verticalHeader()->setDefaultSectionSize(40);
    body()->addWidget(m_table);

    connect(m_header, &TickHeader::tickToggled, this, [this](bool ticked) {
        setSelection(selectionForHeaderTick(m_context.state.generationRecords(), ticked));
    });
    connect(m_table, &QTableWidget::cellClicked, this, &GenerationRecordPanel::rowClicked);
    connect(m_download, &QPushButton::clicked, this, &GenerationRecordPanel::downloadSelected);
    connect(m_export, &QPushButton::clicked, this, &GenerationRecordPanel::exportRecords);
    connect(m_clear, &QPushButton::clicked, this, &GenerationRecordPanel::clearRecords);

    AppState& state = m_context.state;
    connect(&state, &AppState::generationRecordsChanged, this, [this] {
        // Ticks of records that are gone go with them.
        const QSet<QString>& selection = m_context.state.views().singleGenerator.selectedRecordIds;
        const QSet<QString> kept = prunedSelection(m_context.state.generationRecords(), selection);
        if (kept != selection)
            setSelection(kept);
        else
            refresh();
    });
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::SingleGenerator)
            refresh();
    });
    refresh();
}

void GenerationRecordPanel::setSelection(const QSet<QString>& selection)
{
    m_context.state.changeView(ViewId::SingleGenerator,
                               [&](ViewStates& views) { views.singleGenerator.selectedRecordIds = selection; });
}

// Rebuilds the table from nothing instead of patching rows, so the rows match the record list
// index for index, which rowClicked relies on.
void GenerationRecordPanel::refresh()
{
    const QList<records::GenerationRecord>& list = m_context.state.generationRecords();
    const SingleGeneratorState& single = m_context.state.views().singleGenerator;
    const bool rendering = single.rendering;
    const QSet<QString>& selection = single.selectedRecordIds;

    m_badge->setText(recordsBadgeText(list));
    m_download->setEnabled(!m_busy && !rendering && !tickedDownloadable(list, selection).isEmpty());
    m_export->setEnabled(!m_busy && !rendering && !list.isEmpty());
    m_clear->setEnabled(!m_busy && !rendering && !list.isEmpty());
    const HeaderTick tick = headerTick(list, selection, rendering);
    m_header->setTick(tick.checked, tick.enabled);

    // The span of the placeholder row would otherwise stay on row 0 and cover the first record.
    // Setting zero rows then deletes the old items and cell widgets, so no tick box of the
    // previous build survives.
    m_table->clearSpans();
    m_table->setRowCount(0);
    if (list.isEmpty()) {
        m_table->setRowCount(1);
        auto* empty = new QTableWidgetItem(u"暂无生成记录"_s);
        empty->setTextAlignment(Qt::AlignCenter);
        empty->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(0, 0, empty);
        m_table->setSpan(0, 0, 1, ColumnCount);
        return;
    }
    m_table->setRowCount(static_cast<int>(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        const records::GenerationRecord& record = list.at(row);
        // The tick box sits centred in its own cell; clicking it is not a click on the row.
        auto* tick = new QCheckBox;
        tick->setObjectName(u"recordTick"_s);
        // Set before toggled is connected, so filling the table doesn't report ticks as if the
        // user had made them.
        tick->setChecked(selection.contains(record.id));
        tick->setEnabled(record.isDownloadable() && !rendering);
        tick->setAccessibleName(u"选择 "_s + record.filename);
        auto* tickCell = new QWidget;
        auto* tickRow = new QHBoxLayout(tickCell);
        tickRow->setContentsMargins(0, 0, 0, 0);
        tickRow->addWidget(tick, 0, Qt::AlignCenter);
        m_table->setCellWidget(row, TickColumn, tickCell);
        // The slot keeps a copy of the id, because the reference into the list is no longer good
        // once the records change.
        const QString id = record.id;
        connect(tick, &QCheckBox::toggled, this, [this, id](bool ticked) { tickRecord(id, ticked); });

        auto* time = new QTableWidgetItem(formatDateTime(record.createdAt));
        auto* name = new QTableWidgetItem(record.filename);
        name->setToolTip(record.savedPath.value_or(record.filename));
        auto* type = new QTableWidgetItem(record.symbologyLabel);
        auto* content = new QTableWidgetItem(record.content);
        content->setToolTip(record.content);
        for (QTableWidgetItem* item : {time, name, type, content})
            item->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(row, TimeColumn, time);
        m_table->setItem(row, NameColumn, name);
        m_table->setItem(row, TypeColumn, type);
        m_table->setItem(row, ContentColumn, content);

        const QString stateText = records::generationRecordState(record);
        auto* pill = new Pill(stateText, record.error ? StatusBadge::Tone::Error : StatusBadge::Tone::Success);
        pill->setObjectName(u"pill"_s);
        if (record.error)
            pill->setToolTip(*record.error);
        auto* holder = new QWidget;
        auto* holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(8, 0, 0, 0);
        holderRow->addWidget(pill);
        holderRow->addStretch(1);
        // Lets the mouse through, so that a click on this cell counts as a click on its row.
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_table->setCellWidget(row, StateColumn, holder);
    }
}

// Changes a copy of the selection; the state itself is set by the queued call, which is dropped if
// the panel is gone by then.
void GenerationRecordPanel::tickRecord(const QString& id, bool ticked)
{
    QSet<QString> selection = m_context.state.views().singleGenerator.selectedRecordIds;
    if (ticked)
        selection.insert(id);
    else
        selection.remove(id);
    // The table is rebuilt on the state change: leave the tick box's own signal first.
    QMetaObject::invokeMethod(this, [this, selection] { setSelection(selection); }, Qt::QueuedConnection);
}

void GenerationRecordPanel::rowClicked(int row, int column)
{
    const QList<records::GenerationRecord>& list = m_context.state.generationRecords();
    // The placeholder row is clickable too: with an empty list, row 0 is not below size 0 and is
    // turned away here.
    if (column == TickColumn || row < 0 || row >= list.size())
        return;
    const records::GenerationRecord& record = list.at(row);
    // A missing data URL is read as an empty one so that the result can be made in one step; the
    // next test then covers both a missing URL and one that doesn't decode.
    const Result<QByteArray> png = render::dataUrlBytes(record.dataUrl.value_or(QString()));
    if (!record.dataUrl || !png) {
        m_context.state.postNotice(ViewId::SingleGenerator, noImageInRecordNotice());
        return;
    }
    PreviewDialog::open(window(), PreviewItem{1, record.filename, record.content, *png, std::nullopt},
                        record.symbologyLabel);
}

void GenerationRecordPanel::downloadSelected()
{
    AppState& state = m_context.state;
    // Taken before the folder dialog opens, so what is written is what was ticked at the click.
    const QList<records::GenerationRecord> ticked =
        tickedDownloadable(state.generationRecords(), state.views().singleGenerator.selectedRecordIds);
    if (ticked.isEmpty()) {
        state.postNotice(ViewId::SingleGenerator, nothingToDownloadNotice());
        return;
    }
    const QString directory = m_context.dialogs.openDirectory(downloadDirectoryTitle());
    if (directory.isEmpty())
        return;
    m_busy = true;
    refresh();
    runInBackground(
        this, [ticked, directory] { return downloadRecords(ticked, directory); },
        [this](const Result<int>& saved) {
            // Cleared first, so that a refresh set off by the state changes below already sees the
            // panel as idle.
            m_busy = false;
            if (saved) {
                // Ticks and notice change together, which makes it one state change. After a
                // failure the ticks stay, ready for another try.
                m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
                    views.singleGenerator.selectedRecordIds.clear();
                    views.singleGenerator.notice = recordsDownloadedNotice(*saved);
                });
            } else {
                m_context.state.postNotice(ViewId::SingleGenerator, downloadFailedNotice(saved.error()));
            }
            refresh();
        });
}

void GenerationRecordPanel::exportRecords()
{
    const QList<records::GenerationRecord> list = m_context.state.generationRecords();
    if (list.isEmpty())
        return;
    const QString path = m_context.dialogs.saveFile(exportRecordsTitle(), records::generationRecordsFileName(),
                                                    {u"Excel 工作簿"_s, {u"xlsx"_s}});
    if (path.isEmpty())
        return;
    m_busy = true;
    refresh();
    // The qualified name picks the free function; inside this class the bare name would find the
    // member without parameters.
    runInBackground(
        this, [list, path] { return mazhou::app::exportRecords(list, path); },
        [this, path](const Status& written) {
            m_busy = false;
            m_context.state.postNotice(ViewId::SingleGenerator,
                                       written ? recordsExportedNotice(path) : exportFailedNotice(written.error()));
            refresh();
        });
}

// Emptying the list already prunes the ticks through generationRecordsChanged; the second call
// leaves the selection empty in either case.
void GenerationRecordPanel::clearRecords()
{
    m_context.state.setGenerationRecords({});
    setSelection({});
}

} // namespace mazhou::app
