/*
 * Builds the standing-order window and keeps its widgets in step with a DauerauftragModell. The
 * constructor builds the cards once (payment block, repetition, TAN), then hands zeige() to
 * bindeModell as the redraw. Widgets write back only through model methods, or by setting a model
 * field and calling geaendert(). zeige() writes into the widgets only on a difference, or with
 * signals blocked, so a redraw does not feed back into the model. Each redraw refills the rhythm
 * and day pickers from the model's current lists.
 */
#include "ui/orders/DauerauftragFenster.h"

#include "model/Dauerauftragsplan.h"
#include "platform/Einstellungen.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace dauerauftragfenster {

// Refills a picker with (text, value) entries only when they changed, so an open list stays.
void fuelle(QComboBox* wahl, const QList<std::pair<QString, int>>& eintraege, int gewaehlt)
{
    // Blocking keeps clear, addItem and setCurrentIndex from emitting index signals while the list
    // is compared and rebuilt.
    const QSignalBlocker still(wahl);
    // The lists match only if the counts match and every position has the same text and value; any
    // one difference rebuilds the whole list.
    bool gleich = wahl->count() == eintraege.size();
    for (int i = 0; gleich && i < eintraege.size(); ++i)
        gleich = wahl->itemText(i) == eintraege.at(i).first && wahl->itemData(i).toInt() == eintraege.at(i).second;
    // When nothing differs, the list is left untouched, so a popup the user has open is not reset.
    if (!gleich) {
        wahl->clear();
        for (const auto& [text, wert] : eintraege)
            wahl->addItem(text, wert);
    }
    // findData gives -1 when `gewaehlt` is not among the values, which leaves the picker with no
    // selection.
    wahl->setCurrentIndex(wahl->findData(gewaehlt));
}

} // namespace dauerauftragfenster

// Builds the model from the arguments and the shared settings, then delegates; the other
// constructor takes ownership of it.
DauerauftragFenster::DauerauftragFenster(Auftragsargumente argumente, QWidget* parent)
    : DauerauftragFenster(new DauerauftragModell(std::move(argumente), Einstellungen::shared()), parent)
{
}

DauerauftragFenster::DauerauftragFenster(DauerauftragModell* modell, QWidget* parent)
    : Auftragsdialog(QStringLiteral("dauerauftrag"), QStringLiteral("Dauerauftrag"), breite, parent)
    , m_modell(modell)
{
    // zeige() dereferences the widgets baue() creates, so the build must come before the model is
    // bound.
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_zahlung.empfaenger);
    schliesstVorschlaege(m_zahlung.empfaenger);
}

void DauerauftragFenster::baue()
{
    DauerauftragModell* m = m_modell;
    baueKopf(*m, QStringLiteral("Dauerauftrag"), QStringLiteral("Zu belastendes Konto"));

    QVBoxLayout* formspalte = nullptr;
    // formular fills `formspalte`, and the cards below are stacked into it in order.
    QWidget* form = Auftragszeilen::formular(this, formspalte);
    QWidget* empfaenger = baueEmpfaengerKarte();
    formspalte->addWidget(empfaenger);
    formspalte->addWidget(baueWiederholung());
    formspalte->addWidget(Auftragszeilen::tanKarte(m_tan, form));
    bindeTan(m_tan, m);
    // The suggestion list of the payee field lies over the cards below.
    empfaenger->raise();
    baueFuss(form);
    baueMenue();
}

QWidget* DauerauftragFenster::baueEmpfaengerKarte()
{
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("empfaengerKarte"), spalte);

    Auftragszeilen::zahlungszeilen(m_zahlung, *m_modell, karte, spalte);
    return karte;
}

