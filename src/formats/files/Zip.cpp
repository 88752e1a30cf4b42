/*
 * Reads ZIP archives held in memory through libzip, and writes new ones from named byte arrays.
 * Before libzip sees an archive, oeffne checks for an end record and refuses ZIP64. eintraege
 * lists the directory. inhalt unpacks one member only after its directory entry has passed checks
 * of method, encryption and size, and then compares the unpacked length and CRC. Each call opens
 * the archive afresh from the bytes, so nothing is kept between calls. Writing deflates each
 * member with zlib first and hands libzip the deflated bytes through the callback source
 * gepacktLesen, or the plain bytes when deflate saves nothing.
 */
#include "formats/files/Zip.h"

#include <QDate>
#include <QTime>
#include <cstring>
#include <memory>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace pq::Zip {

namespace {

constexpr qint64 kleinsteGroesse = 23; // an end record and at least one byte more
constexpr qint64 suchfenster = 22 + 65535; // end record plus the longest comment

// Reads little-endian, like all ZIP fields. A position outside the data gives 0, which matches no
// signature, so callers can probe before the start without their own check.
quint32 lies32(const QByteArray& d, qint64 p)
{
    if (p < 0 || p + 4 > d.size())
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData()) + p;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Position of the end record nearest the end, or -1.
qint64 endeDesVerzeichnisses(const QByteArray& d)
{
    // Scans backward from the last place a 22-byte record fits, no further back than the longest
    // comment allows. For 100 bytes, p runs from 78 down to 0.
    const qint64 erstes = std::max<qint64>(0, d.size() - suchfenster);
    for (qint64 p = d.size() - 22; p >= erstes; --p) {
        // 0x06054B50 is the end record's signature read little-endian.
        if (lies32(d, p) == 0x06054B50)
            return p;
    }
    return -1;
}

ZipFehler pruefsummeFalsch(const QString& name)
{
    return ZipFehler::kaputt(QStringLiteral("die Prüfsumme von ") + name + QStringLiteral(" stimmt nicht"));
}

struct ArchivSchliesser
{
    // zip_discard closes without writing anything back, which is all a read-only archive needs.
    void operator()(zip_t* a) const { zip_discard(a); }
};
using Archiv = std::unique_ptr<zip_t, ArchivSchliesser>;

struct DateiSchliesser
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

Archiv oeffne(const QByteArray& daten)
{
    if (daten.size() < kleinsteGroesse)
        throw ZipFehler::keinZip();
    const qint64 ende = endeDesVerzeichnisses(daten);
    if (ende < 0)
        throw ZipFehler::keinZip();
    // A ZIP64 locator stands right before the end record. Its sizes and offsets are not
    // limited like the classic fields, so such an archive is refused before libzip sees it.
    if (lies32(daten, ende - 20) == 0x07064B50)
        throw ZipFehler::kaputt(QStringLiteral("das Verzeichnis reicht über das Archiv hinaus"));

    zip_error_t fehler;
    zip_error_init(&fehler);
    // The source refers to `daten` without copying or freeing it (last flag 0), so `daten` must
    // outlive the returned Archiv. Both callers keep both in one scope.
    zip_source_t* quelle = zip_source_buffer_create(daten.constData(), zip_uint64_t(daten.size()), 0, &fehler);
    if (!quelle) {
        zip_error_fini(&fehler);
        throw ZipFehler::keinZip();
    }
    // ZIP_CHECKCONS asks libzip for its additional consistency checks. On failure the source still
    // belongs to this code and is freed below. Every error code other than ZIP_ER_NOZIP is
    // reported with the same message.
    zip_t* archiv = zip_open_from_source(quelle, ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
    const int code = zip_error_code_zip(&fehler);
    zip_error_fini(&fehler);
    if (!archiv) {
        zip_source_free(quelle);
        if (code == ZIP_ER_NOZIP)
            throw ZipFehler::keinZip();
        throw ZipFehler::kaputt(QStringLiteral("das Verzeichnis endet zu früh"));
    }
    return Archiv(archiv);
}

Eintrag eintrag(zip_t* archiv, zip_uint64_t index, zip_stat_t* st)
{
    zip_stat_init(st);
    // The name is taken raw and decoded as UTF-8 here. Sizes beyond qint64's range are clamped to
    // its largest value below, so they fail the later size checks instead of turning negative.
    if (zip_stat_index(archiv, index, ZIP_FL_ENC_RAW, st) != 0 || !(st->valid & ZIP_STAT_NAME))
        throw ZipFehler::kaputt(QStringLiteral("das Verzeichnis endet zu früh"));
    Eintrag e;
    e.name = QString::fromUtf8(st->name);
    e.verfahren = int(st->comp_method);
    e.gepackteGroesse = qint64(std::min<zip_uint64_t>(st->comp_size, std::numeric_limits<qint64>::max()));
    e.groesse = qint64(std::min<zip_uint64_t>(st->size, std::numeric_limits<qint64>::max()));
    e.index = qint64(index);
    return e;
}

} // namespace

ZipFehler ZipFehler::nichtGefunden(const QString& name)
{
    return ZipFehler(Art::nichtGefunden, QStringLiteral("Im Archiv fehlt die Datei %1.").arg(name));
}

ZipFehler ZipFehler::verfahren(int nummer)
{
    return ZipFehler(Art::verfahren,
        QStringLiteral("Das Archiv verwendet ein Packverfahren, das wir nicht beherrschen (%1).").arg(nummer));
}

ZipFehler ZipFehler::kaputt(const QString& grund)
{
    return ZipFehler(Art::kaputt, QStringLiteral("Das Archiv ließ sich nicht lesen: ") + grund);
}

ZipFehler ZipFehler::keinZip()
{
    return ZipFehler(Art::keinZip, QStringLiteral("Die Datei ist kein ZIP-Archiv."));
}

QList<Eintrag> eintraege(const QByteArray& daten)
{
    const Archiv archiv = oeffne(daten);
    const zip_int64_t anzahl = zip_get_num_entries(archiv.get(), 0);
    QList<Eintrag> liste;
    // The reservation is capped at 65535, the most a classic directory can count, so a claimed
    // count cannot reserve much memory. A negative count reserves nothing, and the loop does not
    // run.
    liste.reserve(qsizetype(std::max<zip_int64_t>(0, std::min<zip_int64_t>(anzahl, 65535))));
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        zip_stat_t st;
        liste.append(eintrag(archiv.get(), zip_uint64_t(i), &st));
    }
    return liste;
}

