/*
 * Turns one sheet description into the bytes of an .xlsx file. The library writes to a path, so
 * the workbook is built in a temporary folder, closed, and read back into memory. Calls return a
 * library error code, and the first one that is not zero ends the loops and becomes the failure
 * message.
 */
#include "XlsxWriting.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace mazhou::workbookmodule {

using workbook::WorkbookCell;
using workbook::WorkbookSheet;

namespace {

QString writerError(lxw_error error)
{
    return u"工作簿生成失败："_s + QString::fromUtf8(lxw_strerror(error));
}

} // namespace

Result<QByteArray> writeXlsx(const WorkbookSheet& sheet)
{
    // The writer works on a file: a private folder for it and its scratch files, removed at the end.
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail(u"工作簿生成失败：无法创建临时目录"_s);
    const QByteArray path = folder.filePath(u"workbook.xlsx"_s).toLocal8Bit();
    // Not const, because the options take a plain char pointer.
    QByteArray scratch = folder.path().toLocal8Bit();

    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return fail(u"工作簿生成失败：无法创建工作簿"_s);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
    if (!worksheet) {
        // Closing is also what frees the workbook, so the error paths close it too, and neither it
        // nor the worksheet may be used afterwards.
        workbook_close(workbook);
        return fail(u"工作簿生成失败：工作表名称无效"_s);
    }

    // Empty text writes no cell and counts as success.
    auto writeText = [&](lxw_row_t row, lxw_col_t column, const QString& text) {
        return text.isEmpty() ? LXW_NO_ERROR : worksheet_write_string(worksheet, row, column, text.toUtf8().constData(), nullptr);
    };

    lxw_error error = LXW_NO_ERROR;
    for (qsizetype c = 0; c < sheet.columns.size() && !error; ++c) {
        const lxw_col_t column = lxw_col_t(c);
        error = worksheet_set_column(worksheet, column, column, sheet.columns[c].width, nullptr);
        if (!error)
            error = writeText(0, column, sheet.columns[c].header);
    }
    // The row as a spreadsheet shows it, counted from 1 with the header as row 1: r = 0 is written
    // to library row 1 and reported as 2. It stays -1 when the failure came from the columns or
    // headers, which the message gives as row 1.
    qsizetype failedRow = -1;
    for (qsizetype r = 0; r < sheet.rows.size() && !error; ++r) {
        const QList<WorkbookCell>& cells = sheet.rows[r];
        for (qsizetype c = 0; c < cells.size() && !error; ++c) {
            const lxw_row_t row = lxw_row_t(r + 1);
            const lxw_col_t column = lxw_col_t(c);
            if (const double* number = std::get_if<double>(&cells[c]))
                error = worksheet_write_number(worksheet, row, column, *number, nullptr);
            else
                error = writeText(row, column, std::get<QString>(cells[c]));
        }
        if (error)
            failedRow = r + 2;
    }
    if (error) {
        workbook_close(workbook);
        if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            return fail(u"单元格文本超过 32767 个字符，无法写入工作簿（第 %1 行）"_s.arg(failedRow < 0 ? 1 : failedRow));
        return fail(writerError(error));
    }
    // The file is assembled here, so problems with the disk may first show now. The read below has
    // to wait for it.
    error = workbook_close(workbook);
    if (error)
        return fail(writerError(error));

    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"工作簿生成失败：无法读回临时文件"_s);
    // The bytes are in memory before the file object and then the folder go away.
    return file.readAll();
}

} // namespace mazhou::workbookmodule
