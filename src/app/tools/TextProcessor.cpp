#include "app/tools/TextProcessor.h"

#include <QThreadPool>

namespace mazhou::app {

TextProcessor::TextProcessor(QObject* parent) : QObject(parent), m_post(this)
{
}

void TextProcessor::request(const QString& input, const tools::TextToolOptions& options)
{
    m_input = input;
    m_options = options;
    ++m_generation;
    if (!m_running)
        start();
}

void TextProcessor::start()
{
    m_running = true;
    QThreadPool::globalInstance()->start(
        [post = m_post, this, generation = m_generation, input = m_input, options = m_options] {
            const tools::TextToolResult result = tools::processText(input, options);
            post([this, generation, result] {
                m_running = false;
                deliver(generation, result);
                if (m_delivered != m_generation)
                    start(); // requests came in meanwhile: the newest runs now
            });
        });
}

void TextProcessor::deliver(quint64 generation, const tools::TextToolResult& result)
{
    if (generation != m_generation || generation == m_delivered)
        return; // superseded, or already settled
    m_delivered = generation;
    Q_EMIT resultReady(result);
}

void TextProcessor::settleNow()
{
    if (isSettled())
        return;
    deliver(m_generation, tools::processText(m_input, m_options));
}

} // namespace mazhou::app
