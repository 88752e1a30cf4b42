/*
 * Checks the export format descriptors and the export sheet model against a small struct that
 * plays the main window. EmHaupt keeps the two values the window holds, the chosen account ids and
 * the format. It builds each ExportModell from them, with callbacks that write changes back and
 * count export and close calls. Because the next zeige reads what the previous model wrote, the
 * tests can check what survives from one showing to the next. The tree from emBaum has account a
 * at the root and account b in group g.
 */
#include "ui/exchange/ExportModell.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using Art = Exportformat::Art;

// Builds an account with `gebucht` booked postings followed by `vorgemerkt` pending ones, one day
// apart from March 1; emKonto("a", 2, 1) gives a0 and a1 booked and a2 pending.
BankAccount emKonto(const QString& id, int gebucht, int vorgemerkt)
{
    BankAccount k = BankAccount::neu(u"12030000"_s, id, u"Konto "_s + id);
    // Sets the id explicitly so preselections and chosen sets can name the accounts by the short
    // strings a and b.
    k.id = id;
    for (int i = 0; i < gebucht + vorgemerkt; ++i) {
        Posting p;
        p.bookingDate = QDateTime(QDate(2026, 3, 1 + i), QTime(12, 0));
        p.amount = d("1");
        p.isPending = i >= gebucht;
        // Account id plus index keeps posting ids distinct across the whole tree, a0..a2 and
        // b0..b3.
        p.id = QString(id + QString::number(i));
        k.postings.append(p);
    }
    return k;
}

// Root account a has 3 postings, one of them pending, and b in group g has 4, so all accounts
// together count 7.
AccountGroup emBaum()
{
    AccountGroup wurzel;
    wurzel.accounts = { emKonto(u"a"_s, 2, 1) };
    AccountGroup unter;
    unter.id = u"g"_s;
    unter.accounts = { emKonto(u"b"_s, 4, 0) };
    wurzel.groups = { unter };
    return wurzel;
}

// The main window's two values, written through the bindings.
struct EmHaupt
{
    QSet<QString> gewaehlt;
    Exportformat format;
    int exportiert = 0;
    int geschlossen = 0;

    // erscheint is called before the model is returned, so the preselection is already written to
    // gewaehlt when the test reads it; the callbacks capture this, so the EmHaupt must outlive the
    // model.
    std::unique_ptr<ExportModell> zeige(const std::optional<QString>& vorauswahl, AccountGroup wurzel = emBaum())
    {
        auto m = std::make_unique<ExportModell>(ExportModell::Eingaben { std::move(wurzel), vorauswahl, gewaehlt,
            format, [this](const QSet<QString>& g) { gewaehlt = g; }, [this](const Exportformat& f) { format = f; },
            [this] { ++exportiert; }, [this] { ++geschlossen; } });
        m->erscheint();
        return m;
    }
};

} // namespace

