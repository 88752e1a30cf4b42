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

namespace pq::Zwischenablage {
namespace {

int ablageZaehler = 0;

const QRegularExpression& ablageIbanMuster()
{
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
    return !urls.isEmpty() && urls.front().isLocalFile();
}

const QMimeData* ablageAllgemein()
{
    QClipboard* ablage = QGuiApplication::clipboard();
    return ablage ? ablage->mimeData(QClipboard::Clipboard) : nullptr;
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
    return {};
}

bool enthaeltBankdaten(const QString& text)
{
    const QString anfang = text.left(hoechstens);
    auto treffer = ablageIbanMuster().globalMatch(anfang);
    while (treffer.hasNext()) {
        if (IBAN::isValid(IBAN::normalized(treffer.next().captured())))
            return true;
    }
    return false;
}

std::optional<Vorschau> vorschau(const QMimeData* daten, bool textAnsehen)
{
    const std::optional<Art> a = art(daten);
    if (!a)
        return std::nullopt;
    Vorschau v;
    v.art = *a;
    v.bankdaten = *a == Art::text && textAnsehen && enthaeltBankdaten(daten->text());
    v.beschreibung = beschreibung(*a, v.bankdaten);
    return v;
}

std::optional<Vorschau> vorschau()
{
    // Another program's text would be fetched whole, however large, on every change: it is
    // read only when pasted. Text this process copied is in memory already.
    // The offscreen and minimal platforms keep the clipboard in this process as well.
    QClipboard* ablage = QGuiApplication::clipboard();
    const QString plattform = QGuiApplication::platformName();
    const bool hier = plattform == u"offscreen" || plattform == u"minimal";
    return vorschau(ablageAllgemein(), ablage && (hier || ablage->ownsClipboard()));
}

QString ablageordner()
{
    QString basis = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (basis.isEmpty())
        basis = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString ordner = basis + QStringLiteral("/Pennyquill-Zwischenablage");
    QDir().mkpath(ordner);
    QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ordner;
}

std::optional<QString> ablegen(const QByteArray& daten, const QString& endung, const QString& ordner)
{
    const QString pfad = ordner + QStringLiteral("/Zwischenablage-") + Uuid::neu() + u'.' + endung;
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return std::nullopt;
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
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return Fund { .art = Fund::Art::text, .pfad = {}, .text = text };
    }
    case Art::bild: {
        const QImage bild = qvariant_cast<QImage>(daten->imageData());
        if (bild.isNull())
            return std::nullopt;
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
    return lies(ablageAllgemein(), ablageordner());
}

} // namespace pq::Zwischenablage