QByteArray inhalt(const QByteArray& daten, const Eintrag& gesucht)
{
    const Archiv archiv = oeffne(daten);
    // The entry must still be at its index and carry its name, so an Eintrag taken from other
    // bytes cannot select a different member.
    if (gesucht.index < 0 || gesucht.index >= zip_get_num_entries(archiv.get(), 0))
        throw ZipFehler::nichtGefunden(gesucht.name);
    zip_stat_t st;
    const Eintrag e = eintrag(archiv.get(), zip_uint64_t(gesucht.index), &st);
    if (e.name != gesucht.name)
        throw ZipFehler::nichtGefunden(gesucht.name);

    // Everything is decided from the directory before a byte is unpacked.
    if (e.verfahren != ZIP_CM_STORE && e.verfahren != ZIP_CM_DEFLATE)
        throw ZipFehler::verfahren(e.verfahren);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw ZipFehler::kaputt(e.name + QStringLiteral(" ist verschlüsselt"));
    // A stored member may not grow. A deflated one may grow by at most groesstesPackverhaeltnis
    // times, and neither may exceed groessteMitgliedsgroesse. For example, 1000 packed bytes may
    // claim up to 1000 × groesstesPackverhaeltnis. A packed size beyond the whole archive is
    // refused too.
    const qint64 grenze = std::min(groessteMitgliedsgroesse,
        e.verfahren == ZIP_CM_STORE ? e.gepackteGroesse : e.gepackteGroesse * groesstesPackverhaeltnis);
    if (e.groesse > grenze || e.gepackteGroesse > daten.size())
        throw ZipFehler::kaputt(e.name + QStringLiteral(" ist zu groß"));

    // Flag 0 opens the member for unpacking.
    std::unique_ptr<zip_file_t, DateiSchliesser> datei(zip_fopen_index(archiv.get(), zip_uint64_t(e.index), 0));
    if (!datei)
        throw ZipFehler::kaputt(QStringLiteral("der lokale Kopf von ") + e.name + QStringLiteral(" fehlt"));

    QByteArray ergebnis;
    // The declared size has already passed the limit above.
    ergebnis.reserve(qsizetype(e.groesse));
    constexpr qint64 stueck = 64 * 1024;
    char puffer[stueck];
    // Read one chunk past the declared size, so that a stream which yields more is noticed.
    for (;;) {
        const zip_int64_t gelesen = zip_fread(datei.get(), puffer, stueck);
        if (gelesen < 0) {
            if (zip_error_code_zip(zip_file_get_error(datei.get())) == ZIP_ER_CRC)
                throw pruefsummeFalsch(e.name);
            throw ZipFehler::kaputt(QStringLiteral("das Auspacken von ") + e.name + QStringLiteral(" schlug fehl"));
        }
        if (gelesen == 0)
            break;
        // Checked before appending, so the result never exceeds the declared size, and thus never
        // exceeds the limit.
        if (ergebnis.size() + gelesen > e.groesse)
            throw ZipFehler::kaputt(e.name + QStringLiteral(" ist länger als angegeben"));
        ergebnis.append(puffer, qsizetype(gelesen));
    }
    if (ergebnis.size() != e.groesse)
        throw ZipFehler::kaputt(e.name + QStringLiteral(" ist kürzer als angegeben"));
    // The CRC is compared again with zlib whenever the directory provides one, in addition to the
    // ZIP_ER_CRC error that libzip itself can report.
    if ((st.valid & ZIP_STAT_CRC) && crc32(ergebnis) != st.crc)
        throw pruefsummeFalsch(e.name);
    return ergebnis;
}

