#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QXmlStreamReader>
#include <cstring>
#include <memory>

namespace pq {

// Chunks of bytes read one after another as one stream, none of them copied: a part of a
// document between two markers of its own, for instance.
class Stueckfolge : public QIODevice
{
public:
    explicit Stueckfolge(QList<QByteArrayView> stuecke)
        : m_stuecke(std::move(stuecke))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_index >= m_stuecke.size() && QIODevice::atEnd(); }
    qint64 bytesAvailable() const override
    {
        qint64 rest = QIODevice::bytesAvailable();
        for (qsizetype i = m_index; i < m_stuecke.size(); ++i)
            rest += m_stuecke[i].size() - (i == m_index ? m_stelle : 0);
        return rest;
    }

protected:
    qint64 readData(char* daten, qint64 hoechstens) override
    {
        qint64 gelesen = 0;
        while (gelesen < hoechstens && m_index < m_stuecke.size()) {
            const QByteArrayView stueck = m_stuecke[m_index];
            const qint64 n = std::min<qint64>(hoechstens - gelesen, stueck.size() - m_stelle);
            if (n > 0)
                std::memcpy(daten + gelesen, stueck.data() + m_stelle, size_t(n));
            gelesen += n;
            m_stelle += n;
            if (m_stelle >= stueck.size()) {
                ++m_index;
                m_stelle = 0;
            }
        }
        return gelesen;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QList<QByteArrayView> m_stuecke;
    qsizetype m_index = 0;
    qint64 m_stelle = 0;
};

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
    // The chunks in order; they must outlive the reader.
    explicit XmlLeser(QList<QByteArrayView> stuecke)
        : m_folge(std::make_unique<Stueckfolge>(std::move(stuecke)))
    {
        leser.setNamespaceProcessing(false);
        leser.setDevice(m_folge.get());
    }
    XmlLeser(const XmlLeser&) = delete;
    XmlLeser& operator=(const XmlLeser&) = delete;

    QXmlStreamReader leser;

private:
    QByteArray m_daten;
    QBuffer m_puffer;
    std::unique_ptr<Stueckfolge> m_folge;
};

} // namespace pq
