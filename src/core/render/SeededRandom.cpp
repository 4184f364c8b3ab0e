/*
 * Folds the seed text into 32 bits of state, which each draw advances by unsigned arithmetic that
 * wraps.
 */
#include "render/SeededRandom.h"

namespace mazhou::render {

SeededRandom::SeededRandom(const QString& seed)
    : m_state(2166136261u)
{
    for (const QChar unit : seed) {
        m_state ^= unit.unicode();
        m_state *= 16777619u;
    }
}

double SeededRandom::next()
{
    m_state = m_state * 1664525u + 1013904223u;
    return m_state / 4294967296.0;
}

} // namespace mazhou::render
