/*
 * Checks the TAN prompt widget on its own, without a host: the texts, fields and buttons each
 * request kind yields, and how buttons, Return and Escape turn into the answer and cancel
 * callbacks. It also covers the picture a request may carry, which must be scaled and drawn from
 * its own colours, and bytes that are no picture. Prompt builds one view from a TanRequest,
 * records each answer in antworten, counts abbrueche and shows the view before any check runs.
 * alsPng makes picture input, while gezeigtesBild and farben reduce what is painted to pixels and
 * colour sets, so the scaled output can be compared with the source.
 */
#include "ui/bank/TanPromptView.h"

#include "support/TestSupport.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"

#include <QBuffer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;
using TanPromptViewArt = TanPromptModell::Art;

namespace {

// A prompt on screen with its two callbacks recorded.
struct Prompt
{
    // The request is moved into the view. Both callbacks capture this, and antworten and abbrueche
    // are declared before view, so they exist when the view is built.
    explicit Prompt(TanRequest request)
        : view(
            std::move(request), [this](const QString& text) { antworten.append(text); }, [this] { ++abbrueche; })
    {
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // One entry per answer; the approval answers with an empty string, and the name check's
    // confirm answers "ja".
    QStringList antworten;
    int abbrueche = 0;
    TanPromptView view;
};

// Encodes the picture into memory, as requests take it as bytes.
QByteArray alsPng(const QImage& bild)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return daten;
}

// Converting to RGB32 first lets grey, palette and colour images yield comparable values; forcing
// alpha opaque ignores differences in alpha alone.
QSet<QRgb> farben(const QImage& bild)
{
    QSet<QRgb> menge;
    const QImage rgb = bild.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            menge.insert(rgb.pixel(x, y) | 0xff000000u);
    return menge;
}

// What the prompt shows of its picture, pixel for pixel.
QImage gezeigtesBild(const TanPromptView& view)
{
    // Null when the prompt shows no picture.
    Herausforderungsbild* bild = view.bild();
    if (!bild)
        return {};
    // Grabs only the picture's own rectangle, so the margin around the scaled picture adds no
    // colours.
    return bild->grab(bild->bildRechteck()).toImage();
}

// Used as the name check's text and expected back unchanged.
const QString nochKeinName = u"Der von Ihnen eingetippte Name passt nicht zu diesem Konto."_s;

} // namespace

