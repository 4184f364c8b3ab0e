#include "app/tools/TextProcessor.h"

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    else if (m_stop)
        m_stop->store(true); // the job under way is superseded: let it end early
}

void TextProcessor::start()
{
    m_running = true;
    m_stop = std::make_shared<std::atomic_bool>(false);
    QThreadPool::globalInstance()->start(
        [post = m_post, this, generation = m_generation, input = m_input, options = m_options, stop = m_stop] {
            tools::TextToolResult result = tools::processText(input, options, stop.get());
            if (stop->load())
                result = {}; // incomplete: dropped here, never copied to the interface
            post([this, generation, result = std::move(result), stop] {
                m_running = false;
                if (!stop->load())
                    deliver(generation, result);
                releaseFreedMemory();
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

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // A large text leaves many freed pages inside the allocator's arenas (the worker's
    // included): hand them back so the program shrinks once a result has replaced the last.
    malloc_trim(0);
#endif
}

void TextProcessor::settleNow()
{
    if (isSettled())
        return;
    deliver(m_generation, tools::processText(m_input, m_options));
}

} // namespace mazhou::app
