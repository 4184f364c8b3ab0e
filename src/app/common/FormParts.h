#pragma once

#include <QString>

class QWidget;

namespace mazhou::app {

/// A field label (#fieldLabel, the control's buddy) over its control.
QWidget* labelledField(const QString& label, QWidget* control, QWidget* parent = nullptr);

/// A thin horizontal line between the parts of a card (#separator).
QWidget* separatorLine(QWidget* parent = nullptr);

} // namespace mazhou::app
