/*
 * Resolves picked or dropped paths and replaces the file decoder's list with the outcome,
 * reporting through its notice.
 */
#include "app/FileDecoderPaths.h"

#include "host/ImageFileCommands.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

void useDecodePaths(FileDecoderState& state, const QStringList& paths, bool includeSubdirectories)
{
    const Result<QStringList> images = host::resolveDecodablePaths(paths, includeSubdirectories);
    if (!images) {
        // Returns before anything else is assigned, so the previous results and progress survive
        // along with the list they belong to.
        state.notice = Toast{Toast::Tone::Error, u"图片读取失败"_s, images.error()};
        return;
    }
    state.files = *images;
    state.run.results.clear();
    state.run.progress = 0;
    if (images->isEmpty())
        state.notice = Toast{Toast::Tone::Warn, u"没有可解码的图片"_s, u"请拖放或选择 PNG、JPG、WebP 等图片文件或 PDF 文件。"_s};
    else
        state.notice = Toast{Toast::Tone::Success, u"图片已选择"_s, QString::number(images->size()) + u" 个文件"_s};
}

} // namespace mazhou::app
