#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

namespace pq {

// An XML reader over a whole part of an archive, without namespace processing (names are
// compared by their qualified name). It reads through a device, in chunks: data given by
// addData is decoded again and again as the reader advances, which made a large sheet
// several times slower to read.
class XmlLeser
{
public:
    explicit XmlLeser(const QByteArray& xml)
        : m_daten(xml)
    {
        m_puffer.setBuffer(&m_daten);
        m_puffer.open(QIODevice::ReadOnly);
        leser.setNamespaceProcessing(false);
        leser.setDevice(&m_puffer);
    }
    XmlLeser(const XmlLeser&) = delete;
    XmlLeser& operator=(const XmlLeser&) = delete;

    QXmlStreamReader leser;

private:
    QByteArray m_daten;
    QBuffer m_puffer;
};

} // namespace pq