// For every format variant, checks its kind text, id, menu title, file extension, explanation and
// note, and that artAusText maps the kind text back.
TEST(Exportformat, PropertiesOfEachFormat)
{
    struct Fall
    {
        Exportformat format;
        QString art, id, titel, endung;
        QString erklaerungAnfang;
    };
    // Variants set one option each on top of mitArt's defaults, so the ids show which options
    // reach the id and which do not.
    Exportformat camt8 = Exportformat::mitArt(Art::camt);
    camt8.camt = Camt053Export::Fassung::acht;
    Exportformat ofx2 = Exportformat::mitArt(Art::ofx);
    ofx2.ofx = OFXExport::Fassung::zwei;
    Exportformat mt = Exportformat::mitArt(Art::mt940);
    mt.mt940.zwischensalden = false;
    const QList<Fall> faelle {
        { Exportformat::mitArt(Art::camt), u"camt"_s, u"camt.053.001.02"_s, u"SEPA camt.053 (.xml)"_s, u"xml"_s,
            u"Der elektronische Kontoauszug nach ISO 20022, Fassung 2"_s },
        { camt8, u"camt"_s, u"camt.053.001.08"_s, u"SEPA camt.053 (.xml)"_s, u"xml"_s,
            u"Dieselben Daten in der neueren Fassung 8."_s },
        { mt, u"mt940"_s, u"mt940"_s, u"MT940-Datei (.sta)"_s, u"sta"_s, u"Das ältere SWIFT-Format"_s },
        { Exportformat::mitArt(Art::ofx), u"ofx"_s, u"ofx1.6"_s, u"OFX-Datei (.ofx)"_s, u"ofx"_s,
            u"Open Financial Exchange in der verbreiteten Fassung 1"_s },
        { ofx2, u"ofx"_s, u"ofx2.1.1"_s, u"OFX-Datei (.ofx)"_s, u"ofx"_s, u"Dieselben Daten als richtiges XML."_s },
        { Exportformat {}, u"csv"_s, u"csv"_s, u"MoneyMoney CSV (.csv)"_s, u"csv"_s, u"Eine Zeile je Umsatz"_s },
        { Exportformat::mitArt(Art::xlsx), u"xlsx"_s, u"xlsx"_s, u"Excel-Tabelle (.xlsx)"_s, u"xlsx"_s,
            u"Eine Tabelle mit Datums- und Zahlenspalten"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.id.toStdString());
        EXPECT_EQ(f.format.artText(), f.art);
        EXPECT_EQ(f.format.id(), f.id);
        EXPECT_EQ(f.format.titel(), f.titel);
        EXPECT_EQ(f.format.endung(), f.endung);
        EXPECT_TRUE(f.format.erklaerung().startsWith(f.erklaerungAnfang)) << f.format.erklaerung().toStdString();
        EXPECT_EQ(Exportformat::artAusText(f.art), f.format.art);
        // Only csv and xlsx notes open with the categories sentence; every other kind opens with
        // the one-statement-per-account sentence.
        const bool kategorien = f.format.art == Art::csv || f.format.art == Art::xlsx;
        EXPECT_EQ(f.format.hinweis().startsWith(u"Kategorien werden mit ausgegeben."_s), kategorien);
        EXPECT_EQ(f.format.hinweis().startsWith(u"Je Konto ein Auszug"_s), !kategorien);
    }
    // Different options are different formats, also where the id does not show them.
    EXPECT_NE(mt, Exportformat::mitArt(Art::mt940));
    EXPECT_EQ(mt.id(), Exportformat::mitArt(Art::mt940).id());
    // Menu order by title: csv first, then camt, mt940, ofx and xlsx.
    QStringList menue;
    for (Art a : Exportformat::menue())
        menue.append(Exportformat::titel(a));
    EXPECT_EQ(menue,
        (QStringList { u"MoneyMoney CSV (.csv)"_s, u"SEPA camt.053 (.xml)"_s, u"MT940-Datei (.sta)"_s,
            u"OFX-Datei (.ofx)"_s, u"Excel-Tabelle (.xlsx)"_s }));
}

// Checks that choosing a kind writes a fresh default format back, and that each option setter
// writes through at once.
TEST(ExportModell, MenuDefaultsAndOptions)
{
    EmHaupt h;
    auto m = h.zeige(std::nullopt);
    // Nothing stored yet, so the written-back format is the default one, which is csv.
    EXPECT_EQ(h.format, Exportformat {});
    m->waehleArt(Art::mt940);
    EXPECT_TRUE(h.format.mt940.blzStattIBAN);
    EXPECT_TRUE(h.format.mt940.zwischensalden);
    const QString mtErklaerung = m->format().erklaerung();
    m->setzeBlzStattIBAN(false);
    m->setzeZwischensalden(false);
    EXPECT_FALSE(h.format.mt940.blzStattIBAN);
    EXPECT_FALSE(h.format.mt940.zwischensalden);
    // The mt940 switches leave the explanation text as it was.
    EXPECT_EQ(m->format().erklaerung(), mtErklaerung);
    m->setzeBlzStattIBAN(true);
    EXPECT_TRUE(h.format.mt940.blzStattIBAN);
    EXPECT_FALSE(h.format.mt940.zwischensalden);
    // Away and back: both switches on again.
    m->waehleArt(Art::csv);
    // Switching away drops the options; coming back gives mitArt's defaults again, with both
    // switches on.
    m->waehleArt(Art::mt940);
    EXPECT_EQ(h.format, Exportformat::mitArt(Art::mt940));

    m->waehleArt(Art::camt);
    EXPECT_EQ(m->camtFassung(), Camt053Export::Fassung::zwei);
    const QString zwei = m->format().erklaerung();
    m->setzeCamtFassung(Camt053Export::Fassung::acht);
    EXPECT_EQ(h.format.camt, Camt053Export::Fassung::acht);
    EXPECT_NE(m->format().erklaerung(), zwei);
    m->waehleArt(Art::ofx);
    EXPECT_EQ(m->ofxFassung(), OFXExport::Fassung::eins);
    m->setzeOfxFassung(OFXExport::Fassung::zwei);
    EXPECT_EQ(h.format.ofx, OFXExport::Fassung::zwei);
    // The camt version set to eight earlier is not remembered: camt comes back as version two and
    // ofx as version one.
    m->waehleArt(Art::camt);
    EXPECT_EQ(m->camtFassung(), Camt053Export::Fassung::zwei);
    m->waehleArt(Art::ofx);
    EXPECT_EQ(m->ofxFassung(), OFXExport::Fassung::eins);
}

