#pragma once

#include "app/Notices.h"

#include <QLabel>

namespace mazhou::app {

/// A small rounded label in a tone: the status badges of tables ("完成", "失败",
/// "待改名"), check badges and counts on card titles.
class Pill : public QLabel {
    Q_OBJECT
public:
    explicit Pill(const QString& text = {}, StatusBadge::Tone tone = StatusBadge::Tone::Idle, QWidget* parent = nullptr);
    void setTone(StatusBadge::Tone tone);
    StatusBadge::Tone tone() const { return m_tone; }
    void showBadge(const StatusBadge& badge);

private:
    StatusBadge::Tone m_tone = StatusBadge::Tone::Idle;
};

} // namespace mazhou::app
