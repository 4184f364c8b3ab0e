#include "app/tools/ImageResultsModel.h"

#include "app/common/PillPainter.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

void ImageResultsModel::setResults(const QList<tools::ImageToolResult>& results)
{
    // The state hands out the same shared list until a run publishes a new one.
    if (results.isSharedWith(m_results) && results.size() == m_results.size())
        return;
    beginResetModel();
    m_results = results;
    m_rows.clear();
    m_rows.reserve(results.size());
    for (const tools::ImageToolResult& result : results)
        m_rows.append(imageResultRow(result));
    endResetModel();
}

int ImageResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, int(m_rows.size()));
}

int ImageResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImageResultsModel::data(const QModelIndex& index, int role) const
{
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
        if (index.column() == Status && m_results.at(index.row()).error)
            return *m_results.at(index.row()).error;
    }
    if (role == kBadgeToneRole && index.column() == Status)
        return int(row.status.tone);
    return {};
}

QVariant ImageResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{u"文件名"_s, u"输出文件"_s, u"原大小"_s, u"新大小"_s,
                                    u"节省"_s,   u"尺寸"_s,     u"状态"_s};
    return titles.value(section);
}

} // namespace mazhou::app
