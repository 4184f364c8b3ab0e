#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace mazhou::workbook {

/// A pull reader for the XML of a worksheet part, made for speed over hundreds of megabytes of
/// cells: it hands over element names and raw attribute values as views into its buffer and
/// decodes text only when asked, so a cell that is not kept costs a scan of its bytes.
///
/// It checks what a worksheet's well-formedness rests on: tags nest and close by name, there is
/// one root element, attributes are quoted, entities are the five predefined ones or character
/// references, nothing is cut off at the end. Text is UTF-8 (a declaration naming another
/// encoding, or a UTF-16 byte order mark, is an error); line ends are normalised as XML asks.
/// A document type declaration is never reached: the device refuses it (XmlPieceGuard).
class SheetXml {
public:
    enum class Token { StartElement, EndElement, Text, EndOfDocument, Error };

    explicit SheetXml(QIODevice& device);

    /// The next token. After Error or EndOfDocument every call gives the same again.
    Token next();

    /// For StartElement and EndElement: the name without its namespace prefix.
    QByteArrayView localName() const { return m_localName; }
    /// For StartElement: the element closes itself (<c/>); its EndElement follows at once.
    bool selfClosing() const { return m_selfClosing; }
    /// For StartElement: the raw value of the attribute named `localName` (any prefix), or a
    /// null view when there is none. Valid until the next call of next().
    QByteArrayView attribute(QByteArrayView localName) const;
    /// An attribute's value with its references decoded (values of cells and styles never hold
    /// any, so this costs a copy only where one does).
    QString attributeText(QByteArrayView localName) const;

    /// For Text: the text, references decoded and line ends normalised (CDATA sections as they are).
    QString text() const;
    /// Appends text() to `target`.
    void appendText(QString& target) const;

    /// Reads on to the end of the element whose StartElement was the last token, without decoding
    /// anything inside it. False on an error in it.
    bool skipElement();

private:
    bool fill(qsizetype wanted);
    qsizetype find(char c, qsizetype from);
    qsizetype findSequence(QByteArrayView sequence, qsizetype from);
    Token fail();
    Token readMarkup();
    Token readTag();
    Token readEndTag();
    bool checkDeclaration(qsizetype end);

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0; // next unread byte of m_buffer
    bool m_eof = false;
    bool m_failed = false;
    bool m_started = false; // the document's first bytes were checked
    bool m_sawRoot = false;

    // The current token.
    QByteArrayView m_localName;
    bool m_selfClosing = false;
    bool m_pendingEnd = false; // a self-closing element's EndElement is due
    QByteArrayView m_text;      // raw text (Text)
    bool m_textIsCData = false;
    struct Attribute {
        QByteArrayView name; // local name
        QByteArrayView value;
    };
    std::vector<Attribute> m_attributes;

    // Open elements, by a hash of their qualified names.
    std::vector<std::uint64_t> m_open;
};

/// Decodes the predefined entities and character references of `raw` and normalises its line
/// ends (CR LF and a lone CR become LF), appending the text to `target`. False for an unknown
/// or malformed reference.
bool appendXmlText(QByteArrayView raw, QString& target);

} // namespace mazhou::workbook
