#pragma once

#include "app/Notices.h"
#include "app/ViewId.h"
#include "app/ViewStates.h"

#include <optional>

namespace mazhou::app {

/// The header badge of `view`, derived from its working data (first matching rule):
/// - home: idle "首页";
/// - single-generator: busy "解码中" (decode-to-fill), busy "生成中" (rendering),
///   error "生成失败", success "已生成" (a preview), else idle "待生成";
/// - file-decoder / decoder: busy "<progress>%" while decoding; with rows of the
///   current run "<rows without error>/<rows>", warn when any row failed, else
///   success; else idle "待解码";
/// - image-tools: busy "<progress>%"; "<succeeded>/<all>" (warn / success); idle "待处理";
/// - file-renamer: busy "改名中"; "<succeeded>/<all>" (warn / success); idle "待选择";
/// - text-tools: success "<output lines> 行" when the output is not empty, else idle "待输入";
/// - generator: the badge the batch page keeps.
StatusBadge statusBadgeFor(ViewId view, const ViewStates& states);

/// The batch generator's badge whenever it is not busy: success "<n> 行" with rows
/// loaded, else idle "待导入".
StatusBadge batchIdleBadge(int rowCount);

/// True while any long operation runs in any view: a workbook read or batch run,
/// batch decoding, file decoding, image processing, renaming or the single
/// generator's decode-to-fill.
bool anyLongOperationRunning(const ViewStates& states);

/// The clear button ("清空数据") is shown on every view but home, and enabled only
/// while no long operation runs anywhere.
bool clearButtonShown(ViewId view);
bool clearButtonEnabled(ViewId view, const ViewStates& states);

/// Resets the working data of `view` as the clear button does; what each view
/// keeps (records, settings, targets, directories, options) stays untouched.
/// Nothing happens for home.
void clearViewData(ViewId view, ViewStates& states);

/// The notice slot of `view`; nullptr for home, which has none.
std::optional<Toast>* noticeSlot(ViewStates& states, ViewId view);
const std::optional<Toast>* noticeSlot(const ViewStates& states, ViewId view);

} // namespace mazhou::app
