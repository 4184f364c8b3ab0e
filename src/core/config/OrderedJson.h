#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

namespace mazhou::config {

/// A JSON value whose objects keep their members in the order they were added
/// (QJsonObject sorts its keys, which the settings file and the stored records
/// must not). Written like JSON.stringify: compact, or indented by two spaces.
class OrderedJson {
public:
    /// A scalar (null, bool, number, string). A QJsonArray or QJsonObject given
    /// here is written as it stands, objects with their keys sorted.
    OrderedJson(QJsonValue value = {});
    OrderedJson(const QString& text) : OrderedJson(QJsonValue(text)) {}
    OrderedJson(const char16_t* text) : OrderedJson(QJsonValue(QString::fromUtf16(text))) {}
    OrderedJson(double number) : OrderedJson(QJsonValue(number)) {}
    OrderedJson(int number) : OrderedJson(QJsonValue(number)) {}
    OrderedJson(bool flag) : OrderedJson(QJsonValue(flag)) {}

    static OrderedJson object();
    static OrderedJson array();

    /// Adds a member at the end of an object (no check for a repeated key).
    OrderedJson& insert(const QString& key, OrderedJson value);
    /// Adds an element at the end of an array.
    OrderedJson& append(OrderedJson value);

    enum class Layout { Compact, Indented };
    /// UTF-8 JSON text. Numbers that are not finite are written as null.
    QByteArray toJson(Layout layout = Layout::Compact) const;

private:
    enum class Kind { Scalar, Object, Array };
    void write(QByteArray& out, Layout layout, int depth) const;

    Kind m_kind = Kind::Scalar;
    QJsonValue m_value;
    std::vector<std::pair<QString, OrderedJson>> m_members;
    std::vector<OrderedJson> m_elements;
};

} // namespace mazhou::config
