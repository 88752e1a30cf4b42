/*
 * Formats stored securities positions into text and builds one row widget per position inside a
 * scrolling column. The static helpers turn a position into texts (date, title, figures, profit,
 * value) and fall back to the account currency. setze() rebuilds every row from them when the
 * positions or the currency change. baueZeile() styles the profit figure by its sign, and figures
 * are shortened with an ellipsis instead of widening the row.
 */
#include "ui/account/DepotListe.h"

#include "model/Geldformat.h"
#include "model/Lokalisierung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pq {
namespace {

// The position's own currency, else the account's.
QString wertwaehrung(const Wertpapier& p, const QString& waehrung)
{
    return p.waehrung.value_or(waehrung);
}

// The price currency, else the value currency, else the account's.
QString kurswaehrung(const Wertpapier& p, const QString& waehrung)
{
    return p.kurswaehrung ? *p.kurswaehrung : wertwaehrung(p, waehrung);
}

// A one-line label that shortens its text with "…" instead of pushing the row wider.
class Knappzeile : public QLabel
{
public:
    // The Ignored horizontal policy lets the layout shrink the label below its text width, and the
    // tooltip keeps the full text reachable.
    Knappzeile(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setToolTip(Klartext::tooltip(text));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Reports a minimum of only 20 wide, so the row can squeeze the label that far.
    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
    // Draws the text itself, elided to the current content width, instead of letting QLabel clip
    // it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setPen(palette().color(foregroundRole()));
        maler.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

} // namespace

QString DepotListe::kurstag(const Wertpapier& p)
{
    // Empty when the position has no price date.
    if (!p.kursTag)
        return {};
    return Lokalisierung::datum(p.kursTag->toLocalTime().date(), QStringLiteral("yMMMd"));
}

QString DepotListe::titel(const Wertpapier& p)
{
    // The name comes first, then a non-empty ISIN, then a fixed placeholder.
    if (!p.name.isEmpty())
        return p.name;
    if (p.isin && !p.isin->isEmpty())
        return *p.isin;
    return QStringLiteral("Unbekanntes Papier");
}

QString DepotListe::stueck(const Decimal& n)
{
    return Lokalisierung::zahl(n, 0, 4);
}

QString DepotListe::prozent(const Decimal& anteil)
{
    return Lokalisierung::prozentMitVorzeichen(anteil, 2);
}

QString DepotListe::kurstext(const Decimal& kurs, const Wertpapier& p, const QString& waehrung)
{
    // A price quoted in percent is divided by 100 into the fraction that prozent() takes, so 98.5
    // becomes 0.985.
    if (p.kursInProzent)
        return prozent(kurs.geteilt(Decimal(100), 12));
    return formattedMoney(kurs, kurswaehrung(p, waehrung));
}

QStringList DepotListe::kennzahlen(const Wertpapier& p, const QString& waehrung)
{
    QStringList texte;
    if (p.anzahl) {
        // Face-value positions show the amount as money; others show the count followed by
        // "Stück".
        texte.append(p.istNennwert ? QStringLiteral("Nennwert ") + formattedMoney(*p.anzahl, wertwaehrung(p, waehrung))
                                   : stueck(*p.anzahl) + QStringLiteral(" Stück"));
    }
    if (p.einstand)
        texte.append(QStringLiteral("Kaufkurs: ") + kurstext(*p.einstand, p, waehrung));
    if (p.kurs)
        texte.append(QStringLiteral("Aktueller Kurs: ") + kurstext(*p.kurs, p, waehrung));
    // This is the same text that gewinn() returns, so baueZeile() can find it by comparing texts.
    if (const auto g = gewinn(p, waehrung))
        texte.append(g->text);
    return texte;
}

std::optional<DepotListe::Gewinn> DepotListe::gewinn(const Wertpapier& p, const QString& waehrung)
{
    const std::optional<Decimal> g = p.gewinn();
    if (!g)
        return std::nullopt;
    // Zero counts as a gain, and only gains get an explicit "+".
    const bool verlust = g->isNegative();
    QString text = (verlust ? QStringLiteral("Verlust: ") : QStringLiteral("Gewinn: +"))
        + formattedMoney(*g, wertwaehrung(p, waehrung));
    // The share is appended only when the position provides one.
    if (const auto anteil = p.gewinnAnteil())
        text += QStringLiteral(" / ") + prozent(*anteil);
    return Gewinn { text, verlust };
}

QString DepotListe::werttext(const Wertpapier& p, const QString& waehrung)
{
    return p.wert ? formattedMoney(*p.wert, wertwaehrung(p, waehrung)) : QStringLiteral("–");
}

DepotListe::DepotListe(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("depotListe"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inhalt = new QWidget(this);
    m_spalte = new QVBoxLayout(inhalt);
    m_spalte->setContentsMargins(16, 8, 16, 8);
    m_spalte->setSpacing(0);
    m_spalte->addStretch(1);
    setWidget(inhalt);
}

void DepotListe::setzeKonto(const BankAccount& konto)
{
    setze(konto.wertpapiere.value_or(QList<Wertpapier> {}), konto.currencyCode);
}

void DepotListe::setze(const QList<Wertpapier>& papiere, const QString& waehrung)
{
    // Unchanged input keeps the existing rows, so repeated calls with the same account do not
    // rebuild anything.
    if (papiere == m_papiere && waehrung == m_waehrung)
        return;
    m_papiere = papiere;
    m_waehrung = waehrung;
    // Old rows are deleted outright, and their labels go with them as children.
    for (QWidget* z : std::as_const(m_zeilen))
        delete z;
    m_zeilen.clear();
    for (const Wertpapier& p : m_papiere) {
        QWidget* z = baueZeile(p);
        // Each row is inserted before the final stretch, so rows stack from the top in stored
        // order.
        m_spalte->insertWidget(m_spalte->count() - 1, z);
        m_zeilen.append(z);
    }
}

QWidget* DepotListe::zeile(qsizetype i) const
{
    // An index out of range gives null.
    return i >= 0 && i < m_zeilen.size() ? m_zeilen[i] : nullptr;
}

QWidget* DepotListe::baueZeile(const Wertpapier& p)
{
    auto* zeile = new QWidget(widget());
    zeile->setObjectName(QStringLiteral("depotZeile"));
    auto* reihe = new QHBoxLayout(zeile);
    reihe->setContentsMargins(0, 4, 0, 4);
    reihe->setSpacing(12);
    const QFont klein = Design::skaliert(font(), 0.9);

    auto* tag = new QLabel(kurstag(p), zeile);
    tag->setObjectName(QStringLiteral("kurstag"));
    tag->setFont(klein);
    // A fixed-width date column keeps the names of all rows aligned.
    tag->setFixedWidth(86);
    Design::alsSekundaertext(*tag);
    reihe->addWidget(tag, 0, Qt::AlignTop);

    auto* mitte = new QVBoxLayout;
    mitte->setSpacing(2);
    auto* name = new Knappzeile(titel(p), zeile);
    name->setObjectName(QStringLiteral("papiername"));
    QFont fett = font();
    fett.setWeight(QFont::DemiBold);
    name->setFont(fett);
    mitte->addWidget(name);
    auto* zahlen = new QHBoxLayout;
    zahlen->setSpacing(10);
    const QStringList texte = kennzahlen(p, m_waehrung);
    // The profit is recomputed so its label can be picked out by equal text, then styled as a
    // warning for a loss or as success for a gain.
    const auto g = gewinn(p, m_waehrung);
    for (const QString& t : texte) {
        auto* label = new Knappzeile(t, zeile);
        label->setObjectName(QStringLiteral("kennzahl"));
        label->setFont(klein);
        if (g && t == g->text) {
            if (g->verlust)
                Design::alsWarntext(*label);
            else
                Design::alsErfolgstext(*label);
        } else {
            Design::alsSekundaertext(*label);
        }
        // Each figure keeps its natural width as long as the row allows.
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(t) + 2, 60));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        zahlen->addWidget(label);
    }
    zahlen->addStretch(1);
    mitte->addLayout(zahlen);
    reihe->addLayout(mitte, 1);

    reihe->addSpacing(8);
    // The value is not elided and stays whole at the right edge.
    auto* wert = new QLabel(werttext(p, m_waehrung), zeile);
    wert->setObjectName(QStringLiteral("papierwert"));
    wert->setTextFormat(Qt::PlainText);
    wert->setAlignment(Qt::AlignRight | Qt::AlignTop);
    reihe->addWidget(wert, 0, Qt::AlignTop);
    return zeile;
}

} // namespace pq

#include "moc_DepotListe.cpp"
