/*
 * Turns the results of an image run into display rows and serves them to a table view.
 * setResults() converts each result once and resets the model; data() then answers from the
 * prepared rows and goes back to the raw result only for the status tooltips. The two lists run in
 * parallel, so one row number indexes both.
 */
#include "app/tools/ImageResultsModel.h"

#include "app/common/PillPainter.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

/// The status of an output that misses its size target even at the lowest quality.
const QString kOverTarget = QStringLiteral("超出目标");

} // namespace

// m_results holds a share of the storage and a writer would detach from it, so the same storage
// and size mean the same content. Returning early spares the view a reset, which would drop its
// selection.
void ImageResultsModel::setResults(const QList<tools::ImageToolResult>& results)
{
    // The state hands out the same shared list until a run publishes a new one.
    if (results.isSharedWith(m_results) && results.size() == m_results.size())
        return;
    beginResetModel();
    m_results = results;
    m_rows.clear();
    m_rows.reserve(results.size());
    for (const tools::ImageToolResult& result : results) {
        ImageResultRow row = imageResultRow(result);
        // A failure keeps its own status even if overTarget is set; data() ranks the tooltips the
        // same way.
        if (!result.error && result.overTarget)
            row.status = StatusBadge{StatusBadge::Tone::Warn, kOverTarget};
        m_rows.append(std::move(row));
    }
    endResetModel();
}

QStringList ImageResultsModel::statusWords()
{
    tools::ImageToolResult failed;
    // An engaged optional marks a failure, even with a null string inside.
    failed.error = QString();
    return {imageResultRow(tools::ImageToolResult{}).status.text, imageResultRow(failed).status.text, kOverTarget};
}

int ImageResultsModel::rowCount(const QModelIndex& parent) const
{
    // The placeholder counts as a row, so both zero results and one result give 1; isEmpty() tells
    // them apart.
    return parent.isValid() ? 0 : std::max<int>(1, int(m_rows.size()));
}

int ImageResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImageResultsModel::data(const QModelIndex& index, int role) const
{
    // Must come before m_rows.at(): the view asks for row 0 while m_rows is empty.
    if (m_rows.isEmpty()) {
        if (index.column() != 0)
            return {};
        if (role == Qt::DisplayRole)
            return u"暂无处理结果"_s;
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return {};
    }
    const ImageResultRow& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case FileName: return row.filename;
        case OutputName: return row.output;
        case OriginalSize: return row.originalSize;
        case OutputSize: return row.outputSize;
        case Saving: return row.saving;
        case Dimensions: return row.dimensions;
        case Status: return row.status.text;
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == FileName)
            return row.path;
        if (index.column() == OutputName)
            return row.outputTip.isEmpty() ? QVariant() : QVariant(row.outputTip);
        const tools::ImageToolResult& result = m_results.at(index.row());
        if (index.column() == Status && result.error)
            return *result.error;
        if (index.column() == Status && result.overTarget)
            return u"最低质量的文件仍大于目标大小，已按最低质量输出"_s;
        if (index.column() == Status && result.quality)
            return u"为满足目标大小，质量取 %1"_s.arg(*result.quality);
    }
    if (role == kBadgeToneRole && index.column() == Status)
        return int(row.status.tone);
    return {};
}

QVariant ImageResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Same order as enum Column; value() gives an empty string for a section past the end.
    static const QStringList titles{u"文件名"_s, u"输出文件"_s, u"原大小"_s, u"新大小"_s,
                                    u"节省"_s,   u"尺寸"_s,     u"状态"_s};
    return titles.value(section);
}

} // namespace mazhou::app
