/*
 * Builds two small form widgets, a caption stacked over its control and a one-pixel rule, whose
 * object names let a style sheet reach them.
 */
#include "app/common/FormParts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

QWidget* labelledField(const QString& label, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(label, box);
    caption->setObjectName(u"fieldLabel"_s);
    caption->setBuddy(control);
    column->addWidget(caption);
    // Adding the control reparents it to `box`, which then owns and deletes it.
    column->addWidget(control);
    return box;
}

QWidget* separatorLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(u"separator"_s);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    return line;
}

} // namespace mazhou::app
