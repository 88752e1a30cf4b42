/*
 * Tests the bank-statement PDF browser. It covers the list model's order and titles, and the
 * view's empty state, selection, double-click and context menu through FalscherArbeitsplatz, which
 * records what is opened or revealed. It also covers how a card is painted, the thumbnail cache
 * that renders PDFs in the background under a byte bound, and the per-account settings sheet.
 * KaAblage writes five real PDFs into each account's folder, taken from
 * Kontoauszugsablage::ordner, under a temporary base. It sets their modification times so the
 * expected order is fixed.
 */
#include "platform/Dateien.h"
#include "store/Kontoauszugsablage.h"
#include "support/FalscherArbeitsplatz.h"
#include "ui/common/Leerzustand.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsEinstellungen.h"
#include "ui/exchange/KontoauszugsVorschau.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

BankAccount kaKonto(const QString& name, bool offline = false)
{
    BankAccount k = BankAccount::neu(u"12030000"_s, name, name);
    // offline is set only when asked, so every other account keeps BankAccount::neu's value.
    if (offline)
        k.offline = true;
    return k;
}

// A PDF of one page with a line of text, written by Qt's own writer.
void kaSchreibePdf(const QString& pfad, QSizeF punkte = { 595, 842 })
{
    // A resolution of 72 makes one device unit one point, so the fill and text below are placed in
    // points; the page is written when painter and writer end at the end of the function.
    QPdfWriter pdf(pfad);
    pdf.setPageSize(QPageSize(punkte, QPageSize::Point));
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.fillRect(QRectF(0, 0, punkte.width() / 2, punkte.height() / 4), Qt::darkBlue);
    p.drawText(QPointF(40, 60), QFileInfo(pfad).baseName());
}

// A statement of `konto` filed under `basis`, modified at `zeit`.
QString kaLege(const QString& basis, const BankAccount& konto, const QString& name, const QDateTime& zeit)
{
    const QString ordner = Kontoauszugsablage::ordner(konto, basis);
    QDir().mkpath(ordner);
    const QString pfad = QDir(ordner).filePath(name);
    kaSchreibePdf(pfad);
    // The file is opened again after writing because setFileTime needs an open file; ReadWrite
    // keeps the content written above.
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
    return pfad;
}

QDateTime kaUm(int stunde)
{
    // Same day in local time, only the hour differs, so the hour alone decides which file is
    // newer.
    return QDateTime(QDate(2026, 11, 20), QTime(stunde, 0), Qt::LocalTime);
}

struct KaAblage
{
    QTemporaryDir tmp;
    QList<BankAccount> konten { kaKonto(u"Giro"_s), kaKonto(u"Sparbuch"_s), kaKonto(u"Karte"_s), kaKonto(u"Leer"_s) };
    // Newest first; the three files at 12 o'clock are expected as a3, a2, b1, and a2 with its
    // upper-case .PDF is listed as well. Leer has no files.
    QStringList pfade; // a3, a2, b1, c1, a1: the expected order

    KaAblage()
    {
        const QString a1 = kaLege(tmp.path(), konten[0], u"a1.pdf"_s, kaUm(10));
        const QString a2 = kaLege(tmp.path(), konten[0], u"a2.PDF"_s, kaUm(12));
        const QString a3 = kaLege(tmp.path(), konten[0], u"a3.pdf"_s, kaUm(12));
        const QString b1 = kaLege(tmp.path(), konten[1], u"b1.pdf"_s, kaUm(12));
        const QString c1 = kaLege(tmp.path(), konten[2], u"c1.pdf"_s, kaUm(11));
        pfade = { a3, a2, b1, c1, a1 };
    }
};

// Reduces entries to file ids; the tests compare them with full paths, so an entry's file id is
// its path.
QStringList kaPfade(const QList<Kontoauszugseintrag>& liste)
{
    QStringList p;
    for (const Kontoauszugseintrag& e : liste)
        p.append(e.datei.id());
    return p;
}

} // namespace

