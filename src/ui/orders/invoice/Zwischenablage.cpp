/*
 * Classifies clipboard content, describes it for a preview and turns it into a `Fund` for the
 * invoice reader. `stand` counts clipboard changes through a signal connected on its first call.
 * `aktuellerBlick` keeps one `Ablageblick` per count, so repeated previews do not fetch the text
 * again, and `ablageAbrufe` counts the real fetches. `lies()` pastes the cached text if there is
 * one. Otherwise it reads the clipboard afresh: a local file by its path, and PDF or image bytes
 * written under a new name into a folder only its owner can open.
 */
#include "ui/orders/invoice/Zwischenablage.h"

#include "model/IBAN.h"
#include "model/Uuid.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace pq::Zwischenablage {
namespace {

// Counts changes of the main clipboard only, from the moment the connection is made.
int ablageZaehler = 0;
// Counts text fetches in `aktuellerBlick`; `textAbrufe` reports it.
qsizetype ablageAbrufe = 0;

// The system clipboard as seen at one change count: its preview and, for text, the text as
// pasting takes it. Replaced at the next look after a change; the text is kept for the paste.
struct Ablageblick
{
    int stand = 0;
    std::optional<Vorschau> vorschau;
    std::optional<QString> text;
};
// Empty until the first look; reset and rebuilt after each change.
std::optional<Ablageblick> letzterBlick;

const QRegularExpression& ablageIbanMuster()
{
    // Unlike the invoice pattern, it allows only plain spaces, and only between groups of four.
    // Matches are still checked by `IBAN::isValid`.
    static const QRegularExpression muster(
        QStringLiteral("\\b[A-Z]{2}[0-9]{2}[ ]?(?:[A-Z0-9]{4}[ ]?){2,7}[A-Z0-9]{1,4}\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return muster;
}

bool ablageErsteUrlLokal(const QMimeData& daten)
{
    if (!daten.hasUrls())
        return false;
    const QList<QUrl> urls = daten.urls();
    // Only the first URL decides whether a file is pasted.
    return !urls.isEmpty() && urls.front().isLocalFile();
}

const QMimeData* ablageAllgemein()
{
    QClipboard* ablage = QGuiApplication::clipboard();
    // With no clipboard, `art` receives null and finds nothing.
    return ablage ? ablage->mimeData(QClipboard::Clipboard) : nullptr;
}

bool nurLeerraum(const QString& text)
{
    // Empty text counts as blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

int stand()
{
    // Counted from the first use on; the window's first look always differs (it starts at -1).
    static const bool verbunden = [] {
        if (QClipboard* ablage = QGuiApplication::clipboard()) {
            QObject::connect(ablage, &QClipboard::changed, ablage, [](QClipboard::Mode modus) {
                if (modus == QClipboard::Clipboard)
                    ++ablageZaehler;
            });
        }
        return true;
    }();
    Q_UNUSED(verbunden);
    return ablageZaehler;
}

std::optional<Art> art(const QStringList& formate, bool ersteUrlLokal)
{
    // Fixed priority: a local file, then a PDF, then text, then an image; a clipboard holding both
    // text and an image counts as text.
    if (ersteUrlLokal && formate.contains(dateiKennung))
        return Art::datei;
    if (formate.contains(pdfKennung))
        return Art::pdf;
    for (const QString& format : formate)
        if (format == textKennung || format.startsWith(textKennung + u';'))
            return Art::text;
    for (const QString& format : formate)
        if (bildKennungen.contains(format))
            return Art::bild;
    return std::nullopt;
}

std::optional<Art> art(const QMimeData* daten)
{
    if (!daten)
        return std::nullopt;
    return art(daten->formats(), ablageErsteUrlLokal(*daten));
}

QString beschreibung(Art art, bool bankdaten)
{
    switch (art) {
    case Art::datei:
        return QStringLiteral("Datei in der Zwischenablage einfügen");
    case Art::pdf:
        return QStringLiteral("PDF aus der Zwischenablage einfügen");
    case Art::text:
        return bankdaten ? QStringLiteral("Bankdaten in der Zwischenablage einfügen")
                         : QStringLiteral("Text aus der Zwischenablage einfügen");
    case Art::bild:
        return QStringLiteral("Bild aus der Zwischenablage einfügen");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

bool enthaeltBankdaten(const QString& text)
{
    // Only the first `hoechstens` characters are searched.
    const QString anfang = text.left(hoechstens);
    auto treffer = ablageIbanMuster().globalMatch(anfang);
    while (treffer.hasNext()) {
        if (IBAN::isValid(IBAN::normalized(treffer.next().captured())))
            return true;
    }
    return false;
}

std::optional<Vorschau> vorschau(const QMimeData* daten)
{
    const std::optional<Art> a = art(daten);
    if (!a)
        return std::nullopt;
    Vorschau v;
    v.art = *a;
    // Fetches the full text on every call; the cached path goes through `aktuellerBlick`.
    v.bankdaten = *a == Art::text && enthaeltBankdaten(daten->text());
    v.beschreibung = beschreibung(*a, v.bankdaten);
    return v;
}

namespace {

// The system clipboard at the current change count, fetched when it changed since the last look.
const Ablageblick& aktuellerBlick()
{
    const int jetzt = stand();
    // The same change count means no fetch at all.
    if (letzterBlick && letzterBlick->stand == jetzt)
        return *letzterBlick;
    // Let go of the last text before the next one arrives.
    letzterBlick.reset();
    Ablageblick blick { .stand = jetzt, .vorschau = std::nullopt, .text = std::nullopt };
    const QMimeData* daten = ablageAllgemein();
    if (const std::optional<Art> a = art(daten)) {
        Vorschau v;
        v.art = *a;
        if (*a == Art::text) {
            // The one fetch of this change: X11 hands over the whole text, however long; what
            // is kept is what a paste takes.
            ++ablageAbrufe;
            blick.text = daten->text().left(hoechstensText);
            v.bankdaten = enthaeltBankdaten(*blick.text);
        }
        v.beschreibung = beschreibung(*a, v.bankdaten);
        blick.vorschau = v;
    }
    // The returned reference lives in `letzterBlick` and stays valid until the next change resets
    // it.
    return letzterBlick.emplace(std::move(blick));
}

} // namespace

std::optional<Vorschau> vorschau()
{
    return aktuellerBlick().vorschau;
}

qsizetype textAbrufe()
{
    return ablageAbrufe;
}

QString ablageordner()
{
    // Falls back to the cache location when there is no runtime directory.
    QString basis = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (basis.isEmpty())
        basis = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString ordner = basis + QStringLiteral("/Pennyquill-Zwischenablage");
    QDir().mkpath(ordner);
    // The folder is restricted to its owner, the same as each file `ablegen` writes into it.
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ordner;
}

std::optional<QString> ablegen(const QByteArray& daten, const QString& endung, const QString& ordner)
{
    // A fresh UUID in every name; with `NewOnly` an existing file makes the open fail instead of
    // being overwritten.
    const QString pfad = ordner + QStringLiteral("/Zwischenablage-") + Uuid::neu() + u'.' + endung;
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return std::nullopt;
    // A short write or a failed flush removes the partial file, so no truncated PDF or PNG is left
    // to be read.
    if (datei.write(daten) != daten.size() || !datei.flush()) {
        datei.remove();
        return std::nullopt;
    }
    return pfad;
}

std::optional<Fund> lies(const QMimeData* daten, const QString& ordner)
{
    const std::optional<Art> a = art(daten);
    if (!a)
        return std::nullopt;
    switch (*a) {
    case Art::datei: {
        const QList<QUrl> urls = daten->urls();
        if (urls.isEmpty())
            return std::nullopt;
        return Fund { .art = Fund::Art::datei, .pfad = urls.front().toLocalFile(), .text = {} };
    }
    case Art::pdf: {
        const QByteArray pdf = daten->data(pdfKennung);
        // Empty data or data above `hoechstensBytes` is refused before anything is written.
        if (pdf.isEmpty() || pdf.size() > hoechstensBytes)
            return std::nullopt;
        const auto pfad = ablegen(pdf, QStringLiteral("pdf"), ordner);
        if (!pfad)
            return std::nullopt;
        return Fund { .art = Fund::Art::abgelegt, .pfad = *pfad, .text = {} };
    }
    case Art::text: {
        // Bounded like an invoice file's text; the payment data of an invoice is at its start.
        const QString text = daten->text().left(hoechstensText);
        if (nurLeerraum(text))
            return std::nullopt;
        return Fund { .art = Fund::Art::text, .pfad = {}, .text = text };
    }
    case Art::bild: {
        const QImage bild = qvariant_cast<QImage>(daten->imageData());
        if (bild.isNull())
            return std::nullopt;
        // The image is encoded as PNG in memory first, so the file is written in a single write.
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        if (!bild.save(&puffer, "PNG"))
            return std::nullopt;
        const auto pfad = ablegen(png, QStringLiteral("png"), ordner);
        if (!pfad)
            return std::nullopt;
        return Fund { .art = Fund::Art::abgelegt, .pfad = *pfad, .text = {} };
    }
    }
    return std::nullopt;
}

std::optional<Fund> lies()
{
    const Ablageblick& blick = aktuellerBlick();
    if (!blick.vorschau)
        return std::nullopt;
    // The same bounded text that was previewed is pasted, without fetching it again.
    if (blick.text) {
        // Pasted as it was read when the clipboard changed.
        if (nurLeerraum(*blick.text))
            return std::nullopt;
        return Fund { .art = Fund::Art::text, .pfad = {}, .text = *blick.text };
    }
    // Files, PDFs and images are fetched only now, at the moment of pasting.
    return lies(ablageAllgemein(), ablageordner());
}

} // namespace pq::Zwischenablage