// Checks the initial choice from the sidebar, the posting count, how choice and format carry over
// to the next showing, and the empty cases.
TEST(ExportModell, PreselectionAndCount)
{
    // A group or category in the sidebar: every account; the count includes pending postings.
    {
        EmHaupt h;
        auto m = h.zeige(std::nullopt);
        EXPECT_EQ(h.gewaehlt, (QSet<QString> { u"a"_s, u"b"_s }));
        // 3 postings of a, including the pending one, plus 4 of b.
        EXPECT_EQ(m->anzahl(), 7);
        EXPECT_EQ(h.format, Exportformat {});
    }
    // An account in the sidebar: exactly that one; a second showing keeps the choice and format.
    {
        EmHaupt h;
        auto m = h.zeige(u"b"_s);
        EXPECT_EQ(h.gewaehlt, QSet<QString> { u"b"_s });
        EXPECT_EQ(m->anzahl(), 4);
        m->waehleArt(Art::xlsx);
        m->setzeGewaehlt({ u"a"_s });
        m->exportieren();
        EXPECT_EQ(h.exportiert, 1);
        m.reset();
        auto zweites = h.zeige(u"b"_s);
        EXPECT_EQ(h.gewaehlt, QSet<QString> { u"a"_s });
        EXPECT_EQ(h.format, Exportformat::mitArt(Art::xlsx));
        // The stored choice {a} wins over the preselection b, so the count is a's 3 postings.
        EXPECT_EQ(zweites->anzahl(), 3);
        // Emptied: 0, "Sichern …" off and nothing exported.
        zweites->setzeGewaehlt({});
        EXPECT_EQ(zweites->anzahl(), 0);
        EXPECT_FALSE(zweites->sichernAktiv());
        zweites->exportieren();
        EXPECT_EQ(h.exportiert, 1);
        zweites->abbrechen();
        EXPECT_EQ(h.geschlossen, 1);
        // Left empty: filled again on the next showing.
        zweites.reset();
        h.zeige(u"a"_s);
        EXPECT_EQ(h.gewaehlt, QSet<QString> { u"a"_s });
    }
    // Ids of accounts that are gone count nothing but still allow saving.
    {
        EmHaupt h;
        // A stored id that matches no account counts 0 postings, yet the non-empty choice still
        // enables saving.
        h.gewaehlt = { u"weg"_s };
        auto m = h.zeige(u"a"_s);
        EXPECT_EQ(m->anzahl(), 0);
        EXPECT_TRUE(m->sichernAktiv());
    }
    // An empty tree: nothing to choose.
    {
        EmHaupt h;
        // With no accounts there is nothing to preselect, so the choice stays empty and saving
        // stays off.
        auto m = h.zeige(std::nullopt, AccountGroup {});
        EXPECT_TRUE(h.gewaehlt.isEmpty());
        EXPECT_FALSE(m->sichernAktiv());
    }
}