TEST(Kontoauszuege, OrderTitlesAndEmptyStates)
{
    KaAblage a;
    EXPECT_EQ(kaPfade(KontoauszugsListe::eintraege(a.konten, std::nullopt, a.tmp.path())), a.pfade);
    // Filtering to Sparbuch leaves only b1, and the title becomes that account's name.
    EXPECT_EQ(kaPfade(KontoauszugsListe::eintraege(a.konten, a.konten[1].id, a.tmp.path())), QStringList { a.pfade[2] });
    EXPECT_EQ(KontoauszugsListe::titel(a.konten, std::nullopt), u"Kontoauszüge"_s);
    EXPECT_EQ(KontoauszugsListe::titel(a.konten, a.konten[1].id), u"Sparbuch"_s);
    // An id that matches no account falls back to the general title.
    EXPECT_EQ(KontoauszugsListe::titel(a.konten, u"gibt-es-nicht"_s), u"Kontoauszüge"_s);

    FalscherArbeitsplatz platz;
    Vorschauspeicher vorschau;
    int einstellungen = 0;
    // The view gets the base folder, the settings callback, the workplace and the thumbnail cache.
    KontoauszuegeView v({ a.tmp.path(), [&] { ++einstellungen; }, &platz, &vorschau });
    v.resize(800, 600);
    const struct
    {
        const char* name;
        std::optional<QString> nurKonto;
        QString titel;
        int anzahl;
    } faelle[] = {
        { "alle", std::nullopt, u"Kontoauszüge"_s, 5 },
        { "eines", a.konten[2].id, u"Karte"_s, 1 },
        { "ohne Dateien", a.konten[3].id, u"Leer"_s, 0 },
        { "unbekannt", u"gibt-es-nicht"_s, u"Kontoauszüge"_s, 0 },
    };
    // The unknown id shows the general title yet zero rows, so an unknown filter does not list
    // every account.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        v.setze(a.konten, f.nurKonto);
        EXPECT_EQ(v.titel()->text(), f.titel);
        EXPECT_EQ(v.liste().rowCount(), f.anzahl);
        EXPECT_EQ(v.zeigtLeer(), f.anzahl == 0);
    }
    EXPECT_EQ(v.leer()->titelLabel()->text(), u"Keine Kontoauszüge"_s);
    EXPECT_TRUE(v.leer()->beschreibungLabel()->text().startsWith(u"Pennyquill holt die PDF-Kontoauszüge nur"_s));
    // Both the empty state's button and the toolbar button call the settings callback, which makes
    // the count 2.
    v.findChild<QPushButton*>(u"leerEinstellungen"_s)->click();
    auto* werkzeug = v.findChild<QToolButton*>(u"auszugseinstellungen"_s);
    EXPECT_EQ(werkzeug->toolTip(), u"Je Konto festlegen, ob Kontoauszüge geholt werden"_s);
    werkzeug->click();
    EXPECT_EQ(einstellungen, 2);
    vorschau.warte();
}

