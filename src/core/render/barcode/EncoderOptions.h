#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <vector>

namespace mazhou::render {

/// One named encoder option in BWIPP's vocabulary ("scale", "includetext" …).
struct EncoderOption {
    QString name;
    QJsonValue value; // a number, a bool or a text; custom options may hold any JSON value
    friend bool operator==(const EncoderOption&, const EncoderOption&) = default;
};

/// An ordered set of encoder options: names are unique and keep the position of
/// their first setting; setting a name again replaces its value in place.
class EncoderOptions {
public:
    void set(const QString& name, const QJsonValue& value);
    bool contains(QStringView name) const;
    /// The value of `name`, or an undefined QJsonValue when the option is absent.
    QJsonValue value(QStringView name) const;

    const std::vector<EncoderOption>& entries() const { return m_entries; }
    QStringList names() const;
    qsizetype size() const { return qsizetype(m_entries.size()); }

    friend bool operator==(const EncoderOptions&, const EncoderOptions&) = default;

private:
    std::vector<EncoderOption> m_entries;
};

} // namespace mazhou::render