QByteArray inhalt(const QByteArray& daten, const QString& name)
{
    for (const Eintrag& e : eintraege(daten)) {
        // The first member of that name in directory order wins; later duplicates are never read.
        // The archive is opened twice, once for the list and once for the member.
        if (e.name == name)
            return inhalt(daten, e);
    }
    throw ZipFehler::nichtGefunden(name);
}

QByteArray packe(const QByteArray& daten)
{
    if (daten.isEmpty())
        return {};
    z_stream strom {};
    // Raw deflate (window bits -15, no zlib header or trailer), as ZIP members hold it. On failure
    // the input comes back unchanged, so archiv sees no saving and stores the member.
    if (deflateInit2(&strom, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return daten;
    // Sized for deflateBound's worst case, so a single deflate call with Z_FINISH can complete.
    QByteArray aus(qsizetype(deflateBound(&strom, uLong(daten.size()))), Qt::Uninitialized);
    strom.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(daten.constData()));
    strom.avail_in = uInt(daten.size());
    strom.next_out = reinterpret_cast<Bytef*>(aus.data());
    strom.avail_out = uInt(aus.size());
    const int rc = deflate(&strom, Z_FINISH);
    const auto laenge = qsizetype(strom.total_out);
    deflateEnd(&strom);
    if (rc != Z_STREAM_END || laenge == 0)
        return daten;
    aus.truncate(laenge);
    return aus;
}

DosZeit dosZeitstempel(const QDateTime& zeitpunkt)
{
    const QDateTime lokal = zeitpunkt.toLocalTime();
    const QDate tag = lokal.date();
    const QTime zeit = lokal.time();
    DosZeit d;
    // Hour in bits 11 to 15, minute in bits 5 to 10, seconds halved in bits 0 to 4. For example,
    // 14:35:27 gives 14·2048 + 35·32 + 13 = 29805.
    d.zeit = std::uint16_t(zeit.hour() * 2048 + zeit.minute() * 32 + zeit.second() / 2);
    // Years counted from 1980 in bits 9 to 15, month in bits 5 to 8, day in bits 0 to 4. A year
    // before 1980 gives 0 in the year field, with month and day kept.
    d.datum = std::uint16_t(std::max(0, tag.year() - 1980) * 512 + tag.month() * 32 + tag.day());
    return d;
}

std::uint32_t crc32(const QByteArray& daten)
{
    // crc32_z takes a size_t length, so one call covers the whole array; 0 is zlib's start value.
    return std::uint32_t(::crc32_z(0L, reinterpret_cast<const Bytef*>(daten.constData()), size_t(daten.size())));
}

namespace {

// A member deflated already: libzip copies such data as it is when the source declares the
// method, both sizes and the CRC, so every member passes through deflate only once.
struct Gepackt
{
    // The deflated bytes, which libzip copies as they are.
    QByteArray daten;
    // Size before deflating, reported by the stat command.
    qint64 groesse = 0;
    // CRC of the bytes before deflating, as ZIP stores it.
    std::uint32_t pruefsumme = 0;
    // Read cursor into daten.
    qint64 position = 0;
    // Error handed to libzip on ZIP_SOURCE_ERROR.
    zip_error_t fehler {};
};

zip_int64_t gepacktLesen(void* nutzer, void* daten, zip_uint64_t laenge, zip_source_cmd_t befehl)
{
    auto* g = static_cast<Gepackt*>(nutzer);
    switch (befehl) {
    case ZIP_SOURCE_OPEN:
        // Reset on each open, so libzip can read the member again from the start.
        g->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Copies at most what is left. A return of 0 at the end tells libzip the data is over.
        const auto n = std::min<zip_uint64_t>(laenge, zip_uint64_t(g->daten.size() - g->position));
        std::memcpy(daten, g->daten.constData() + g->position, size_t(n));
        g->position += qint64(n);
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(daten);
        zip_stat_init(st);
        st->size = zip_uint64_t(g->groesse);
        st->comp_size = zip_uint64_t(g->daten.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = g->pruefsumme;
        // Declaring the method, both sizes and the CRC is what lets libzip take the bytes as
        // already deflated.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&g->fehler, daten, laenge);
    case ZIP_SOURCE_SUPPORTS:
        // Only these commands are announced. Any other reaches default and fails with
        // ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&g->fehler, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

QByteArray archiv(const QList<Datei>& dateien, const QDateTime& zeitpunkt)
{
    if (dateien.isEmpty()) {
        // libzip writes nothing at all for an archive without members.
        QByteArray leer(22, '\0');
        leer[0] = 'P';
        leer[1] = 'K';
        leer[2] = 5;
        leer[3] = 6;
        return leer;
    }
    const DosZeit stempel = dosZeitstempel(zeitpunkt);

    zip_error_t fehler;
    zip_error_init(&fehler);
    // The target is an empty in-memory buffer that zip_close will fill.
    zip_source_t* ziel = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    zip_t* za = ziel ? zip_open_from_source(ziel, ZIP_TRUNCATE, &fehler) : nullptr;
    zip_error_fini(&fehler);
    if (!za) {
        if (ziel)
            zip_source_free(ziel);
        // qFatal ends the program, here and at the later libzip failures.
        qFatal("Zip::archiv: libzip cannot open an in-memory archive");
    }
    // An extra reference keeps ziel alive through zip_close, which would otherwise free it with
    // the archive; the bytes are read from it afterwards.
    zip_source_keep(ziel);

    // The buffers must live until zip_close has written them.
    std::vector<std::unique_ptr<Gepackt>> gepackte;
    gepackte.reserve(size_t(dateien.size()));
    for (const Datei& d : dateien) {
        QByteArray gepackt = packe(d.inhalt);
        // Deflated only when strictly smaller. An empty member, an incompressible one, or one
        // whose packe failed is stored.
        const bool deflated = gepackt.size() < d.inhalt.size();
        zip_source_t* q = nullptr;
        if (deflated) {
            auto g = std::make_unique<Gepackt>();
            g->daten = std::move(gepackt);
            g->groesse = d.inhalt.size();
            g->pruefsumme = crc32(d.inhalt);
            zip_error_init(&g->fehler);
            // The callback gets a pointer to the object owned by gepackte. The unique_ptr keeps it
            // at the same address until this function returns.
            q = zip_source_function(za, gepacktLesen, g.get());
            gepackte.push_back(std::move(g));
        } else {
            // Deflate made it no smaller: stored as it is.
            q = zip_source_buffer(za, d.inhalt.constData(), zip_uint64_t(d.inhalt.size()), 0);
        }
        const QByteArray name = d.name.toUtf8();
        const zip_int64_t index = q ? zip_file_add(za, name.constData(), q, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller.
            if (q)
                zip_source_free(q);
            qFatal("Zip::archiv: libzip refuses a member");
        }
        // Deflate for a source that declares itself deflated, so libzip copies it. Store
        // otherwise, so libzip does not deflate the plain bytes.
        zip_set_file_compression(za, zip_uint64_t(index), deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_dostime(za, zip_uint64_t(index), stempel.zeit, stempel.datum, 0);
    }
    // zip_close writes the whole archive into ziel.
    if (zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(ziel);
        qFatal("Zip::archiv: libzip cannot write the archive");
    }

    QByteArray ergebnis;
    zip_stat_t st;
    zip_stat_init(&st);
    // Reads the buffer back in one piece of the size it reports. If it cannot be opened, or the
    // read fails, the result stays empty.
    if (zip_source_open(ziel) == 0) {
        if (zip_source_stat(ziel, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            ergebnis.resize(qsizetype(st.size));
        const zip_int64_t gelesen = zip_source_read(ziel, ergebnis.data(), zip_uint64_t(ergebnis.size()));
        ergebnis.truncate(qsizetype(std::max<zip_int64_t>(0, gelesen)));
        zip_source_close(ziel);
    }
    zip_source_free(ziel);
    return ergebnis;
}

} // namespace pq::Zip