// Checks a card's account name and tooltip, selection by click kept over a new listing,
// double-click opening, and the context menu.
TEST(Kontoauszuege, CardsSelectOpenAndReveal)
{
    KaAblage a;
    FalscherArbeitsplatz platz;
    Vorschauspeicher vorschau;
    KontoauszuegeView v({ a.tmp.path(), {}, &platz, &vorschau });
    v.resize(800, 600);
    v.setze(a.konten, std::nullopt);
    v.show();
    const QModelIndex dritte = v.liste().index(2);
    EXPECT_EQ(dritte.data(KontoauszugsListe::kontonameRolle).toString(), u"Sparbuch"_s);
    // The tooltip has three lines: base name, size in SI units with one decimal, and the
    // double-click hint.
    const QStringList tip = dritte.data(Qt::ToolTipRole).toString().split(u'\n');
    ASSERT_EQ(tip.size(), 3);
    EXPECT_EQ(tip[0], u"b1"_s);
    EXPECT_EQ(tip[1], QLocale().formattedDataSize(QFileInfo(a.pfade[2]).size(), 1, QLocale::DataSizeSIFormat));
    EXPECT_EQ(tip[2], u"Doppelklick öffnet den Auszug"_s);

    // Clicking the centre of the third card selects b1 and auswahl returns its path.
    QTest::mouseClick(v.raster()->viewport(), Qt::LeftButton, {}, v.raster()->visualRect(dritte).center());
    EXPECT_EQ(v.auswahl(), a.pfade[2]);
    EXPECT_TRUE(v.raster()->selectionModel()->isSelected(dritte));
    // The choice stays over a new listing.
    v.setze(a.konten, std::nullopt);
    EXPECT_TRUE(v.raster()->selectionModel()->isSelected(v.liste().index(2)));

    Q_EMIT v.raster()->doubleClicked(v.liste().index(0));
    EXPECT_EQ(platz.geoeffnet, QStringList { a.pfade[0] });
    // Menu for a1, the oldest file, with two actions; triggering them opens a1 and reveals it in
    // the file manager.
    std::unique_ptr<QMenu> menue(v.kontextmenue(a.pfade[4], &v));
    ASSERT_EQ(menue->actions().size(), 2);
    EXPECT_EQ(menue->actions()[0]->text(), u"Öffnen"_s);
    EXPECT_EQ(menue->actions()[1]->text(), u"Im Dateimanager anzeigen"_s);
    menue->actions()[0]->trigger();
    menue->actions()[1]->trigger();
    EXPECT_EQ(platz.geoeffnet, (QStringList { a.pfade[0], a.pfade[4] }));
    EXPECT_EQ(platz.gezeigt, QStringList { a.pfade[4] });
    vorschau.warte();
}

// Paints one card selected and unselected, with Highlight set to green and Mid set to red, to tell
// the two borders apart.
TEST(Kontoauszuege, TheChosenCardHasTheThickAccentBorder)
{
    KaAblage a;
    Vorschauspeicher vorschau;
    KontoauszugsListe liste(vorschau);
    liste.liste(a.konten, std::nullopt, a.tmp.path());
    KontoauszugsKarte karte(vorschau);
    const auto male = [&](bool gewaehlt) {
        QImage bild(150, 240, QImage::Format_ARGB32);
        bild.fill(Qt::white);
        QPainter p(&bild);
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, 150, 240);
        o.palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
        o.palette.setColor(QPalette::Mid, QColor(200, 0, 0));
        o.state = gewaehlt ? QStyle::State_Selected : QStyle::State_None;
        karte.paint(&p, o, liste.index(0));
        return bild;
    };
    // The picture box spans x 20..129; 2 pixels in from its left edge at mid height.
    const QImage an = male(true);
    const QImage aus = male(false);
    // Selected, the Highlight border reaches at least 2 pixels into the picture box; unselected,
    // that pixel is not Mid, while the box's edge at x 20 is reddish.
    EXPECT_EQ(an.pixelColor(22, 60), QColor(0, 200, 0));
    EXPECT_NE(aus.pixelColor(22, 60), QColor(200, 0, 0));
    EXPECT_EQ(aus.pixelColor(20, 60).red() > 100, true);
    vorschau.warte();
}

