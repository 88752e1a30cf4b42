/*
 * Tests for Zwischenablage, which decides what the clipboard holds for invoice entry and turns it
 * into something to open. art picks a kind from MIME format names and from whether the URLs are
 * local. vorschau adds a menu title and a bank-data flag to that kind. lies then returns a local
 * file's path, a new private file written into a given folder for PDF or image data, or the text
 * itself. The last test uses the application's real clipboard, its change counter stand and the
 * private folder from ablageordner.
 */
#include "ui/orders/invoice/Zwischenablage.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

using AblageArt = Zwischenablage::Art;

// The rows fix the priority: a local file beats PDF data, PDF beats text, and text beats images.
// Remote URLs without text, HTML alone and an empty list give no kind, while a format name with a
// charset parameter still counts as text.
TEST(Zwischenablage, KindTable)
{
    const struct
    {
        const char* fall;
        QStringList formate;
        bool lokal;
        std::optional<AblageArt> art;
    } faelle[] = {
        { "file with its path as text", { u"text/uri-list"_s, u"text/plain"_s }, true, AblageArt::datei },
        { "web link only", { u"text/uri-list"_s }, false, std::nullopt },
        { "web link with text", { u"text/uri-list"_s, u"text/plain"_s }, false, AblageArt::text },
        { "PDF and text", { u"text/plain"_s, u"application/pdf"_s }, false, AblageArt::pdf },
        { "file wins over PDF", { u"application/pdf"_s, u"text/uri-list"_s }, true, AblageArt::datei },
        { "text with charset", { u"text/plain;charset=utf-8"_s }, false, AblageArt::text },
        { "text wins over image", { u"image/png"_s, u"text/plain"_s }, false, AblageArt::text },
        { "png", { u"image/png"_s }, false, AblageArt::bild },
        { "jpeg", { u"image/jpeg"_s }, false, AblageArt::bild },
        { "tiff", { u"image/tiff"_s }, false, AblageArt::bild },
        { "html only", { u"text/html"_s }, false, std::nullopt },
        { "empty", {}, false, std::nullopt },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Zwischenablage::art(f.formate, f.lokal), f.art) << f.fall;
}

// Only an upper-case IBAN with valid check digits and single blanks between groups counts, and
// only within the first hoechstens characters. hoechstens - 23 blanks plus " " and the
// 22-character IBAN end exactly at the bound, (hoechstens - 23) + 1 + 22 = hoechstens, while
// starting at hoechstens puts it outside.
TEST(Zwischenablage, BankDataTable)
{
    const struct
    {
        const char* fall;
        QString text;
        bool bankdaten;
    } faelle[] = {
        { "grouped", u"Bitte an DE89 3704 0044 0532 0130 00 überweisen"_s, true },
        { "compact", u"DE89370400440532013000"_s, true },
        { "lower case", u"de89 3704 0044 0532 0130 00"_s, false },
        { "wrong check digits", u"DE88 3704 0044 0532 0130 00"_s, false },
        { "two blanks", u"DE89  3704 0044 0532 0130 00"_s, false },
        { "ending at the bound", QString(Zwischenablage::hoechstens - 23, u' ') + u" DE89370400440532013000"_s, true },
        { "after the first 20000 characters", QString(Zwischenablage::hoechstens, u' ') + u"DE89370400440532013000"_s,
            false },
        { "empty", QString(), false },
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Zwischenablage::enthaeltBankdaten(f.text), f.bankdaten) << f.fall;
}

// beschreibung gives the menu title per kind; the text kind switches to the bank-data wording when
// its flag is set.
TEST(Zwischenablage, TitleTable)
{
    EXPECT_EQ(Zwischenablage::beschreibung(AblageArt::datei, false), u"Datei in der Zwischenablage einfügen"_s);
    EXPECT_EQ(Zwischenablage::beschreibung(AblageArt::pdf, false), u"PDF aus der Zwischenablage einfügen"_s);
    EXPECT_EQ(Zwischenablage::beschreibung(AblageArt::text, false), u"Text aus der Zwischenablage einfügen"_s);
    EXPECT_EQ(Zwischenablage::beschreibung(AblageArt::text, true), u"Bankdaten in der Zwischenablage einfügen"_s);
    EXPECT_EQ(Zwischenablage::beschreibung(AblageArt::bild, false), u"Bild aus der Zwischenablage einfügen"_s);
}

