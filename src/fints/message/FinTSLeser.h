#pragma once

#include "fints/message/FinTSNachricht.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reads the bytes of a FinTS 3.0 message (ISO 8859-1) into the message model. It applies the
// syntax only and knows no segment kinds. A bank reply is untrusted input: every binary
// length is checked against what is really there before anything is copied, and the size of
// the input and the number of segments and parts are limited, so no input makes it crash,
// hang or allocate without bound.
namespace pq::FinTSLeser {

class Fehler : public UserErrorBase<Fehler>
{
public:
    enum class Fall {
        segmentOhneEnde,
        kopfUnlesbar,
        binaerlaengeUnlesbar,
        binaerUnvollstaendig,
        zuUmfangreich,
        verschluesselteDatenUnlesbar,
    };

    static Fehler segmentOhneEnde(QStringView rest);
    static Fehler kopfUnlesbar(QStringView kopf);
    static Fehler binaerlaengeUnlesbar(QStringView abDemBinaerzeichen);
    static Fehler binaerUnvollstaendig(qint64 erwartet, qint64 vorhanden);
    static Fehler zuUmfangreich();
    // An encryption data segment HNVSD without the binary block of an inner message.
    static Fehler verschluesselteDatenUnlesbar();

    Fall fall() const noexcept { return m_fall; }
    // The text the error is about (segment rest, header, binary block start); at most
    // `maxNutzlast` characters of it are kept, which is more than any description shows.
    const QString& nutzlast() const noexcept { return m_nutzlast; }
    qint64 erwartet() const noexcept { return m_erwartet; }
    qint64 vorhanden() const noexcept { return m_vorhanden; }

    bool operator==(const Fehler& other) const
    {
        return m_fall == other.m_fall && m_nutzlast == other.m_nutzlast && m_erwartet == other.m_erwartet
            && m_vorhanden == other.m_vorhanden;
    }

    static constexpr qsizetype maxNutzlast = 1000;

private:
    Fehler(Fall fall, QString text, QString nutzlast, qint64 erwartet = 0, qint64 vorhanden = 0);

    Fall m_fall;
    QString m_nutzlast;
    qint64 m_erwartet;
    qint64 m_vorhanden;
};

// Limits for untrusted input. Real replies stay far below them: a complete set of bank
// parameter data has a few hundred segments, a year of postings a few megabytes.
inline constexpr qsizetype maxZeichen = 64 * 1024 * 1024;
inline constexpr qsizetype maxSegmente = 50'000;
inline constexpr qsizetype maxTeile = 1'000'000;

// Decodes ISO 8859-1 (never fails) and reads the text.
FinTS::Nachricht lies(const QByteArray& bytes);
FinTS::Nachricht lies(QStringView text);

// The steps of reading, each usable on its own.
QStringList zerlegeInSegmente(QStringView text);
FinTS::Segment segment(QStringView segmenttext);
QStringList trenne(QStringView text, QChar trenner);
FinTS::Element element(QStringView elementtext);
FinTS::Teil teil(QStringView teiltext);

} // namespace pq::FinTSLeser