QWidget* DauerauftragFenster::baueWiederholung()
{
    DauerauftragModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("wiederholungKarte"), spalte);

    QHBoxLayout* reihe = nullptr;
    // The default spacing of 10 points separates the two pickers.
    QWidget* wiederholung = Auftragszeilen::reihe(reihe);
    m_rhythmus = new QComboBox(wiederholung);
    m_rhythmus->setObjectName(QStringLiteral("rhythmus"));
    m_rhythmus->setAccessibleName(QStringLiteral("Wiederholung"));
    m_rhythmus->setFixedWidth(170);
    // activated fires only on a user's choice, not on the setCurrentIndex in zeige(), so a redraw
    // never re-enters waehleRhythmus. The item data holds the rhythm as an int, which is cast back
    // here.
    connect(m_rhythmus, &QComboBox::activated, m,
        [this, m](int index) { m->waehleRhythmus(Zahlungsauftrag::Rhythmus(m_rhythmus->itemData(index).toInt())); });
    m_tag = new QComboBox(wiederholung);
    m_tag->setObjectName(QStringLiteral("ausfuehrungstag"));
    m_tag->setAccessibleName(QStringLiteral("Ausführungstag"));
    m_tag->setFixedWidth(130);
    // The item data is the day number that fuelle stored, passed unchanged to waehleTag.
    connect(m_tag, &QComboBox::activated, m, [this, m](int index) { m->waehleTag(m_tag->itemData(index).toInt()); });
    reihe->addWidget(m_rhythmus);
    reihe->addWidget(m_tag);
    reihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Wiederholung"), wiederholung, karte));

    QHBoxLayout* ersteReihe = nullptr;
    // -1 uses the style's spacing instead of 10 points.
    QWidget* ersteZeile = Auftragszeilen::reihe(ersteReihe, -1);
    m_erste = new KalenderFeld(
        m->ersteAusfuehrung, QStringLiteral("Erste Ausführung wählen \u2013 mit Kalenderwochen"), ersteZeile);
    m_erste->setObjectName(QStringLiteral("ersteAusfuehrung"));
    // The date goes straight into the model field; geaendert() is what tells the window to redraw.
    connect(m_erste, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->ersteAusfuehrung = tag;
        m->geaendert();
    });
    ersteReihe->addWidget(m_erste);
    ersteReihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Erste Ausführung"), ersteZeile, karte));

    QHBoxLayout* letzteReihe = nullptr;
    QWidget* letzteZeile = Auftragszeilen::reihe(letzteReihe);
    m_unbegrenzt = new QCheckBox(QStringLiteral("unbegrenzt"), letzteZeile);
    m_unbegrenzt->setObjectName(QStringLiteral("unbegrenzt"));
    connect(m_unbegrenzt, &QCheckBox::toggled, m, [m](bool an) {
        // toggled also fires on setChecked, so an unchanged value returns early instead of
        // announcing a change.
        if (m->unbegrenzt == an)
            return;
        m->unbegrenzt = an;
        m->geaendert();
    });
    m_letzte = new KalenderFeld(m->letzteAusfuehrung, QStringLiteral("Letzte Ausführung wählen"), letzteZeile);
    m_letzte->setObjectName(QStringLiteral("letzteAusfuehrung"));
    connect(m_letzte, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->letzteAusfuehrung = tag;
        m->geaendert();
    });
    letzteReihe->addWidget(m_unbegrenzt);
    letzteReihe->addWidget(m_letzte);
    letzteReihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Letzte Ausführung"), letzteZeile, karte));
    return karte;
}

void DauerauftragFenster::baueMenue()
{
    DauerauftragModell* m = m_modell;
    QMenu* menue = fusszeile()->zahnrad();
    m_geplant = bindeAblageSchalter(
        *menue, m, QStringLiteral("Unter \u201EGeplant\u201C speichern"), &DauerauftragModell::inGeplant);
    baueVorlagen(bindeVorlagenEintrag(*menue, m));
}

void DauerauftragFenster::zeige()
{
    const DauerauftragModell& m = *m_modell;
    Auftragszeilen::zeige(m_zahlung, m);
    QList<std::pair<QString, int>> rhythmen;
    // Each rhythm the model allows becomes a (title, value) pair for fuelle.
    for (const Zahlungsauftrag::Rhythmus r : m.rhythmen())
        rhythmen.append({ titel(r), int(r) });
    dauerauftragfenster::fuelle(m_rhythmus, rhythmen, int(m.rhythmus));
    m_rhythmus->setToolTip(m.rhythmusHilfe());
    QList<std::pair<QString, int>> tage;
    for (const int t : m.tage())
        tage.append({ Dauerauftragsplan::tagTitel(t), t });
    dauerauftragfenster::fuelle(m_tag, tage, m.ausfuehrungstag);
    m_tag->setToolTip(m.tagHilfe());
    // Rhythms that do not count in months hide the day picker; its list is still refilled.
    m_tag->setVisible(m.mitTag());
    // Only a differing date is written, so a redraw with the same date leaves the field alone.
    if (m_erste->datum() != m.ersteAusfuehrung)
        m_erste->setzeDatum(m.ersteAusfuehrung);
    {
        // Without the blocker, setChecked would run the toggled handler during a redraw.
        const QSignalBlocker still(m_unbegrenzt);
        m_unbegrenzt->setChecked(m.unbegrenzt);
    }
    if (m_letzte->datum() != m.letzteAusfuehrung)
        m_letzte->setzeDatum(m.letzteAusfuehrung);
    // With "unbegrenzt" checked there is no last date to pick, so its field is hidden.
    m_letzte->setVisible(!m.unbegrenzt);
    Auftragszeilen::zeigeTan(*m_tan, m.tanVerfahren);
    Auftragszeilen::zeigeSchalter(m_geplant, m.inGeplant);
    zeigeGeruest();
}

} // namespace pq

#include "moc_DauerauftragFenster.cpp"