TEST(Zwischenablage, PreviewAndReading)
{
    QTemporaryDir ordner;
    const QString iban = u"Zahlbar an DE89 3704 0044 0532 0130 00"_s;
    // Builds a QMimeData through the given filler and hands it out in a unique_ptr, so each case
    // owns its data and frees it without touching the clipboard.
    const auto mime = [](auto fuellen) {
        auto* daten = new QMimeData;
        fuellen(*daten);
        return std::unique_ptr<QMimeData>(daten);
    };

    const auto datei = mime([](QMimeData& d) { d.setUrls({ QUrl::fromLocalFile(u"/tmp/rechnung.pdf"_s) }); });
    EXPECT_EQ(Zwischenablage::vorschau(datei.get()),
        (Zwischenablage::Vorschau { AblageArt::datei, u"Datei in der Zwischenablage einfügen"_s, false }));
    // For a local file, lies returns the file's own path; the file need not exist, and no content
    // is read.
    EXPECT_EQ(Zwischenablage::lies(datei.get(), ordner.path()),
        (Zwischenablage::Fund { Zwischenablage::Fund::Art::datei, u"/tmp/rechnung.pdf"_s, {} }));

    const auto text = mime([&](QMimeData& d) { d.setText(iban); });
    EXPECT_EQ(Zwischenablage::vorschau(text.get()),
        (Zwischenablage::Vorschau { AblageArt::text, u"Bankdaten in der Zwischenablage einfügen"_s, true }));
    EXPECT_EQ(Zwischenablage::lies(text.get(), ordner.path())->text, iban);
    // Pasted text is bounded like an invoice file's text.
    const auto riesig = mime([&](QMimeData& d) { d.setText(iban + QString(3 * 1024 * 1024, u'x')); });
    const auto gekuerzt = Zwischenablage::lies(riesig.get(), ordner.path());
    ASSERT_TRUE(gekuerzt);
    EXPECT_EQ(gekuerzt->text.size(), Zwischenablage::hoechstensText);
    EXPECT_TRUE(gekuerzt->text.startsWith(iban));

    // Whitespace-only text still previews as text, but lies finds nothing in it to return.
    const auto leer = mime([](QMimeData& d) { d.setText(u" \n\t "_s); });
    EXPECT_EQ(Zwischenablage::vorschau(leer.get())->beschreibung, u"Text aus der Zwischenablage einfügen"_s);
    EXPECT_FALSE(Zwischenablage::lies(leer.get(), ordner.path()));

    const auto link = mime([](QMimeData& d) { d.setUrls({ QUrl(u"https://example.org/r.pdf"_s) }); });
    EXPECT_FALSE(Zwischenablage::vorschau(link.get()));
    EXPECT_FALSE(Zwischenablage::lies(link.get(), ordner.path()));
    // A null QMimeData gives no preview, and an empty one gives nothing to read.
    EXPECT_FALSE(Zwischenablage::vorschau(nullptr));
    EXPECT_FALSE(Zwischenablage::lies(mime([](QMimeData&) {}).get(), ordner.path()));

    // PDF data: a new private file on every call.
    const auto pdf = mime([](QMimeData& d) {
        d.setData(u"application/pdf"_s, "%PDF-1.4 data");
        d.setText(u"text"_s);
    });
    EXPECT_EQ(Zwischenablage::vorschau(pdf.get())->art, AblageArt::pdf);
    // Reading the same PDF data twice must give two distinct files, named with "Zwischenablage-",
    // an upper-case UUID and ".pdf", holding the bytes as given and readable by the owner alone
    // (mode 0600).
    const auto erste = Zwischenablage::lies(pdf.get(), ordner.path());
    const auto zweite = Zwischenablage::lies(pdf.get(), ordner.path());
    ASSERT_TRUE(erste && zweite);
    EXPECT_EQ(erste->art, Zwischenablage::Fund::Art::abgelegt);
    EXPECT_NE(erste->pfad, zweite->pfad);
    const QString name = QFileInfo(erste->pfad).fileName();
    EXPECT_TRUE(QRegularExpression(u"^Zwischenablage-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.pdf$"_s)
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ(dateiLesen(erste->pfad), QByteArray("%PDF-1.4 data"));
    EXPECT_EQ(modus(erste->pfad), 0600);

    // An image (here JPEG data) becomes a PNG file.
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(Qt::red);
    const auto bildDaten = mime([&](QMimeData& d) { d.setImageData(bild); });
    EXPECT_EQ(Zwischenablage::vorschau(bildDaten.get())->art, AblageArt::bild);
    const auto png = Zwischenablage::lies(bildDaten.get(), ordner.path());
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->pfad.endsWith(u".png"_s));
    EXPECT_TRUE(dateiLesen(png->pfad).startsWith("\x89PNG"));

    // A folder that cannot be written: nothing.
    EXPECT_FALSE(Zwischenablage::lies(pdf.get(), ordner.filePath(u"fehlt/nicht-da"_s)));
}

// ablageordner must be an existing folder of mode 0700 inside the user's runtime location. stand
// must rise after the clipboard is set. vorschau() and lies() without arguments read the
// application clipboard, and a cleared clipboard gives nothing to read.
TEST(Zwischenablage, PrivateFolderAndChangeCount)
{
    const QString ordner = Zwischenablage::ablageordner();
    EXPECT_TRUE(QFileInfo(ordner).isDir());
    EXPECT_EQ(modus(ordner), 0700);
    // The user's runtime folder (private to the user), not the shared temporary folder.
    EXPECT_TRUE(ordner.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/'))
        << ordner.toStdString();

    const int vorher = Zwischenablage::stand();
    QGuiApplication::clipboard()->setText(u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_GT(Zwischenablage::stand(), vorher);
    EXPECT_EQ(Zwischenablage::vorschau()->bankdaten, true);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Zwischenablage::lies());
}
