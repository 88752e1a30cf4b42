#pragma once

#include "formats/files/FehlerMitArt.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

// ZIP archives held wholly in memory, as the office formats need them: reading the members
// of a single-disk archive (stored or deflated, no ZIP64, no encryption) and writing a new
// archive from named buffers. The container records are libzip's; what this layer adds are
// the limits that keep a crafted archive from exhausting memory and the checks that keep a
// damaged one from being read silently.
namespace pq::Zip {

// A member is never unpacked beyond this size, nor beyond this many times its packed size.
inline constexpr qint64 groessteMitgliedsgroesse = 128LL * 1024 * 1024;
inline constexpr qint64 groesstesPackverhaeltnis = 1000;

struct Eintrag
{
    QString name; // UTF-8, ill-formed bytes as U+FFFD
    int verfahren = 0; // compression method as stored
    qint64 gepackteGroesse = 0;
    qint64 groesse = 0;
    qint64 index = 0; // position in the central directory

    bool operator==(const Eintrag&) const = default;
};

struct Datei
{
    QString name;
    QByteArray inhalt;

    Datei(QString name, QByteArray inhalt)
        : name(std::move(name))
        , inhalt(std::move(inhalt))
    {
    }
    // The text as its UTF-8 bytes.
    Datei(QString name, const QString& text)
        : name(std::move(name))
        , inhalt(text.toUtf8())
    {
    }

    bool operator==(const Datei&) const = default;
};

enum class ZipFehlerArt { nichtGefunden, verfahren, kaputt, keinZip };

class ZipFehler : public FehlerMitArt<ZipFehler, ZipFehlerArt>
{
public:
    static ZipFehler nichtGefunden(const QString& name);
    static ZipFehler verfahren(int nummer);
    static ZipFehler kaputt(const QString& grund);
    static ZipFehler keinZip();

private:
    using FehlerMitArt::FehlerMitArt;
};

struct DosZeit
{
    std::uint16_t zeit = 0;
    std::uint16_t datum = 0;
    bool operator==(const DosZeit&) const = default;
};

// The central directory in its order. Throws keinZip for data that is no archive (also the
// bare 22-byte end record of an empty one), kaputt for a damaged or ZIP64 directory.
QList<Eintrag> eintraege(const QByteArray& archiv);
// The member's bytes, checked against the directory's length and CRC-32. Throws
// verfahren(n) for methods other than 0 and 8, kaputt for an encrypted, oversized or
// damaged member.
QByteArray inhalt(const QByteArray& archiv, const Eintrag& eintrag);
// The first member of exactly that name (case-sensitive); nichtGefunden without one.
QByteArray inhalt(const QByteArray& archiv, const QString& name);

// A complete archive; every member carries the time stamp of `zeitpunkt` on the local
// wall clock, and a member that deflate does not make smaller is stored.
QByteArray archiv(const QList<Datei>& dateien, const QDateTime& zeitpunkt);

// Raw DEFLATE (no zlib header); the input itself when compression fails.
QByteArray packe(const QByteArray& daten);

// The moment on the local wall clock; odd seconds round down, years before 1980 become 1980's
// field 0 with month and day kept.
DosZeit dosZeitstempel(const QDateTime& zeitpunkt);
std::uint32_t crc32(const QByteArray& daten);

} // namespace pq::Zip