TEST(TanPromptView, TextsOfEachKind)
{
    const QString pinHinweis = u"Sie wird nur für diesen Abruf benutzt und nicht gespeichert. Dauerhaft hinterlegen "
                               u"lässt sie sich im Einrichtungsassistenten mit „PIN speichern“."_s;
    const QString wartenHinweis = u"Sobald du in der App deiner Bank bestätigt hast, läuft es von selbst weiter. "
                                  u"„Weiter“ schließt nur dieses Fenster – gewartet wird trotzdem."_s;
    struct Fall
    {
        TanRequest request;
        QString titel;
        QString text;
        // With none, the prompt has no note label at all, not an empty one.
        std::optional<QString> hinweis; // none: no note line
        std::optional<QString> feld; // the field's label, none: no field
        QString bestaetigen;
        // Kinds with a field start disabled until something is typed; kinds without one start
        // enabled.
        bool anfangsAktiv;
        // Only approveInApp shows a waiting row in this table.
        bool warten;
    };
    const Fall faelle[] = {
        { TanRequest::pinEingeben(u"Sparkasse Musterstadt"_s), u"Anmeldung bei der Bank"_s,
            u"Bitte gib die Onlinebanking-PIN für Sparkasse Musterstadt ein."_s, pinHinweis, u"Onlinebanking-PIN"_s,
            u"Weiter"_s, false, false },
        // The institute is inserted as it is, an empty one too.
        { TanRequest::pinEingeben(QString()), u"Anmeldung bei der Bank"_s,
            u"Bitte gib die Onlinebanking-PIN für  ein."_s, pinHinweis, u"Onlinebanking-PIN"_s, u"Weiter"_s, false,
            false },
        { TanRequest::enterTAN(u"Bitte TAN für Überweisung <b>an</b> Max eingeben"_s),
            u"Zwei-Faktor-Authentifizierung"_s, u"Bitte TAN für Überweisung <b>an</b> Max eingeben"_s, std::nullopt,
            u"TAN"_s, u"Freigeben"_s, false, false },
        { TanRequest::enterTAN(QString()), u"Zwei-Faktor-Authentifizierung"_s, u"Bitte gib die TAN ein."_s,
            std::nullopt, u"TAN"_s, u"Freigeben"_s, false, false },
        { TanRequest::approveInApp(u"Bitte in der App freigeben."_s), u"Zwei-Faktor-Authentifizierung"_s,
            u"Bitte in der App freigeben."_s, wartenHinweis, std::nullopt, u"Weiter"_s, true, true },
        { TanRequest::approveInApp(QString()), u"Zwei-Faktor-Authentifizierung"_s,
            u"Bitte bestätige die Daten in der App deiner Bank, um die Anmeldung zu erlauben."_s, wartenHinweis,
            std::nullopt, u"Weiter"_s, true, true },
        { TanRequest::empfaengerPruefen(u"Empfänger prüfen"_s, nochKeinName, u"Die Bank meldet: Name weicht ab."_s),
            u"Empfänger prüfen"_s, nochKeinName, u"Die Bank meldet: Name weicht ab."_s, std::nullopt,
            u"Trotzdem überweisen"_s, true, false },
        // Neither an absent nor an empty note shows a line; empty title and text stay empty.
        { TanRequest::empfaengerPruefen(u"Empfänger prüfen"_s, nochKeinName), u"Empfänger prüfen"_s, nochKeinName,
            std::nullopt, std::nullopt, u"Trotzdem überweisen"_s, true, false },
        { TanRequest::empfaengerPruefen(QString(), QString(), QString()), QString(), QString(), std::nullopt,
            std::nullopt, u"Trotzdem überweisen"_s, true, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QString(f.titel + u" / "_s + f.text).toStdString());
        Prompt p(f.request);
        TanPromptView& v = p.view;
        EXPECT_EQ(v.titelLabel()->text(), f.titel);
        EXPECT_EQ(v.textLabel()->text(), f.text);
        // Plain text is why "<b>an</b>" in the TAN case appears literally.
        EXPECT_EQ(v.textLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(v.hilfe()->help(), HelpTexts::tanMethod);
        // ASSERT rather than EXPECT, because the lines below dereference the label only when it
        // should exist.
        ASSERT_EQ(v.hinweisLabel() != nullptr, f.hinweis.has_value());
        if (f.hinweis) {
            EXPECT_EQ(v.hinweisLabel()->text(), *f.hinweis);
            EXPECT_TRUE(v.hinweisLabel()->isVisible());
        }
        ASSERT_EQ(v.feld() != nullptr, f.feld.has_value());
        if (f.feld) {
            EXPECT_EQ(v.feld()->placeholderText(), *f.feld);
            // Only the PIN is masked; a TAN is shown as typed.
            EXPECT_EQ(v.feld()->echoMode(),
                v.modell().art() == TanPromptViewArt::pinEingabe ? QLineEdit::Password : QLineEdit::Normal);
            EXPECT_TRUE(v.feld()->text().isEmpty());
            // The field has the keyboard at once.
            EXPECT_EQ(v.focusWidget(), v.feld());
        }
        EXPECT_EQ(v.warteZeile() != nullptr && v.warteZeile()->isVisible(), f.warten);
        EXPECT_EQ(v.bestaetigenKnopf()->text(), f.bestaetigen);
        EXPECT_EQ(v.bestaetigenKnopf()->isEnabled(), f.anfangsAktiv);
        EXPECT_EQ(v.abbrechenKnopf()->text(), u"Abbrechen"_s);
        EXPECT_EQ(v.bild(), nullptr);
        // The sheet's width and a height that shows every line.
        EXPECT_GE(v.width(), TanPromptView::breite);
        EXPECT_LE(v.width(), TanPromptView::hoechstbreite);
        EXPECT_GE(v.height(), v.layout()->totalHeightForWidth(v.width()));
        EXPECT_TRUE(p.antworten.isEmpty());
        EXPECT_EQ(p.abbrueche, 0);
    }
}

// With several banks asking one after another, the first line under the title says which bank
// asks and for what; a bank's name is never read as markup. Without it there is no such line.
TEST(TanPromptView, TheFirstLineNamesTheBankAndTheOperation)
{
    // The markup in the name checks that it is shown literally.
    const QString anlass = u"Sparkasse <b>KölnBonn</b> – Umsätze abrufen"_s;
    for (const TanRequest& r : { TanRequest::enterTAN(u"Bitte TAN eingeben."_s),
             TanRequest::approveInApp(u"Bitte in der App freigeben."_s), TanRequest::pinEingeben(u"Sparkasse"_s) }) {
        Prompt p(r.mitAnlass(anlass));
        TanPromptView& v = p.view;
        ASSERT_TRUE(v.anlassLabel());
        EXPECT_EQ(v.anlassLabel()->text(), anlass);
        EXPECT_EQ(v.anlassLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(v.anlassLabel()->isVisible());
        // Between the title and the framed text.
        EXPECT_GT(v.anlassLabel()->mapTo(&v, QPoint()).y(), v.titelLabel()->mapTo(&v, QPoint()).y());
        EXPECT_LT(v.anlassLabel()->mapTo(&v, QPoint()).y(), v.textLabel()->mapTo(&v, QPoint()).y());
        EXPECT_GE(v.height(), v.layout()->totalHeightForWidth(v.width()));
        // The same request without mitAnlass has no such label.
        Prompt ohne(r);
        EXPECT_EQ(ohne.view.anlassLabel(), nullptr);
    }
}

TEST(TanPromptView, ButtonsReturnAndEscapeAnswerAsTheKindSays)
{
    enum class Tat { knopf, abbrechenKnopf, returnImFeld, returnAufKnopf, escape };
    struct Fall
    {
        const char* name;
        TanRequest request;
        QString getippt;
        Tat tat;
        QStringList antworten;
        int abbrueche;
    };
    const TanRequest pin = TanRequest::pinEingeben(u"Testbank"_s);
    const TanRequest tan = TanRequest::enterTAN(u"TAN bitte"_s);
    const TanRequest app = TanRequest::approveInApp(u"App"_s);
    const TanRequest name = TanRequest::empfaengerPruefen(u"Empfänger"_s, nochKeinName, u"Hinweis"_s);
    // The PIN cases show that nothing is trimmed. The approval answers with an empty string, and
    // the name check never sends text, only "ja" or a cancel.
    const Fall faelle[] = {
        // An empty answer cannot be sent; text goes on exactly as typed, blanks and case kept.
        { "empty PIN, Return", pin, QString(), Tat::returnImFeld, {}, 0 },
        { "blank PIN, Return", pin, u"  "_s, Tat::returnImFeld, { u"  "_s }, 0 },
        { "PIN, Weiter", pin, u" Geheim1 "_s, Tat::knopf, { u" Geheim1 "_s }, 0 },
        { "PIN, Escape", pin, u"1234"_s, Tat::escape, {}, 1 },
        { "PIN, Abbrechen", pin, u"1234"_s, Tat::abbrechenKnopf, {}, 1 },
        { "empty TAN, Return", tan, QString(), Tat::returnImFeld, {}, 0 },
        { "TAN, Return", tan, u" 12 34 ab "_s, Tat::returnImFeld, { u" 12 34 ab "_s }, 0 },
        { "TAN, Freigeben", tan, u"987654"_s, Tat::knopf, { u"987654"_s }, 0 },
        { "TAN, Escape", tan, u"987654"_s, Tat::escape, {}, 1 },
        { "TAN, Return on the focused Abbrechen", tan, u"987654"_s, Tat::returnAufKnopf, { u"987654"_s }, 0 },
        { "app, Weiter", app, QString(), Tat::knopf, { QString() }, 0 },
        { "app, Return", app, QString(), Tat::returnImFeld, { QString() }, 0 },
        { "app, Escape", app, QString(), Tat::escape, {}, 1 },
        { "app, Abbrechen", app, QString(), Tat::abbrechenKnopf, {}, 1 },
        { "name, Trotzdem überweisen", name, QString(), Tat::knopf, { u"ja"_s }, 0 },
        { "name, Return declines", name, QString(), Tat::returnImFeld, {}, 1 },
        // Even with the keyboard on the confirm button, Return declines.
        { "name, Return on the focused confirm button", name, QString(), Tat::returnAufKnopf, {}, 1 },
        { "name, Escape does nothing", name, QString(), Tat::escape, {}, 0 },
        { "name, Abbrechen", name, QString(), Tat::abbrechenKnopf, {}, 1 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Prompt p(f.request);
        TanPromptView& v = p.view;
        // The model's input mirrors the field, and any non-empty text, blanks included, enables
        // the confirm button.
        if (!f.getippt.isEmpty()) {
            QTest::keyClicks(v.feld(), f.getippt);
            EXPECT_EQ(v.modell().eingabe(), f.getippt);
            EXPECT_TRUE(v.bestaetigenKnopf()->isEnabled());
        } else if (v.feld()) {
            EXPECT_FALSE(v.bestaetigenKnopf()->isEnabled());
        }
        // Keys go to the field if there is one, else to whatever has focus, else to the view
        // itself.
        QWidget* fokus = v.feld() ? static_cast<QWidget*>(v.feld()) : v.focusWidget();
        switch (f.tat) {
        case Tat::knopf:
            QTest::mouseClick(v.bestaetigenKnopf(), Qt::LeftButton);
            break;
        case Tat::abbrechenKnopf:
            QTest::mouseClick(v.abbrechenKnopf(), Qt::LeftButton);
            break;
        case Tat::returnImFeld:
            QTest::keyClick(fokus ? fokus : &v, Qt::Key_Return);
            break;
        case Tat::returnAufKnopf: {
            // The button Return would take over when focused: "Abbrechen" next to a default
            // confirm button, the confirm button of the name check.
            QPushButton* knopf = v.modell().returnBestaetigt() ? v.abbrechenKnopf() : v.bestaetigenKnopf();
            knopf->setFocus();
            QTest::keyClick(knopf, Qt::Key_Return);
            break;
        }
        case Tat::escape:
            QTest::keyClick(fokus ? fokus : &v, Qt::Key_Escape);
            break;
        }
        EXPECT_EQ(p.antworten, f.antworten);
        EXPECT_EQ(p.abbrueche, f.abbrueche);
        // The prompt never closes itself: its host does.
        EXPECT_TRUE(v.isVisible());
    }
}

TEST(TanPromptView, NameCheckDefaultIsAbbrechenAndHasTheKeyboard)
{
    Prompt p(TanRequest::empfaengerPruefen(u"Empfänger"_s, nochKeinName));
    EXPECT_TRUE(p.view.abbrechenKnopf()->isDefault());
    EXPECT_FALSE(p.view.bestaetigenKnopf()->isDefault());
    // Without autoDefault, focusing the confirm button does not make it the default, so Return
    // keeps declining.
    EXPECT_FALSE(p.view.bestaetigenKnopf()->autoDefault());
    EXPECT_EQ(p.view.focusWidget(), p.view.abbrechenKnopf());
    // Space on the focused default declines as well.
    QTest::keyClick(p.view.abbrechenKnopf(), Qt::Key_Space);
    EXPECT_EQ(p.abbrueche, 1);
    EXPECT_TRUE(p.antworten.isEmpty());
}

TEST(TanPromptView, MatrixCodeIsShownInItsOwnColoursOnly)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/hbci4java/secmech/TestMatrixCode-001.txt"_s);
    // The file is the UTF-8 text of the original bytes: a length-prefixed MIME type, then the PNG.
    const QByteArray daten = QString::fromUtf8(test::dateiLesen(pfad)).toLatin1();
    const QByteArray png = daten.mid(13);
    // Guards against a wrong offset: the rest must start with the PNG signature.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage quelle = QImage::fromData(png);
    ASSERT_FALSE(quelle.isNull());

    // The picture is drawn the same way for the TAN entry and for the approval.
    for (const bool warten : { false, true }) {
        SCOPED_TRACE(warten);
        Prompt p(warten ? TanRequest::approveInApp(u"Scanne den Code."_s, png)
                        : TanRequest::enterTAN(u"Scanne den Code."_s, png));
        ASSERT_NE(p.view.bild(), nullptr);
        EXPECT_EQ(p.view.bild()->accessibleName(), u"Grafische TAN-Herausforderung der Bank"_s);
        const QImage gezeigt = gezeigtesBild(p.view);
        // 210 pixels square, enlarged to fill 240 × 240.
        EXPECT_EQ(gezeigt.size(), QSize(240, 240));
        // Nearest neighbour: no blended edge, no colour the code does not have.
        const QSet<QRgb> erlaubt = farben(quelle);
        const QSet<QRgb> gesehen = farben(gezeigt);
        EXPECT_TRUE(erlaubt.contains(gesehen))
            << "colours shown: " << gesehen.size() << ", in the PNG: " << erlaubt.size();
        // At least four colours, so a blank or uniform area cannot pass the subset check.
        EXPECT_GE(gesehen.size(), 4);
        // The whole picture is inside the prompt, centred.
        const QRect imPrompt(p.view.bild()->mapTo(&p.view, p.view.bild()->bildRechteck().topLeft()), gezeigt.size());
        EXPECT_TRUE(p.view.rect().contains(imPrompt));
        EXPECT_NEAR(imPrompt.center().x(), p.view.rect().center().x(), 2);
    }
}

TEST(TanPromptView, WidePictureIsShownWholeAndUndistorted)
{
    // Four quadrants of four colours: each corner of what is shown must hold its quadrant's colour.
    QImage quelle(1000, 300, QImage::Format_RGB32);
    // Indexed [row][column]: row 0 is the top half, column 0 the left half.
    const QRgb farbe[2][2] = { { qRgb(200, 0, 0), qRgb(0, 160, 0) }, { qRgb(0, 0, 220), qRgb(250, 200, 0) } };
    for (int y = 0; y < quelle.height(); ++y)
        for (int x = 0; x < quelle.width(); ++x)
            quelle.setPixel(x, y, farbe[y >= 150][x >= 500]);

    Prompt p(TanRequest::enterTAN(u"Breit"_s, alsPng(quelle)));
    ASSERT_NE(p.view.bild(), nullptr);
    const QImage gezeigt = gezeigtesBild(p.view);
    // Fitted by width: 240 × 300 / 1000 = 72 pixels high.
    EXPECT_EQ(gezeigt.size(), QSize(240, 72));
    EXPECT_NEAR(double(gezeigt.width()) / gezeigt.height(), 1000.0 / 300.0, 0.05);
    const QPoint ecken[2][2] = { { QPoint(0, 0), QPoint(239, 0) }, { QPoint(0, 71), QPoint(239, 71) } };
    for (int zeile = 0; zeile < 2; ++zeile)
        for (int spalte = 0; spalte < 2; ++spalte)
            EXPECT_EQ(gezeigt.pixel(ecken[zeile][spalte]) | 0xff000000u, farbe[zeile][spalte])
                << zeile << "/" << spalte;
    // Exactly the four source colours: no blend appears at the seams between quadrants.
    EXPECT_EQ(farben(gezeigt), (QSet<QRgb> { farbe[0][0], farbe[0][1], farbe[1][0], farbe[1][1] }));
    const QRect imPrompt(p.view.bild()->mapTo(&p.view, p.view.bild()->bildRechteck().topLeft()), gezeigt.size());
    EXPECT_TRUE(p.view.rect().contains(imPrompt));

    // A tall one is fitted by its height.
    EXPECT_EQ(Herausforderungsbild::anzeigegroesse(QSize(300, 1000)), QSize(72, 240));
    // Small pictures are enlarged as well, a 21 × 21 code to the full 240 × 240.
    EXPECT_EQ(Herausforderungsbild::anzeigegroesse(QSize(21, 21)), QSize(240, 240));
}

TEST(TanPromptView, BytesThatAreNoPictureShowTheLayoutWithoutOne)
{
    Prompt ohne(TanRequest::enterTAN(u"Code"_s));
    // A real, decodable image, too large to be shown.
    QImage riesig(5000, 5000, QImage::Format_Mono);
    riesig.fill(1);
    const QByteArray faelle[] = {
        QByteArray("kein Bild"),
        QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16), // cut off after the signature
        QByteArray(),
        // A real picture beyond the size a bank sends: not decoded.
        alsPng(riesig),
    };
    for (const QByteArray& daten : faelle) {
        SCOPED_TRACE(daten.left(16).toHex().toStdString());
        Prompt p(TanRequest::enterTAN(u"Code"_s, daten));
        EXPECT_EQ(p.view.bild(), nullptr);
        // The model holds no picture either, not merely the view.
        EXPECT_TRUE(p.view.modell().bild().isNull());
        // Same size as a prompt without picture bytes, so no space is reserved for a picture that
        // failed.
        EXPECT_EQ(p.view.size(), ohne.view.size());
    }
}
