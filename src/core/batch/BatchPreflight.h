#pragma once

#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"

#include <QList>

#include <atomic>
#include <functional>

namespace mazhou::batch {

/// Told of each finished chunk of rows: the index of its first row and the checks of its rows in
/// order. Called on the thread that checked the chunk.
using PreflightChunkFunction = std::function<void(qsizetype first, const QList<render::ContentCheck>& checks)>;

/// The pre-flight of a batch: every row encoded as the run would encode it
/// (render::preflightContent), nothing drawn or written, on up to `jobs` threads (0: one per core).
/// Rows are taken in chunks in sheet order, so the first rows' checks come first; each chunk goes
/// to `onChunk` as soon as it is checked. A true `cancelled` stops the work between chunks (a
/// superseded pre-flight); the checks not made then stay Pending.
/// Returns every row's check, in row order.
QList<render::ContentCheck> preflightRows(const QList<BatchRow>& rows, const render::SymbologyDef& symbology,
                                          const config::GeneratorConfig& config, int jobs = 0,
                                          const PreflightChunkFunction& onChunk = {},
                                          const std::atomic<bool>* cancelled = nullptr);

/// The pre-flight's line beside the data preview's description: "预检中 k/n" while rows are being
/// checked, then "n 行无法生成" when some will fail, or "全部可生成"; empty without rows.
QString preflightSummaryText(qsizetype checked, qsizetype total, qsizetype failing);

} // namespace mazhou::batch