// Checks that thumbnails are made in the background, that repeated requests join, the size they
// render at, and that files which cannot be read are reported and asked again.
TEST(Kontoauszuege, ThumbnailsRenderOffTheGuiThread)
{
    QTemporaryDir tmp;
    const QString gut = tmp.filePath(u"gut.pdf"_s);
    kaSchreibePdf(gut);
    const QString riesig = tmp.filePath(u"riesig.pdf"_s);
    kaSchreibePdf(riesig, { 14'400, 14'400 });
    const QString kaputt = tmp.filePath(u"kaputt.pdf"_s);
    // A PDF header followed by 3000 junk bytes makes a broken file; the empty file, the folder
    // named .pdf and the missing file fail too.
    Dateien::schreibeAtomar(kaputt, QByteArray(QByteArray("%PDF-1.4\n") + QByteArray(3000, 'x')));
    const QString leer = tmp.filePath(u"leer.pdf"_s);
    Dateien::schreibeAtomar(leer, QByteArray());
    const QString ordner = tmp.filePath(u"ordner.pdf"_s);
    QDir().mkpath(ordner);

    Vorschauspeicher vorschau;
    QSignalSpy fertig(&vorschau, &Vorschauspeicher::fertig);
    QSignalSpy fehlt(&vorschau, &Vorschauspeicher::fehlt);
    vorschau.fordereAn(gut);
    // Asked, not made: the work is elsewhere, and a second request joins the first.
    EXPECT_TRUE(vorschau.inArbeit(gut));
    EXPECT_FALSE(vorschau.bild(gut));
    vorschau.fordereAn(gut);
    ASSERT_TRUE(fertig.wait(20'000));
    EXPECT_EQ(fertig.size(), 1);
    const std::optional<QImage> b = vorschau.bild(gut);
    ASSERT_TRUE(b);
    const qreal s = Vorschauspeicher::skala();
    // A4 is 595 × 842 points; fitted into 220 × 300 its height gives 300/842, so the width is
    // about 212. The pixel size is that times skala.
    EXPECT_EQ(b->deviceIndependentSize().toSize(), QSize(212, 300)); // A4 within 220 × 300
    EXPECT_EQ(b->size(), (QSizeF(212, 300) * s).toSize());

    // A page of 14,400 points square renders at card size.
    const QImage gross = Vorschauspeicher::rendere(riesig, 2);
    EXPECT_EQ(gross.size(), QSize(440, 440));

    for (const QString& pfad : { kaputt, leer, ordner, tmp.filePath(u"fehlt.pdf"_s) }) {
        SCOPED_TRACE(pfad.toStdString());
        fehlt.clear();
        vorschau.fordereAn(pfad);
        // Failures are not kept: neither an image nor work in progress remains, and the next
        // request starts the work anew.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fehlt.size() == 1; }, 20'000));
        EXPECT_FALSE(vorschau.bild(pfad));
        EXPECT_FALSE(vorschau.inArbeit(pfad));
        // Asked again next time.
        vorschau.fordereAn(pfad);
        EXPECT_TRUE(vorschau.inArbeit(pfad));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fehlt.size() == 2; }, 20'000));
    }
}

// Checks that the cache drops the oldest thumbnails once it would pass its byte bound, and makes
// an evicted one again when asked.
TEST(Kontoauszuege, PastTheCacheBoundTheOldestThumbnailsGo)
{
    QTemporaryDir tmp;
    QStringList pfade;
    for (int i = 0; i < 5; ++i) {
        pfade.append(tmp.filePath(u"a%1.pdf"_s.arg(i)));
        kaSchreibePdf(pfade.last());
    }
    // The bound holds three thumbnails of the current scale, so after five renders the first two
    // must be gone and the last kept.
    const qsizetype einBild = Vorschauspeicher::rendere(pfade[0], Vorschauspeicher::skala()).sizeInBytes();
    ASSERT_GT(einBild, 0);
    Vorschauspeicher vorschau(einBild * 3);
    QSignalSpy fertig(&vorschau, &Vorschauspeicher::fertig);
    for (const QString& p : pfade) {
        vorschau.fordereAn(p);
        ASSERT_TRUE(fertig.wait(20'000));
    }
    EXPECT_LE(vorschau.belegt(), vorschau.grenze());
    EXPECT_FALSE(vorschau.enthaelt(pfade[0]));
    EXPECT_FALSE(vorschau.enthaelt(pfade[1]));
    EXPECT_TRUE(vorschau.enthaelt(pfade[4]));
    // An evicted thumbnail is made again when asked.
    vorschau.fordereAn(pfade[0]);
    ASSERT_TRUE(fertig.wait(20'000));
    EXPECT_TRUE(vorschau.enthaelt(pfade[0]));
    // The default bound is 64 MiB.
    EXPECT_EQ(Vorschauspeicher::standardgrenze, 64 * 1024 * 1024);
}

// Checks each account's status text and switch state, that a click only reports the change, the
// Return and Escape keys, and the size of an empty sheet.
TEST(KontoauszugsEinstellungen, RowsStatusAndSwitches)
{
    BankAccount nie = kaKonto(u"Nie gesetzt"_s);
    BankAccount an = kaKonto(u"An"_s);
    an.holeKontoauszuege = true;
    BankAccount offline = kaKonto(u"Bargeld"_s, true);
    offline.holeKontoauszuege = true;
    BankAccount aufgeloest = kaKonto(u"Alt"_s);
    aufgeloest.aufgeloest = true;
    const struct
    {
        BankAccount konto;
        QString status;
        bool an;
        bool aktiv;
    } faelle[] = {
        { nie, u"Der Abruf von PDF-Kontoauszügen kann eingeschaltet werden."_s, false, true },
        { an, u"Wird beim Abruf mitgeholt."_s, true, true },
        { offline, u"Offline-Konto – es wird mit keiner Bank gesprochen."_s, true, false },
        { aufgeloest, u"Offline-Konto – es wird mit keiner Bank gesprochen."_s, false, false },
    };
    QList<BankAccount> konten;
    for (const auto& f : faelle)
        konten.append(f.konto);
    QList<std::pair<QString, bool>> gesetzt;
    int geschlossen = 0;
    KontoauszugsEinstellungen blatt(
        konten, [&](const QString& id, bool wert) { gesetzt.append({ id, wert }); }, [&] { ++geschlossen; });
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto.displayName.toStdString());
        EXPECT_EQ(KontoauszugsEinstellungen::status(f.konto), f.status);
        // Each switch is found by the object name "schalter:" plus the account id.
        auto* schalter = blatt.findChild<QCheckBox*>(u"schalter:"_s + f.konto.id);
        ASSERT_NE(schalter, nullptr);
        EXPECT_EQ(schalter->isChecked(), f.an);
        EXPECT_EQ(schalter->isEnabled(), f.aktiv);
    }
    auto* schalter = blatt.findChild<QCheckBox*>(u"schalter:"_s + nie.id);
    // A click reports the new value but leaves the box as stored until setzeKonten brings the
    // changed account; the next click then reports false.
    schalter->click();
    // The switch shows the stored value until the changed account comes in.
    EXPECT_FALSE(schalter->isChecked());
    konten[0].holeKontoauszuege = true;
    blatt.setzeKonten(konten);
    EXPECT_TRUE(schalter->isChecked());
    schalter->click();
    EXPECT_EQ(gesetzt, (QList<std::pair<QString, bool>> { { nie.id, true }, { nie.id, false } }));

    blatt.show();
    // Return and Escape both call the close callback, once each.
    QTest::keyClick(&blatt, Qt::Key_Return);
    EXPECT_EQ(geschlossen, 1);
    QTest::keyClick(&blatt, Qt::Key_Escape);
    EXPECT_EQ(geschlossen, 2);

    // With no accounts the list area is still at least 220 high and the sheet is 520 wide.
    KontoauszugsEinstellungen ohne({}, {}, {});
    ohne.show();
    EXPECT_GE(ohne.findChild<QScrollArea*>(u"liste"_s)->height(), 220);
    EXPECT_EQ(ohne.width(), 520);
}
