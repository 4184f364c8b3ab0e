#pragma once

#include <QString>

namespace mazhou::batch {

/// A row of a batch run that could not be rendered, with the renderer's message.
struct BatchFailure {
    int sourceRow = 0;
    QString id;
    QString content;
    QString reason;
    friend bool operator==(const BatchFailure&, const BatchFailure&) = default;
};

} // namespace mazhou::batch
