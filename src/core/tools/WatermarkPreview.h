#pragma once

#include "common/Result.h"
#include "tools/ImageToolSettings.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace mazhou::tools {

/// The picture the watermark preview is drawn on: the file at `path` read and
/// decoded once. Fails with the host's read message or "图片加载失败".
Result<QImage> loadPreviewPicture(const QString& path);

/// What a run would write for `picture` (read from `sourcePath`) under `settings`,
/// before encoding: scaled to the output size, on white for JPEG, with the
/// watermark; then scaled to fit `box` (a small picture is enlarged, so that it
/// can be seen). Thread-safe.
/// Fails with "图片尺寸无效" or "无法创建图片画布".
Result<QImage> watermarkPreview(const QImage& picture, const QString& sourcePath, const ImageToolSettings& settings,
                                QSize box);

} // namespace mazhou::tools
