#pragma once

#include "app/ViewStates.h"

#include <QStringList>

namespace mazhou::app {

/// Takes picked or dropped paths into the file decoder: the paths are resolved into
/// image files (directories expanded, recursively when `includeSubdirectories`).
/// - images found: they become the picked list, results emptied, progress 0,
///   notice success "图片已选择" / "<n> 个文件";
/// - none: picked list and results emptied, progress 0, notice warn
///   "没有可解码的图片" / "请拖放或选择 PNG、JPG、WebP 等图片文件或 PDF 文件。";
/// - the resolution fails: notice error "图片读取失败" with its message; the picked
///   list stays as it was.
void useDecodePaths(FileDecoderState& state, const QStringList& paths, bool includeSubdirectories);

} // namespace mazhou::app
